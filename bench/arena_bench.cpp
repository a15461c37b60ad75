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

// The arena of seed 3 with every leader at the head of 100 members, all armed with the
// longest-range weapon, the leaders in fours on squares of 5, so that every crowd has a
// target, no pickups left lying about, and the spawner keeping its free stickmen topped
// up. Members take hits without dying (their health is beyond reach), but a hit on a
// leader costs its crowd a member and brings the shooter a new stickman, as in play (a
// full crowd turns it away).
//
// Larger arenas are the same arena tiled: `quads` (a square number) groups of four crowds,
// each on a tile of the 400 arena's 32 m floor, with the floor, walls and spawn grid grown
// by sqrt(quads) and `quads` times the free stickmen, so that the members and stickmen per
// square metre stay those of the 400 arena. Crowds keep the game's limit of 100: their
// three columns are then about 20 m long, and the tail members, which switch their crowd's
// fire by its weapon's range of 4 m, stay among the other crowds' tails. (A crowd of 2,500
// in three columns stretches 500 m, out of range of anyone, and folds up in heaps: another
// scene.) The extra crowds are bots, clones of the scene's three, each a team of its own.
class FullArena {
public:
    static constexpr int kWeaponType = 4;
    static constexpr int kPerCrowd = 100;
    static constexpr float kTile = 32;  // the 400 arena's floor, one tile per four crowds

    explicit FullArena(int quads) : quads_(quads) {
        StartArena(e, 3);
        ca::Scene& s = e.scene();
        spawner = s.FindFirst<ca::Spawner>();
        if (quads > 1) Grow(s);
        e.Frame(kFrame);  // set-ups: leaders placed, pickups laid out, free stickmen made
        if (quads > 1) {
            AddBots(s);
            e.Frame(kFrame);  // the new bots' first updates
        }
        s.ForEach<ca::CrowdLeader>(
            [&](ca::CrowdLeader& l) { leaders.push_back(l.Self<ca::CrowdLeader>()); });
        ca::Ref<ca::Object> stickman = spawner->_neutralTemplate;
        stickman->GetRaw<ca::NeutralMan>()->HealthPoints = 1 << 30;
        const ca::Vec3 corners[] = {
            {-2.5f, 0, -2.5f}, {2.5f, 0, -2.5f}, {2.5f, 0, 2.5f}, {-2.5f, 0, 2.5f}};
        for (size_t k = 0; k < leaders.size(); ++k) {
            ca::Transform& t = leaders[k]->GetTransform();
            const ca::Vec3 tile = TileCentre(int(k / 4));
            ca::Vec3 at(tile.x + corners[k % 4].x, t.Position().y, tile.z + corners[k % 4].z);
            t.SetPosition(at);
            // Each recruit stands about where its column will have it, and touches its
            // leader at once: the crowd limit is tested at the contact.
            for (int i = 0; i < kPerCrowd; ++i) {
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
        for (const ca::Ref<ca::Object>& pickup : spawner->Weapons) s.Destroy(pickup);
        spawner->Weapons.clear();
        // Fire opens and bullets fill the air; a shooting loop starts one member a frame, so
        // the warm-up lasts until every member fires.
        for (int i = 0; i < std::max(180, kPerCrowd + 60); ++i) e.Frame(kFrame);
    }

    int Crowds() const { return int(leaders.size()); }
    size_t Stickmen() const {
        size_t n = spawner ? spawner->NeutralCharacters.size() : 0;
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

private:
    float Scale() const { return std::sqrt(float(quads_)); }
    ca::Vec3 TileCentre(int quad) const {
        const int across = int(std::lround(Scale()));
        const float side = kTile * float(across);
        return {-0.5f * side + kTile * (float(quad % across) + 0.5f), 0,
                -0.5f * side + kTile * (float(quad / across) + 0.5f)};
    }

    // The floor and the walls grow with the crowds (along their long sides; the walls move
    // out with them), and so do the spawn grid and the free stickmen; the navigation mesh is
    // baked again for the larger floor.
    void Grow(ca::Scene& s) {
        const float k = Scale();
        for (ca::Object* o : s.Objects()) {
            if (!o || (o->name != "Floor" && o->name != "Wall")) continue;
            const ca::Collider* c = o->GetRaw<ca::Collider>();
            if (!c) continue;
            ca::Transform& t = o->transform;
            const ca::Vec3 p = t.Position();
            t.SetPosition({p.x * k, p.y, p.z * k});
            const ca::Vec3 scale = t.LocalScale();
            t.SetLocalScale({c->size.x > 1 ? scale.x * k : scale.x, scale.y,
                             c->size.z > 1 ? scale.z * k : scale.z});
        }
        e.navigation.Bake(s);
        spawner->GridX *= k;
        spawner->GridZ *= k;
        spawner->_targetNeutralCount *= quads_;
    }

    // Bots enough for four crowds a tile, cloned from the scene's bots in turn, each named
    // apart, since a bot's name is its team.
    void AddBots(ca::Scene& s) {
        const std::vector<ca::Ref<ca::Object>> models = spawner->Bots;
        const int wanted = 4 * quads_ - 1;  // the player's leader is the fourth of tile 0
        for (int k = int(models.size()); k < wanted; ++k) {
            const ca::Ref<ca::Object>& model = models[size_t(k) % models.size()];
            ca::Ref<ca::Object> bot =
                s.Clone(model, model->transform.Position(), model->transform.Rotation());
            bot->name = "Bot" + std::to_string(k);
            spawner->Bots.push_back(bot);
        }
    }

    int quads_;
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
    int crowds = 0;
    int crowdsAlive = 0;
    double densest = 0;  // a crowd's most members in one square metre, the mean over crowds
    int densestAny = 0;  // the most members of a crowd in one square metre anywhere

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
    for (auto& l : a.leaders) f.crowdsAlive += l && !l->isDead ? 1 : 0;
    Density(a, f);
    return f;
}

// The same figures over a short window on each of `arenas` fresh arenas: crowds that
// trade members hit by hit drift apart, and within seconds one dies, so a window starts
// when the warm-up ends, with every crowd at full strength and firing.
Figures MeasureFresh(int quads, int arenas, int frames) {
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

}  // namespace

// Whether a larger arena's window holds the same kind of scene as the 400 arena's: as dense,
// as much fire per stickman and as many of its crowds alive, each within 1.5x either way.
bool LikeForLike(const Figures& small, const Figures& large) {
    auto near = [](double a, double b) { return a > 0 && b > 0 && std::max(a / b, b / a) <= 1.5; };
    return near(small.densest, large.densest) &&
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
    bool fullArenaOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--full-arena-only") == 0) {
            fullArenaOnly = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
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

    // Measured in turn, each on fresh arenas, after one arena that is not measured: the
    // process's memory pools (blocks for objects, routine frames) fill as a game process's
    // do in its first match, and are reused by every match after it. The largest comes
    // last, so that the process's peak memory is its.
    { FullArena warmUp(1); Measure(warmUp, 60); }
    Figures f400 = MeasureFresh(1, 5, 60);
    Figures f1600 = MeasureFresh(4, 3, 60);
    Figures f10000 = MeasureFresh(25, 1, 60);
    const double peakRss = PeakRssMb();
    for (const Figures* f : {&f400, &f1600, &f10000})
        std::printf(
            "full_arena_%zu_stickmen: step_us %.1f, frame_us %.1f, alloc_per_frame %.2f, "
            "bullets_in_flight %d, bullets_per_stickman %.2f, touching_pairs %zu, "
            "step_ns_per_stickman %.1f, warm_up_s %.1f, crowds %d, crowds_alive %d, "
            "densest_m2 %.1f, densest_m2_max %d, like_for_like %s\n",
            f->stickmen, f->stepUs, f->frameUs, f->allocs, f->bullets, f->BulletsPerStickman(),
            f->touching, f->StepNsPerStickman(), f->warmUpSeconds, f->crowds, f->crowdsAlive,
            f->densest, f->densestAny, LikeForLike(f400, *f) ? "yes" : "no");
    const double growth =
        std::max(f1600.StepNsPerStickman(), f10000.StepNsPerStickman()) / f400.StepNsPerStickman();
    const double allocs = std::max({f400.allocs, f1600.allocs, f10000.allocs});
    std::printf("frame_us: %.1f\n", f400.frameUs);
    std::printf("step_us: %.1f\n", f400.stepUs);
    std::printf("alloc_per_frame: %.2f\n", allocs);
    std::printf("growth: %.2f\n", growth);
    std::printf("like_for_like: %s\n",
                LikeForLike(f400, f1600) && LikeForLike(f400, f10000) ? "yes" : "no");
    std::printf("peak_rss_mb_10000: %.1f\n", peakRss);
    return 0;
}
