// Two crowds of 200 armed members firing at one another: the cost of a physics step with
// 400 weapons and their bullets in flight, the size the bullet pool grows to, and the heap
// allocations a step makes once the pool has grown (the goal is none).
//
// The crowds' fire loops are not part of this scenario: every member's weapon is started
// directly, one member of each crowd per frame as a fire loop hands out targets, aiming at
// a member of the other crowd with a second one as the fallback. The members sway so the
// bullets chase moving destinations; nothing dies, so the pool is measured at its busiest.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <vector>

#include "app/GameClasses.h"
#include "combat/BulletPool.h"
#include "combat/WeaponController.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"

#include "AllocationCounter.h"

namespace {

constexpr int kPerCrowd = 200;
constexpr double kFrame = 0.02;  // one physics step per frame
constexpr int kFramesPerSecond = 50;

// Moves a member on a small circle around where it was placed.
struct Sway : ca::BehaviourOf<Sway> {
    static constexpr const char* kClass = "Sway";
    ca::Vec3 home{0};
    float phase = 0;
    void PhysicsStep() override {
        phase += 0.05f;
        GetTransform().SetPosition(home + 0.3f * ca::Vec3(std::cos(phase), 0, std::sin(phase)));
    }
};

struct Battle {
    ca::Engine e;
    std::vector<ca::Ref<ca::WeaponController>> weapons[2];
    std::vector<ca::Ref<ca::Object>> members[2];
    ca::Ref<ca::BulletPool> pool;
    int started = 0;

    // Loads the shipped bullet pool and rifle templates through a scene of two objects.
    Battle() {
        e.dataDir = CA_DATA_DIR;
        ca::RegisterGameClasses(e.classes);
        auto path = std::filesystem::temp_directory_path() /
                    ("combat_bench_" + std::to_string(getpid()) + ".json");
        std::ofstream(path) << R"({"objects": [{"template": "BulletPool"},
            {"id": "pickup", "template": "Weapon2", "position": [0, 0.2, 0]}]})";
        std::string error = e.LoadSceneFile(path.string(), "CombatBench");
        std::filesystem::remove(path);
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        pool = e.scene().FindFirst<ca::BulletPool>();
        ca::Ref<ca::Object> pickup = e.scene().FindWithTag("Weapon");
        const char* teams[2] = {"Player", "Bot1"};
        for (int c = 0; c < 2; ++c) {
            float side = c == 0 ? -1.0f : 1.0f;
            for (int i = 0; i < kPerCrowd; ++i) {
                ca::Ref<ca::Object> man = e.scene().Create("Man");
                man->tag = "Neutral";
                ca::Vec3 at((i % 20 - 9.5f) * 0.6f, 0, side * (3.5f + (i / 20) * 0.6f));
                man->transform.SetPosition(at);
                auto& volume = man->Add<ca::Collider>();
                volume.shape = "capsule";
                volume.isTrigger = true;
                volume.radius = 0.3f;
                volume.height = 1.8f;
                auto& sway = man->Add<Sway>();
                sway.home = at;
                sway.phase = 0.1f * i;
                ca::Ref<ca::Object> gun = e.scene().CloneAsChild(pickup, man);
                ca::Ref<ca::WeaponController> w = gun->Get<ca::WeaponController>();
                w->Equip(teams[c]);
                weapons[c].push_back(w);
                members[c].push_back(man);
            }
        }
        e.scene().Destroy(pickup);
        e.Frame(kFrame);
    }

    // One frame; while the crowds open fire, one more member of each is started.
    void Step() {
        if (started < kPerCrowd) {
            for (int c = 0; c < 2; ++c) {
                const auto& enemies = members[1 - c];
                int target = e.random.Range(0, kPerCrowd);
                int fallback = e.random.Range(0, kPerCrowd);
                weapons[c][started]->StartShooting(enemies[target], enemies[fallback]);
            }
            ++started;
        }
        e.Frame(kFrame);
    }
};

void BM_CombatStep(benchmark::State& state) {
    Battle b;
    for (int i = 0; i < 10 * kFramesPerSecond; ++i) b.Step();  // everyone firing, pool grown
    for (auto _ : state) b.Step();
    state.counters["pool"] = static_cast<double>(b.pool->Bullets().size());
}
BENCHMARK(BM_CombatStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // The headline run: 60 game seconds of fire.
    Battle b;
    const int total = 60 * kFramesPerSecond;
    const int grown = 10 * kFramesPerSecond;  // everyone has fired for 6 seconds by then
    long allocationsBefore = 0;
    size_t poolWhenGrown = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < total; ++i) {
        if (i == grown) {
            allocationsBefore = HeapAllocations();
            poolWhenGrown = b.pool->Bullets().size();
        }
        b.Step();
    }
    auto t1 = std::chrono::steady_clock::now();
    double stepUs = std::chrono::duration<double, std::micro>(t1 - t0).count() / total;
    double allocPerStep = double(HeapAllocations() - allocationsBefore) / (total - grown);
    int inFlight = 0;
    for (const auto& bullet : b.pool->Bullets()) inFlight += bullet->ActiveSelf() ? 1 : 0;

    std::printf("shooters: %d\n", 2 * kPerCrowd);
    std::printf("bullets_in_flight_at_end: %d\n", inFlight);
    std::printf("pool_growth_after_10s: %zu\n", b.pool->Bullets().size() - poolWhenGrown);
    std::printf("step_us: %.2f\n", stepUs);
    std::printf("pool_size: %zu\n", b.pool->Bullets().size());
    std::printf("alloc_per_step: %.3f\n", allocPerStep);
    return 0;
}
