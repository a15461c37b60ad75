// Navigation costs: baking the mesh of a 40 x 40 arena with 10 obstacles, and one frame of
// agent movement for 4 agents (a match's bots) and for 100 (a crowd), each agent walking
// from goal to goal round the obstacles. Also counts the heap allocations of a steady-state
// navigation frame (the goal is none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/Engine.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavFloor.h"
#include "platform/navigation/NavObstacle.h"

#include "AllocationCounter.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kHalf = 20;  // the arena is 40 x 40

// The arena: a floor, 10 obstacles of assorted sizes and turns, and `agents` agents.
struct ArenaScene {
    ca::Engine e;
    std::vector<ca::Ref<ca::NavAgent>> agents;
    ca::Random random{7};

    explicit ArenaScene(int agentCount) {
        ca::Scene& s = e.scene();
        ca::Ref<ca::Object> floor = s.Create("floor");
        floor->transform.SetPosition(ca::Vec3(0, -0.5f, 0));
        floor->Add<ca::NavFloor>().size = ca::Vec3(2 * kHalf, 1, 2 * kHalf);
        for (int i = 0; i < 10; ++i) {
            ca::Ref<ca::Object> o = s.Create("obstacle");
            float x = -14 + 7.0f * float(i % 5), z = i < 5 ? -7.0f : 7.0f;
            o->transform.SetPosition(ca::Vec3(x, 1, z));
            o->transform.SetEuler(ca::Vec3(0, 17.0f * float(i), 0));
            o->Add<ca::NavObstacle>().size = ca::Vec3(1.5f + float(i % 3), 2, 1 + float(i % 4));
        }
        for (int i = 0; i < agentCount; ++i) {
            ca::Ref<ca::Object> o = s.Create("agent");
            o->transform.SetPosition(Spot());
            agents.push_back(o->Add<ca::NavAgent>().Self<ca::NavAgent>());
        }
        e.navigation.Bake(s);
        for (auto& a : agents) a->SetDestination(Spot());
    }
    ca::Vec3 Spot() {
        return ca::Vec3(random.Range(-18.0f, 18.0f), 0, random.Range(-18.0f, 18.0f));
    }
    // One navigation frame; agents that have arrived get a new goal, so everyone keeps walking.
    void Step() {
        for (auto& a : agents)
            if (a->Arrived()) a->SetDestination(Spot());
        e.navigation.Update(e.scene(), kFrame);
    }
};

void BM_Bake40x40(benchmark::State& state) {
    ArenaScene arena(1);
    for (auto _ : state) arena.e.navigation.Bake(arena.e.scene());
}
BENCHMARK(BM_Bake40x40)->Unit(benchmark::kMillisecond);

void BM_Update(benchmark::State& state) {
    ArenaScene arena(int(state.range(0)));
    for (int i = 0; i < 120; ++i) arena.Step();
    for (auto _ : state) arena.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Update)->Arg(4)->Arg(100)->Unit(benchmark::kMicrosecond);

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Median wall time of one bake, in milliseconds.
double BakeMs() {
    ArenaScene arena(1);
    std::vector<double> runs;
    for (int i = 0; i < 15; ++i) {
        auto t0 = Clock::now();
        arena.e.navigation.Bake(arena.e.scene());
        runs.push_back(Seconds(Clock::now() - t0) * 1e3);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// Mean wall time of one navigation frame over 20 s of walking, in microseconds, and the
// operator-new calls per frame.
void UpdateUs(int agents, double& us, double& allocs) {
    ArenaScene arena(agents);
    for (int i = 0; i < 120; ++i) arena.Step();
    const int frames = 1200;
    long before = HeapAllocations();
    auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) arena.Step();
    us = Seconds(Clock::now() - t0) * 1e6 / frames;
    allocs = double(HeapAllocations() - before) / frames;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    double bake = BakeMs(), us4, us100, alloc4, alloc100;
    UpdateUs(4, us4, alloc4);
    UpdateUs(100, us100, alloc100);
    std::printf("nav_bake_40x40_10_obstacles_ms: %.2f\n", bake);
    std::printf("nav_update_4_agents_us: %.1f\n", us4);
    std::printf("nav_update_100_agents_us: %.1f\n", us100);
    std::printf("nav_update_100_over_4: %.1f\n", us100 / us4);
    std::printf("nav_alloc_per_frame: %.3f\n", std::max(alloc4, alloc100));
    return 0;
}
