// The benchmark arenas' state after their measured window, as a hash: a change meant to
// leave play as it is (the physics world's inner workings, say) must print the same hashes
// before and after. Run under callgrind, the window alone is counted:
//   valgrind --tool=callgrind --instr-atstart=no bench/arena_state 1
// Arguments: the sizes as groups of four crowds (1: 400 stickmen, 4: 1,600, 25: 10,000);
// all three when none is given.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "FullArena.h"
#include "platform/data/StateDump.h"

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1, 4, 25};
    for (int quads : sizes) {
        ca::bench::FullArena a(quads);
        const std::string before = ca::StateHash(ca::DumpState(a.e));
        uint64_t begins = 0, touching = 0, steps = 0;
        a.e.onPhysicsStep = [&] {
            const ca::PhysicsWorld::StepCounts& c = a.e.physics.Counts();
            begins += c.begins;
            touching += c.touching;
            ++steps;
        };
        CALLGRIND_START_INSTRUMENTATION;
        for (int f = 0; f < 60; ++f) a.e.Frame(ca::bench::kFrame);
        CALLGRIND_STOP_INSTRUMENTATION;
        a.e.onPhysicsStep = nullptr;
        std::printf(
            "arena %d: stickmen %zu, warm-up hash %s, window hash %s, per step: touching %.0f, "
            "begins %.0f\n",
            quads, a.Stickmen(), before.c_str(), ca::StateHash(ca::DumpState(a.e)).c_str(),
            double(touching) / double(steps ? steps : 1),
            double(begins) / double(steps ? steps : 1));
    }
    return 0;
}
