// The cost of a frame of a whole arena match: four leaders, the spawner's stickmen, the
// pickups, navigation and fire, headless, as the runner plays it (no input, or the
// autopilot). Frames after the match has frozen (the player's leader has died) are left
// out: they cost next to nothing and say nothing.
//
// Then the full arena, the heaviest moment of a match: four crowds of 100 armed members
// firing at one another, the spawner's 20 free stickmen and the bullets in flight.
// The same is measured on arenas of 1,600 and 10,000 stickmen that keep its density and
// its fire per stickman (see FullArena). Its headline figures come last: the cost of a
// physics step on one core (goal: at most 50 us), heap allocations per steady frame at the
// worst size (goal: none), how the cost per stickman grows from 400 to the larger arenas
// (goal: at most 1.3x), whether those arenas' windows held the same kind of scene
// (like_for_like), and the process's peak memory, which the 10,000 arena sets.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "AllocationCounter.h"
#include "FullArena.h"
#include "app/Autopilot.h"

namespace {

using ca::bench::FullArena;
using ca::bench::kFrame;
using ca::bench::StartArena;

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

struct Figures {
    double stepUs = 0;  // mean cost of a physics step: the frame's start to the physics world's end
    double frameUs = 0;   // mean cost of a 1/60 s frame
    double allocs = 0;    // heap allocations per frame
    size_t stickmen = 0;  // at the end of the measured frames
    int bullets = 0;      // in flight then
    size_t touching = 0;  // touching collider pairs in the last step: the work that grows
                          // faster than the crowd once crowds bunch up
    // What the window's scene is, beside its cost: the game time played before it (the
    // warm-up grows with the crowd), the crowds still alive at its end, and the most
    // members standing in one square metre (long columns fold up in a small arena).
    double warmUpSeconds = 0;
    int crowds = 0;
    int crowdsAlive = 0;
    double densest = 0;       // a crowd's most members in one square metre, the mean over crowds
    int densestAny = 0;       // the most members of a crowd in one square metre anywhere
    size_t objects = 0;       // in the scene at the end
    bool overflowed = false;  // the scene refused clones past its most objects: not the scene

    double BulletsPerStickman() const {
        return double(bullets) / double(std::max<size_t>(1, stickmen));
    }
    double AliveShare() const { return crowds ? double(crowdsAlive) / crowds : 0; }
    double StepNsPerStickman() const {
        return 1000 * stepUs / double(std::max<size_t>(1, stickmen));
    }
};

// How densely crowds stand: for each crowd its most members in one cell of 1 m by 1 m,
// and the mean and the largest of those over the crowds. The largest alone grows with the
// number of crowds (more crowds, more chances of one heap), so arenas are compared by the
// mean.
void Density(FullArena& a, Figures& f) {
    std::map<std::pair<int, int>, int> cells;
    int crowds = 0;
    long sum = 0;
    for (auto& l : a.leaders) {
        if (!l || l->ManGo.empty()) continue;
        cells.clear();
        int densest = 0;
        for (const ca::Ref<ca::Object>& m : l->ManGo) {
            if (!m) continue;
            const ca::Vec3 p = m->transform.Position();
            int& n = cells[{int(std::floor(p.x)), int(std::floor(p.z))}];
            densest = std::max(densest, ++n);
        }
        sum += densest;
        ++crowds;
        f.densestAny = std::max(f.densestAny, densest);
    }
    f.densest = crowds ? double(sum) / crowds : 0;
}

Figures Measure(FullArena& a, int frames) {
    using Clock = std::chrono::steady_clock;
    const double warmUp = a.e.clock.GameTime();
    Clock::time_point start;
    double stepTotal = 0;
    int steps = 0;
    // A step runs from the frame's start, or from the end of the frame's previous step.
    a.e.onPhysicsStep = [&] {
        Clock::time_point now = Clock::now();
        stepTotal += std::chrono::duration<double, std::micro>(now - start).count();
        start = now;
        ++steps;
    };
    double frameTotal = 0;
    long allocs = 0;
    for (int f = 0; f < frames; ++f) {
        long before = HeapAllocations();
        const Clock::time_point frameStart = Clock::now();
        start = frameStart;
        a.e.Frame(kFrame);
        frameTotal += std::chrono::duration<double, std::micro>(Clock::now() - frameStart).count();
        allocs += HeapAllocations() - before;
    }
    a.e.onPhysicsStep = nullptr;
    Figures f;
    f.stepUs = steps ? stepTotal / steps : 0;
    f.frameUs = frameTotal / frames;
    f.allocs = double(allocs) / frames;
    f.stickmen = a.Stickmen();
    f.bullets = a.BulletsInFlight();
    f.touching = a.e.physics.Touching().size();
    f.warmUpSeconds = warmUp;
    f.crowds = a.Crowds();
    f.objects = a.e.scene().ObjectCount();
    f.overflowed = a.e.scene().Overflowed();
    for (auto& l : a.leaders) f.crowdsAlive += l && !l->isDead ? 1 : 0;
    Density(a, f);
    return f;
}

// The same figures over a short window on each of `arenas` fresh arenas: crowds that
// trade members hit by hit drift apart, and within seconds one dies, so a window starts
// when the warm-up ends, with every crowd at full strength and firing.
Figures MeasureFresh(int quads, int arenas, int frames) {
    // First one arena of the size that is not measured: the process's memory pools (blocks
    // for objects, routine frames) fill as a game process's do in its first match of that
    // size, and are reused by every match after it.
    {
        FullArena warmUp(quads);
        Measure(warmUp, frames);
    }
    Figures sum;
    for (int k = 0; k < arenas; ++k) {
        FullArena a(quads);
        Figures f = Measure(a, frames);
        sum.stepUs += f.stepUs / arenas;
        sum.frameUs += f.frameUs / arenas;
        sum.allocs += f.allocs / arenas;
        sum.stickmen += f.stickmen;
        sum.bullets += f.bullets;
        sum.touching += f.touching;
        sum.warmUpSeconds += f.warmUpSeconds / arenas;
        sum.crowds = f.crowds;
        sum.objects = f.objects;
        sum.overflowed = sum.overflowed || f.overflowed;
        sum.crowdsAlive = k == 0 ? f.crowdsAlive : std::min(sum.crowdsAlive, f.crowdsAlive);
        sum.densest += f.densest / arenas;
        sum.densestAny = std::max(sum.densestAny, f.densestAny);
    }
    sum.stickmen /= size_t(arenas);
    sum.bullets /= arenas;
    sum.touching /= size_t(arenas);
    return sum;
}

// A 1/60 s frame of the full arena of 400 members, whose crowds thin out as it runs.
void BM_FullArenaFrame(benchmark::State& state) {
    FullArena a(1);
    for (auto _ : state) a.e.Frame(kFrame);
    state.SetItemsProcessed(state.iterations() * int64_t(a.Stickmen()));
}
BENCHMARK(BM_FullArenaFrame)->Unit(benchmark::kMicrosecond);

// The mixer's cost in the full arena of 400 members, rendering every frame's sound as the
// game does on a device (the goal: under 2 % of a 1/60 s frame), and the most voices it
// held (at most Mixer::kMaxVoices however many members fire).
void PrintAudio() {
    FullArena a(1);
    a.e.audio.SetOutput(std::make_unique<ca::DiscardOutput>());
    const double before = a.e.audio.UpdateSeconds();
    const uint64_t updates = a.e.audio.Updates();
    const Figures f = Measure(a, 60);
    const double us = 1e6 * (a.e.audio.UpdateSeconds() - before) /
                      double(std::max<uint64_t>(1, a.e.audio.Updates() - updates));
    uint64_t started = 0;
    for (uint64_t n : a.e.audio.Counts()) started += n;
    std::printf(
        "audio_us_per_frame: %.1f (%.2f%% of a 1/60 s frame, %.1f%% of this frame's "
        "%.0f us; peak_voices %d of %d, sounds_started %llu)\n",
        us, us / (1e6 / 60) * 100, us / f.frameUs * 100, f.frameUs, a.e.audio.mixer().PeakVoices(),
        ca::Mixer::kMaxVoices, static_cast<unsigned long long>(started));
}

}  // namespace

// Whether a larger arena's window holds the same kind of scene as the 400 arena's: as dense,
// as much fire per stickman and as many of its crowds alive, each within 1.5x either way, and
// neither scene cut short by the limit on objects.
bool LikeForLike(const Figures& small, const Figures& large) {
    auto near = [](double a, double b) { return a > 0 && b > 0 && std::max(a / b, b / a) <= 1.5; };
    return !small.overflowed && !large.overflowed && near(small.densest, large.densest) &&
           near(small.BulletsPerStickman(), large.BulletsPerStickman()) &&
           near(small.AliveShare(), large.AliveShare());
}

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

int main(int argc, char** argv) {
    // --full-arena-only skips the Google Benchmark runs and the 40 matches: the full
    // arena's figures alone, for measuring a change to them.
    // --seeds N adds the scene figures of the 400 and 1,600 arenas of seeds 1 to N, to show
    // how far one seed's arena stands from the others. (bench/arena_state prints the arenas'
    // state hashes.)
    bool fullArenaOnly = false;
    int seeds = 0;
    for (int i = 1; i < argc;) {
        const bool only = std::strcmp(argv[i], "--full-arena-only") == 0;
        const bool seedsGiven = std::strcmp(argv[i], "--seeds") == 0 && i + 1 < argc;
        if (!only && !seedsGiven) {
            ++i;
            continue;
        }
        fullArenaOnly = fullArenaOnly || only;
        const int taken = seedsGiven ? 2 : 1;
        if (seedsGiven) seeds = std::max(0, std::atoi(argv[i + 1]));
        std::copy(argv + i + taken, argv + argc, argv + i);
        argc -= taken;
    }
    benchmark::Initialize(&argc, argv);
    if (!fullArenaOnly) {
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
    }

    for (int quads : {1, 4})
        for (int seed = 1; seed <= seeds; ++seed) {
            FullArena a(quads, uint64_t(seed));
            const Figures f = Measure(a, 60);
            std::printf(
                "full_arena_%d_seed_%d: stickmen %zu, bullets_per_stickman %.2f, densest_m2 "
                "%.1f, crowds_alive %d of %d\n",
                400 * quads, seed, f.stickmen, f.BulletsPerStickman(), f.densest, f.crowdsAlive,
                f.crowds);
        }
    // Measured in turn, each on fresh arenas; the largest comes last, so that the process's
    // peak memory is its.
    Figures f400 = MeasureFresh(1, 5, 60);
    Figures f1600 = MeasureFresh(4, 3, 60);
    Figures f10000 = MeasureFresh(25, 1, 60);
    const double peakRss = PeakRssMb();
    for (const Figures* f : {&f400, &f1600, &f10000})
        std::printf(
            "full_arena_%zu_stickmen: step_us %.1f, frame_us %.1f, alloc_per_frame %.2f, "
            "bullets_in_flight %d, bullets_per_stickman %.2f, touching_pairs %zu, "
            "step_ns_per_stickman %.1f, warm_up_s %.1f, crowds %d, crowds_alive %d, "
            "densest_m2 %.1f, densest_m2_max %d, objects %zu%s, like_for_like %s\n",
            f->stickmen, f->stepUs, f->frameUs, f->allocs, f->bullets, f->BulletsPerStickman(),
            f->touching, f->StepNsPerStickman(), f->warmUpSeconds, f->crowds, f->crowdsAlive,
            f->densest, f->densestAny, f->objects,
            f->overflowed ? " (the scene overflowed: clones past its limit came out bare)" : "",
            LikeForLike(f400, *f) ? "yes" : "no");
    const double growth =
        std::max(f1600.StepNsPerStickman(), f10000.StepNsPerStickman()) / f400.StepNsPerStickman();
    const double allocs = std::max({f400.allocs, f1600.allocs, f10000.allocs});
    PrintAudio();
    std::printf("frame_us: %.1f\n", f400.frameUs);
    std::printf("step_us: %.1f\n", f400.stepUs);
    std::printf("alloc_per_frame: %.2f\n", allocs);
    std::printf("growth: %.2f\n", growth);
    std::printf("like_for_like: %s\n",
                LikeForLike(f400, f1600) && LikeForLike(f400, f10000) ? "yes" : "no");
    std::printf("peak_rss_mb_10000: %.1f\n", peakRss);
    return 0;
}
