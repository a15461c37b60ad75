// The cost of a frame of the player's crowd on its own: a leader circling with 100 members
// in three snaking columns, each member following the one in front and the two markers
// searching. Prints the frame cost per member and the heap allocations of a steady frame
// (the goal is none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/GameClasses.h"
#include "crowd/NeutralMan.h"
#include "leaders/PlayerController.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"

#include "AllocationCounter.h"

namespace {

// The crowd_field scene with `members` stickmen recruited into the player's crowd.
void MakeCrowd(ca::Engine& e, int members) {
    e.dataDir = CA_DATA_DIR;
    ca::RegisterGameClasses(e.classes);
    if (std::string error = e.LoadSceneNow("crowd_field"); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    e.Frame(1.0 / 60);
    ca::Ref<ca::PlayerController> player = e.scene().FindFirst<ca::PlayerController>();
    ca::Ref<ca::Object> stickman;
    e.scene().ForEach<ca::NeutralMan>([&](ca::NeutralMan& m) {
        if (!stickman) stickman = m.ObjectRef();
    });
    for (int i = 0; i < members; ++i) {
        ca::Ref<ca::Object> o =
            e.scene().Clone(stickman, ca::Vec3(0.05f * i, 0, -1), ca::Identity());
        e.Frame(1.0 / 60);  // its set-up
        player->TriggerEntered(ca::Contact{o->Get<ca::Collider>(), o});
    }
    e.input.SetScriptedAxes(ca::Vec2(0, 1));
    for (int i = 0; i < 120; ++i) e.Frame(1.0 / 60);  // recruits join, popups go
}

// Steers the leader round a circle, one degree of heading per frame.
void Circle(ca::Engine& e, int frame) {
    float a = frame * ca::kDegToRad;
    e.input.SetScriptedAxes(ca::Vec2(std::sin(a), std::cos(a)));
}

void BM_CrowdFrame100(benchmark::State& state) {
    ca::Engine e;
    MakeCrowd(e, 100);
    int f = 0;
    for (auto _ : state) {
        Circle(e, ++f);
        e.Frame(1.0 / 50);  // one physics step every frame
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CrowdFrame100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    ca::Engine e;
    MakeCrowd(e, 100);
    // Buffers grow to the largest crowd shape seen; measure once they have.
    for (int i = 0; i < 3000; ++i) {
        Circle(e, i);
        e.Frame(1.0 / 50);
    }
    const int frames = 1000;
    long before = HeapAllocations();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        Circle(e, i);
        e.Frame(1.0 / 50);
    }
    double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    double perFrame = double(HeapAllocations() - before) / frames;
    std::printf("crowd_members: %zu\n", e.scene().FindFirst<ca::PlayerController>()->ManGo.size());
    std::printf("crowd_frame_us_100_members: %.2f\n", us / frames);
    std::printf("crowd_ns_per_member_frame: %.1f\n", us * 1000 / frames / 100);
    std::printf("crowd_alloc_per_frame: %.3f\n", perFrame);
    return 0;
}
