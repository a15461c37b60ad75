// The cost of one frame with many objects each carrying one behaviour, and the heap
// allocations a steady-state frame makes (the goal is none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/Engine.h"
#include "platform/time/Routine.h"

#include "AllocationCounter.h"

namespace {

struct Spinner : ca::BehaviourOf<Spinner> {
    static constexpr const char* kClass = "Spinner";
    float angle = 0;
    void Frame() override {
        angle += 1;
        GetTransform().SetLocalEuler(ca::Vec3(0, angle, 0));
    }
    void PhysicsStep() override { GetTransform().SetLocalPosition(GetTransform().LocalPosition() + ca::Vec3(0, 0, 0.01f)); }
};

// Starts a short timed routine every frame, as recruits, popups and shots do in play.
struct Pulser : ca::BehaviourOf<Pulser> {
    static constexpr const char* kClass = "Pulser";
    int pulses = 0;
    void Frame() override { Pulse(); }
    ca::Routine Pulse() {
        co_await ca::NextFrame();
        ++pulses;
    }
};

void MakeObjects(ca::Engine& e, int n) {
    for (int i = 0; i < n; ++i) {
        auto o = e.scene().Create("o");
        o->Add<Spinner>();
        if (i % 10 == 0) o->Add<Pulser>();
    }
}

void BM_Frame10k(benchmark::State& state) {
    ca::Engine e;
    MakeObjects(e, 10000);
    e.Frame(1.0 / 60);
    for (auto _ : state) e.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Frame10k)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    ca::Engine e;
    MakeObjects(e, 10000);
    for (int i = 0; i < 10; ++i) e.Frame(1.0 / 60);
    long before = HeapAllocations();
    const int frames = 600;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) e.Frame(1.0 / 60);
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    double perFrame = double(HeapAllocations() - before) / frames;
    std::printf("frame_us_10000_objects: %.1f\n", us / frames);
    std::printf("alloc_per_frame: %.3f\n", perFrame);
    return 0;
}
