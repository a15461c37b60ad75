// The game's CPU time per frame of the full arena of 400 stickmen, with nothing but the
// standard library: the same program runs natively and as WebAssembly under node, so that
// the two figures compare the browser build's code with the desktop's on the same frames
// (bench/wasm_native_ratio runs both). Prints the mean of fresh arenas' 60 frames.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "FullArena.h"

int main(int argc, char** argv) {
    const int arenas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    using Clock = std::chrono::steady_clock;
    double total = 0;
    long frames = 0;
    // One arena first, unmeasured, as a game process's first match fills its memory pools.
    for (int k = 0; k <= arenas; ++k) {
        ca::bench::FullArena a(1);
        for (int f = 0; f < 60; ++f) {
            const Clock::time_point start = Clock::now();
            a.e.Frame(ca::bench::kFrame);
            if (k == 0) continue;
            total += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            ++frames;
        }
    }
    std::printf("full_arena_frame_us: %.1f\n", total / double(frames));
    return 0;
}
