// The cost of a frame of a whole arena match: four leaders, the spawner's stickmen, the
// pickups, navigation and fire, headless, as the runner plays it (no input, or the
// autopilot). Frames after the match has frozen (the player's leader has died) are left
// out: they cost next to nothing and say nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/Autopilot.h"
#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "leaders/BotController.h"
#include "leaders/PlayerController.h"

namespace {

constexpr double kFrame = 1.0 / 60;

void StartArena(ca::Engine& e, uint64_t seed) {
    ca::CommandLine cl;
    cl.headless = true;
    cl.seed = seed;
    cl.dataDir = CA_DATA_DIR;
    if (std::string error = ca::SetUpGame(e, cl); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
}

size_t LargestCrowd(ca::Engine& e) {
    size_t n = 0;
    e.scene().ForEach<ca::CrowdLeader>(
        [&](ca::CrowdLeader& l) { n = std::max(n, l.ManGo.size()); });
    return n;
}

// One game second of the autopilot's match of seed 3, restarted once it freezes.
void BM_ArenaSecond(benchmark::State& state) {
    auto e = std::make_unique<ca::Engine>();
    StartArena(*e, 3);
    ca::Autopilot pilot;
    for (auto _ : state) {
        if (e->clock.TimeScale() == 0) {
            state.PauseTiming();
            e.reset();
            e = std::make_unique<ca::Engine>();
            StartArena(*e, 3);
            pilot = ca::Autopilot();
            state.ResumeTiming();
        }
        for (int i = 0; i < 60; ++i) {
            pilot.Steer(*e);
            e->Frame(kFrame);
        }
    }
}
BENCHMARK(BM_ArenaSecond)->Unit(benchmark::kMillisecond);

struct Totals {
    double us = 0;
    long frames = 0;
    size_t largest = 0;
    std::vector<double> lengths;  // game seconds each match ran
};

void Play(uint64_t seed, bool autopilot, Totals& t) {
    ca::Engine e;
    StartArena(e, seed);
    ca::Autopilot pilot;
    for (int f = 0; f < 300 * 60 && e.clock.TimeScale() > 0; ++f) {
        auto start = std::chrono::steady_clock::now();
        if (autopilot) pilot.Steer(e);
        e.Frame(kFrame);
        t.us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count();
        ++t.frames;
        if (f % 60 == 0) t.largest = std::max(t.largest, LargestCrowd(e));
    }
    t.lengths.push_back(e.clock.GameTime());
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    Totals quiet, piloted;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Play(seed, false, quiet);
        Play(seed, true, piloted);
    }
    std::printf("arena_frame_us_no_input: %.1f\n", quiet.us / quiet.frames);
    std::printf("arena_frame_us_autopilot: %.1f\n", piloted.us / piloted.frames);
    std::printf("arena_match_seconds_median_no_input: %.1f\n", Median(quiet.lengths));
    std::printf("arena_match_seconds_median_autopilot: %.1f\n", Median(piloted.lengths));
    std::printf("arena_largest_crowd: %zu\n", std::max(quiet.largest, piloted.largest));
    return 0;
}
