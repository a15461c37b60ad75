// The cost of a frame of a whole arena match: four leaders, the spawner's stickmen, the
// pickups, navigation and fire, headless, as the runner plays it (no input, or the
// autopilot). Frames after the match has frozen (the player's leader has died) are left
// out: they cost next to nothing and say nothing.
//
// Then the full arena, the heaviest moment of a match: four crowds of 100 armed members
// firing at one another, the spawner's 20 free stickmen and the bullets in flight.
// Its headline figures come last: the cost of a physics step on one core (goal: at most
// 100 us), heap allocations per steady frame (goal: none), and how the cost per stickman
// grows from 400 to 1,000 and 10,000 stickmen, the crowd limit lifted (goal: at most 1.3x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "AllocationCounter.h"
#include "app/Autopilot.h"
#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "arena/Spawner.h"
#include "combat/BulletPool.h"
#include "crowd/NeutralMan.h"
#include "leaders/BotController.h"
#include "leaders/PlayerController.h"
#include "platform/physics/Collider.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// A returning player's match: the first-match hints (a frozen start panel, the
// tutorial's spawning rules, the leaderboard notice) are behind them.
void StartArena(ca::Engine& e, uint64_t seed) {
    for (const char* seen :
         {"LeaderboardTutorial", "StartTut", "TutBarrell", "TutNeutral", "Tutorial", "TutorialNew"})
        e.settings().SetInt(seen, 1);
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

// ---- The full arena -------------------------------------------------------------------

// The arena of seed 3 with every leader at the head of `perCrowd` members, all armed with
// the longest-range weapon, the four leaders on a square of 5 round the middle so that
// every crowd has a target, no pickups left lying about, and the spawner keeping its free
// stickmen topped up. Members take hits without dying (their health is beyond reach), but a
// hit on a leader costs its crowd a member and brings the shooter a new stickman, as in
// play (a full crowd turns it away). With more than 100 a crowd, the crowd limit is lifted
// to match.
class FullArena {
public:
    static constexpr int kWeaponType = 4;

    explicit FullArena(int perCrowd) {
        StartArena(e, 3);
        e.Frame(kFrame);  // set-ups: leaders placed, pickups laid out, free stickmen made
        ca::Scene& s = e.scene();
        spawner = s.FindFirst<ca::Spawner>();
        s.ForEach<ca::CrowdLeader>([&](ca::CrowdLeader& l) {
            l.crowdLimit = std::max<size_t>(l.crowdLimit, size_t(perCrowd));
            leaders.push_back(l.Self<ca::CrowdLeader>());
        });
        ca::Ref<ca::Object> stickman = spawner->_neutralTemplate;
        stickman->GetRaw<ca::NeutralMan>()->HealthPoints = 1 << 30;
        const ca::Vec3 corners[] = {
            {-2.5f, 0, -2.5f}, {2.5f, 0, -2.5f}, {2.5f, 0, 2.5f}, {-2.5f, 0, 2.5f}};
        for (size_t k = 0; k < leaders.size(); ++k) {
            ca::Transform& t = leaders[k]->GetTransform();
            ca::Vec3 at(corners[k % 4].x, t.Position().y, corners[k % 4].z);
            t.SetPosition(at);
            // Each recruit stands about where its column will have it, and touches its
            // leader at once: the crowd limit is tested at the contact.
            for (int i = 0; i < perCrowd; ++i) {
                ca::Vec3 place =
                    at + ca::Vec3(0.8f * float(i % 3 - 1), 0, -0.6f * float(i / 3 + 1));
                ca::Ref<ca::Object> o = s.Clone(stickman, place, ca::Identity());
                leaders[k]->TriggerEntered(ca::Contact{o->Get<ca::Collider>(), o});
            }
        }
        e.Frame(kFrame);  // the recruits join
        for (auto& l : leaders) {
            ca::Ref<ca::Object> pickup = s.Clone(spawner->_weapons[kWeaponType],
                                                 l->GetTransform().Position(), ca::Identity());
            l->TriggerEntered(ca::Contact{pickup->Get<ca::Collider>(), pickup});
        }
        // The pickups lying about go: a crowd that ran over one would re-arm every member
        // in the middle of the measurement.
        const std::vector<ca::Ref<ca::Object>> pickups = spawner->Pickups();
        for (const ca::Ref<ca::Object>& pickup : pickups) {
            s.Destroy(pickup);
            spawner->RemovePickup(pickup);
        }
        // Fire opens and bullets fill the air; a shooting loop starts one member a frame, so
        // the warm-up lasts until every member of the largest crowd fires.
        for (int i = 0; i < std::max(180, perCrowd + 60); ++i) e.Frame(kFrame);
    }

    size_t Stickmen() const {
        size_t n = spawner ? spawner->FreeStickmen().size() : 0;
        for (auto& l : leaders) n += l ? l->ManGo.size() : 0;
        return n;
    }
    int BulletsInFlight() {
        int n = 0;
        e.scene().ForEach<ca::BulletPool>([&](ca::BulletPool& p) {
            for (auto& b : p.Bullets()) n += b->ActiveSelf() ? 1 : 0;
        });
        return n;
    }

    ca::Engine e;
    ca::Ref<ca::Spawner> spawner;
    std::vector<ca::Ref<ca::CrowdLeader>> leaders;
};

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
    int crowdsAlive = 0;
    int densest = 0;
};

// The most members of any crowd that stand in one cell of 1 m by 1 m.
int DensestSquareMetre(FullArena& a) {
    std::map<std::pair<int, int>, int> cells;
    int densest = 0;
    for (auto& l : a.leaders) {
        if (!l) continue;
        for (const ca::Ref<ca::Object>& m : l->ManGo) {
            if (!m) continue;
            const ca::Vec3 p = m->transform.Position();
            int& n = cells[{int(std::floor(p.x)), int(std::floor(p.z))}];
            densest = std::max(densest, ++n);
        }
    }
    return densest;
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
    for (auto& l : a.leaders) f.crowdsAlive += l && !l->isDead ? 1 : 0;
    f.densest = DensestSquareMetre(a);
    return f;
}

// The same figures over a short window on each of `arenas` fresh arenas: crowds that
// trade members hit by hit drift apart, and within seconds one dies, so a window starts
// when the warm-up ends, with every crowd at full strength and firing.
Figures MeasureFresh(int perCrowd, int arenas, int frames) {
    Figures sum;
    for (int k = 0; k < arenas; ++k) {
        FullArena a(perCrowd);
        Figures f = Measure(a, frames);
        sum.stepUs += f.stepUs / arenas;
        sum.frameUs += f.frameUs / arenas;
        sum.allocs += f.allocs / arenas;
        sum.stickmen += f.stickmen;
        sum.bullets += f.bullets;
        sum.touching += f.touching;
        sum.warmUpSeconds += f.warmUpSeconds / arenas;
        sum.crowdsAlive = k == 0 ? f.crowdsAlive : std::min(sum.crowdsAlive, f.crowdsAlive);
        sum.densest = std::max(sum.densest, f.densest);
    }
    sum.stickmen /= size_t(arenas);
    sum.bullets /= arenas;
    sum.touching /= size_t(arenas);
    return sum;
}

// A 1/60 s frame of the full arena of 400 members, whose crowds thin out as it runs.
void BM_FullArenaFrame(benchmark::State& state) {
    FullArena a(100);
    for (auto _ : state) a.e.Frame(kFrame);
    state.SetItemsProcessed(state.iterations() * int64_t(a.Stickmen()));
}
BENCHMARK(BM_FullArenaFrame)->Unit(benchmark::kMicrosecond);

// The mixer's cost in the full arena of 400 members, rendering every frame's sound as the
// game does on a device (the goal: under 2 % of a 1/60 s frame), and the most voices it
// held (at most Mixer::kMaxVoices however many members fire).
void PrintAudio() {
    FullArena a(100);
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

    // Measured in turn, each on fresh arenas, after one arena that is not measured: the
    // process's memory pools (blocks for objects, routine frames) fill as a game process's
    // do in its first match, and are reused by every match after it.
    {
        FullArena warmUp(100);
        Measure(warmUp, 60);
    }
    Figures f400 = MeasureFresh(100, 5, 60);
    Figures f1000 = MeasureFresh(250, 3, 60);
    Figures f10000 = MeasureFresh(2500, 1, 60);
    auto perStickman = [](const Figures& f) {
        return f.stepUs / double(std::max<size_t>(1, f.stickmen));
    };
    for (const Figures* f : {&f400, &f1000, &f10000})
        std::printf(
            "full_arena_%zu_stickmen: step_us %.1f, frame_us %.1f, alloc_per_frame %.2f, "
            "bullets_in_flight %d, touching_pairs %zu, step_ns_per_stickman %.1f, "
            "warm_up_s %.1f, crowds_alive %d, densest_m2 %d\n",
            f->stickmen, f->stepUs, f->frameUs, f->allocs, f->bullets, f->touching,
            1000 * perStickman(*f), f->warmUpSeconds, f->crowdsAlive, f->densest);
    double growth = std::max(perStickman(f1000), perStickman(f10000)) / perStickman(f400);
    PrintAudio();
    std::printf("frame_us: %.1f\n", f400.frameUs);
    std::printf("step_us: %.1f\n", f400.stepUs);
    std::printf("alloc_per_frame: %.2f\n", f400.allocs);
    std::printf("growth: %.2f\n", growth);
    return 0;
}
