// Overlap detection among moving spheres: our grid broad phase with exact sphere tests and
// begin/end tracking, against Bullet's dbvt broad phase and narrow phase on identical bodies
// (checking that both find the same pairs), then ours alone on ten and a hundred times the
// crowd at the same density. Also the whole scene-level physics step and the heap
// allocations it makes in steady state (the goal is none).
//
// Headline figures, last: `ratio` is Bullet's time per step over ours at 1000 spheres;
// `ratio_broadphase` the same with Bullet's broad phase alone followed by our exact test and
// begin tracking, which is what our pass does (goal at least 10 for both); `growth` is our
// time per sphere at 100,000 over that at 1000 (goal at most 1.3, i.e. linear).
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics/BroadPhase.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PairTracker.h"
#include "platform/physics/Shape.h"

#include "AllocationCounter.h"

namespace {

using Clock = std::chrono::steady_clock;
using Pairs = std::vector<std::pair<int, int>>;

constexpr float kRadius = 0.3f;
constexpr float kSideAt1000 = 40.0f;
constexpr float kStride = 0.1f;  // 5 units/s over a 0.02 s step

float SideFor(int n) {
    return kSideAt1000 * std::sqrt(static_cast<float>(n) / 1000.0f);
}

// Spheres on a seeded random walk inside a square, bouncing off its edges.
class Walk {
public:
    Walk(int n, uint64_t seed) : side_(SideFor(n)), random_(seed) {
        positions.resize(n);
        for (ca::Vec3& p : positions)
            p = ca::Vec3(random_.Range(0.0f, side_), 0, random_.Range(0.0f, side_));
    }
    void Step() {
        for (ca::Vec3& p : positions) {
            p.x = Bounce(p.x + random_.Range(-kStride, kStride));
            p.z = Bounce(p.z + random_.Range(-kStride, kStride));
        }
    }
    std::vector<ca::Vec3> positions;

private:
    float Bounce(float v) const { return v < 0 ? -v : (v > side_ ? 2 * side_ - v : v); }
    float side_;
    ca::Random random_;
};

// Our pass: bounds, grid, exact tests, and which touching pairs began in this step. The
// grid keeps only the order of the boxes. Its walk over the pairs asks for each sphere as it
// reaches it; the sphere goes into a ring small enough to stay in the nearest cache and hands
// the walk its box, so that neither boxes nor spheres of a large crowd are copied whole.
class Ours {
public:
    void Run(const std::vector<ca::Vec3>& at) {
        int n = static_cast<int>(at.size());
        boxes_.resize(at.size());
        for (int i = 0; i < n; ++i) boxes_[i] = ca::Shape::Sphere(at[i], kRadius).Bounds();
        grid_.BuildOrder(boxes_.data(), n);
        const int mask = grid_.Window() - 1;
        ring_.resize(static_cast<size_t>(grid_.Window()));
        pairs.clear();
        grid_.ForEachEntryPair(
            [&](int k) {
                if (k + kAhead < n) __builtin_prefetch(&at[grid_.Item(k + kAhead)]);
                ring_[k & mask] = ca::Shape::Sphere(at[grid_.Item(k)], kRadius);
                return ring_[k & mask].Bounds();
            },
            [&](int a, int b) {
                if (!ring_[a & mask].Touches(ring_[b & mask])) return;
                int x = grid_.Item(a), y = grid_.Item(b);
                pairs.emplace_back(std::min(x, y), std::max(x, y));
            });
        // Then which of them began, fetching each pair's slot some pairs ahead.
        tracker_.BeginStep();
        began = 0;
        for (size_t k = 0; k < pairs.size(); ++k) {
            if (k + kAhead < pairs.size()) tracker_.Prefetch(Key(pairs[k + kAhead]));
            if (tracker_.Touch(Key(pairs[k])).begins) ++began;
        }
    }
    Pairs pairs;
    int began = 0;

private:
    // How far ahead to fetch from memory: in a large crowd a step is a walk through
    // memory much slower than the work done on it, so the data is asked for well before.
    static constexpr int kAhead = 32;
    static uint64_t Key(std::pair<int, int> p) {
        return uint64_t(p.first) << 32 | uint64_t(p.second);
    }
    std::vector<ca::Aabb> boxes_;
    std::vector<ca::Shape> ring_;
    ca::BroadPhase grid_;
    ca::PairTracker tracker_;
};

// Bullet's collision world with its dynamic-tree broad phase, on the same spheres.
class Bullet {
public:
    explicit Bullet(const std::vector<ca::Vec3>& at) {
        for (size_t i = 0; i < at.size(); ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&shape_);
            o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            o->setActivationState(DISABLE_DEACTIVATION);
            o->setUserIndex(static_cast<int>(i));
            o->getWorldTransform().setOrigin(btVector3(at[i].x, at[i].y, at[i].z));
            world_.addCollisionObject(o.get());
            objects_.push_back(std::move(o));
        }
    }
    ~Bullet() {
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
    }
    void Run(const std::vector<ca::Vec3>& at) {
        for (size_t i = 0; i < at.size(); ++i)
            objects_[i]->getWorldTransform().setOrigin(btVector3(at[i].x, at[i].y, at[i].z));
        world_.performDiscreteCollisionDetection();
    }
    // Bullet's broad phase alone, then the pass's own exact test and begin tracking on the
    // pairs it keeps: what our pass does, with the dbvt in place of our grid.
    void RunBroadPhase(const std::vector<ca::Vec3>& at) {
        for (size_t i = 0; i < at.size(); ++i)
            objects_[i]->getWorldTransform().setOrigin(btVector3(at[i].x, at[i].y, at[i].z));
        world_.updateAabbs();
        world_.computeOverlappingPairs();
        btBroadphasePairArray& found =
            broadphase_.getOverlappingPairCache()->getOverlappingPairArray();
        pairs.clear();
        for (int k = 0; k < found.size(); ++k) {
            const auto* a =
                static_cast<const btCollisionObject*>(found[k].m_pProxy0->m_clientObject);
            const auto* b =
                static_cast<const btCollisionObject*>(found[k].m_pProxy1->m_clientObject);
            const int x = a->getUserIndex(), y = b->getUserIndex();
            if (!ca::Shape::Sphere(at[x], kRadius).Touches(ca::Shape::Sphere(at[y], kRadius)))
                continue;
            pairs.emplace_back(std::min(x, y), std::max(x, y));
        }
        tracker_.BeginStep();
        began = 0;
        for (auto [x, y] : pairs)
            if (tracker_.Touch(uint64_t(x) << 32 | uint64_t(y)).begins) ++began;
    }
    Pairs pairs;  // of RunBroadPhase
    int began = 0;

    // The pairs whose contact manifold holds a penetrating point.
    Pairs Touching() {
        Pairs out;
        for (int m = 0; m < dispatcher_.getNumManifolds(); ++m) {
            btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(m);
            bool touching = false;
            for (int c = 0; c < manifold->getNumContacts(); ++c)
                touching = touching || manifold->getContactPoint(c).getDistance() < 0;
            if (!touching) continue;
            int a = manifold->getBody0()->getUserIndex(), b = manifold->getBody1()->getUserIndex();
            out.emplace_back(std::min(a, b), std::max(a, b));
        }
        return out;
    }

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_{&dispatcher_, &broadphase_, &config_};
    btSphereShape shape_{kRadius};
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    ca::PairTracker tracker_;
};

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Pairs found by one side only, other than those whose gap is within rounding of zero.
int Disagreements(Pairs a, Pairs b, const std::vector<ca::Vec3>& at) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    Pairs only;
    std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only));
    int bad = 0;
    for (auto [i, j] : only)
        if (std::abs(ca::Distance(at[i], at[j]) - 2 * kRadius) > 1e-3f) ++bad;
    return bad;
}

void BM_Ours(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    Walk walk(n, 7);
    Ours ours;
    ours.Run(walk.positions);
    for (auto _ : state) {
        walk.Step();
        auto t0 = Clock::now();
        ours.Run(walk.positions);
        state.SetIterationTime(Seconds(t0, Clock::now()));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Ours)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(
    benchmark::kMicrosecond);

void BM_Bullet(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    Walk walk(n, 7);
    Bullet bullet(walk.positions);
    bullet.Run(walk.positions);
    for (auto _ : state) {
        walk.Step();
        auto t0 = Clock::now();
        bullet.Run(walk.positions);
        state.SetIterationTime(Seconds(t0, Clock::now()));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Bullet)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The scene-level step: objects with sphere triggers, moved by the walk.
struct WorldRun {
    explicit WorldRun(int n) : walk(n, 11) {
        for (int i = 0; i < n; ++i) {
            ca::Ref<ca::Object> o = engine.scene().Create("s");
            auto& c = o->Add<ca::Collider>();
            c.radius = kRadius;
            c.isTrigger = true;
            objects.push_back(o);
        }
        Place();
    }
    void Place() {
        for (size_t i = 0; i < objects.size(); ++i)
            objects[i]->transform.SetPosition(walk.positions[i]);
    }
    void Step() { engine.physics.Step(engine.scene(), 0.02f); }
    ca::Engine engine;
    Walk walk;
    std::vector<ca::Ref<ca::Object>> objects;
};

void BM_WorldStep(benchmark::State& state) {
    WorldRun run(static_cast<int>(state.range(0)));
    run.Step();
    for (auto _ : state) {
        run.walk.Step();
        run.Place();
        auto t0 = Clock::now();
        run.Step();
        state.SetIterationTime(Seconds(t0, Clock::now()));
    }
}
BENCHMARK(BM_WorldStep)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Seconds per step of `run`: the median over `steps` steps, so that the few steps in which
// the machine ran something else do not count.
template <class F>
double TimePerStep(Walk& walk, int steps, F&& run) {
    std::vector<double> times;
    for (int s = 0; s < steps; ++s) {
        walk.Step();
        auto t0 = Clock::now();
        run();
        times.push_back(Seconds(t0, Clock::now()));
    }
    return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // The same 1000 spheres through both, step by step, checking the pairs agree.
    Walk walk(1000, 2024);
    Ours ours;
    Bullet bullet(walk.positions);
    // A world of its own for the broad phase alone: one that has just been moved to the same
    // places would find nothing left to do.
    Bullet broad(walk.positions);
    long pairs = 0, began = 0;
    int disagreements = 0;
    for (int s = 0; s < 200; ++s) {
        walk.Step();
        ours.Run(walk.positions);
        bullet.Run(walk.positions);
        disagreements += Disagreements(ours.pairs, bullet.Touching(), walk.positions);
        broad.RunBroadPhase(walk.positions);
        disagreements += Disagreements(ours.pairs, broad.pairs, walk.positions);
        pairs += static_cast<long>(ours.pairs.size());
        began += ours.began;
    }
    std::printf("pairs_per_step: %.1f\n", static_cast<double>(pairs) / 200);
    std::printf("began_per_step: %.1f\n", static_cast<double>(began) / 200);
    std::printf("pair_disagreements: %d\n", disagreements);

    // Bullet and ours take turns on the same steps, so both meet the same machine.
    std::vector<double> bulletTimes, broadTimes, oursTimes;
    for (int s = 0; s < 1000; ++s) {
        walk.Step();
        auto t0 = Clock::now();
        bullet.Run(walk.positions);
        auto t1 = Clock::now();
        ours.Run(walk.positions);
        auto t2 = Clock::now();
        broad.RunBroadPhase(walk.positions);
        auto t3 = Clock::now();
        bulletTimes.push_back(Seconds(t0, t1));
        oursTimes.push_back(Seconds(t1, t2));
        broadTimes.push_back(Seconds(t2, t3));
    }
    double bulletStep = Median(bulletTimes), oursStep = Median(oursTimes);
    double broadStep = Median(broadTimes);
    std::printf("bullet_us_per_step_1000: %.1f\n", bulletStep * 1e6);
    std::printf("ours_us_per_step_1000: %.1f\n", oursStep * 1e6);
    std::printf("bullet_broadphase_us_per_step_1000: %.1f\n", broadStep * 1e6);

    // The cost per sphere by crowd size, in rounds that take turns; each size keeps its
    // best round, which is the one least disturbed by the rest of the machine.
    const int sizes[3] = {1000, 10000, 100000};
    const int steps[3] = {200, 40, 8};
    std::vector<std::unique_ptr<Walk>> walks;
    std::vector<std::unique_ptr<Ours>> passes;
    double perSphere[3] = {1e30, 1e30, 1e30};
    for (int k = 0; k < 3; ++k) {
        walks.push_back(std::make_unique<Walk>(sizes[k], 99));
        passes.push_back(std::make_unique<Ours>());
        for (int s = 0; s < 3; ++s) passes[k]->Run(walks[k]->positions);  // buffers grow once
    }
    for (int round = 0; round < 5; ++round) {
        for (int k = 0; k < 3; ++k) {
            Ours& pass = *passes[k];
            Walk& w = *walks[k];
            double t = TimePerStep(w, steps[k], [&] { pass.Run(w.positions); }) / sizes[k];
            perSphere[k] = std::min(perSphere[k], t);
        }
    }
    for (int k = 1; k < 3; ++k)
        std::printf("ours_us_per_step_%d: %.1f\n", sizes[k], perSphere[k] * sizes[k] * 1e6);
    std::printf("ours_ns_per_sphere_1000: %.1f\n", perSphere[0] * 1e9);
    std::printf("ours_ns_per_sphere_100000: %.1f\n", perSphere[2] * 1e9);

    // The whole world step and what it allocates once warm.
    WorldRun world(1000);
    for (int s = 0; s < 200; ++s) {
        world.walk.Step();
        world.Place();
        world.Step();
    }
    long before = HeapAllocations();
    double worldTotal = 0;
    const int worldSteps = 500;
    for (int s = 0; s < worldSteps; ++s) {
        world.walk.Step();
        world.Place();
        auto t0 = Clock::now();
        world.Step();
        worldTotal += Seconds(t0, Clock::now());
    }
    std::printf("world_us_per_step_1000: %.1f\n", worldTotal / worldSteps * 1e6);
    std::printf("alloc_per_step: %.3f\n",
                static_cast<double>(HeapAllocations() - before) / worldSteps);

    std::printf("ratio: %.1f\n", bulletStep / oursStep);
    std::printf("ratio_broadphase: %.1f\n", broadStep / oursStep);
    std::printf("growth: %.2f\n", perSphere[2] / perSphere[0]);
    return 0;
}
