// Render submission: the CPU time of one frame's Render call (building the instance lists
// and the HUD, uploading them and issuing the GL calls, without waiting for the GPU), and
// its draw calls, offscreen at 1280 x 720 on whatever GLES 3 the machine has (Mesa's
// llvmpipe here). Two scenes: an arena with its floor, walls and HUD and no crowd, and the
// same arena with 400 running stickmen and 100 bullets in flight. The draw calls of the two
// should be equal or nearly: they grow with the kinds of things drawn, not with their number.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/Engine.h"
#include "platform/animation/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/GLRenderer.h"
#include "platform/render/gl/OffscreenContext.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

#include "AllocationCounter.h"

namespace {

using namespace ca;

// Builds a synthetic arena, draws it offscreen and reports what the renderer's own statistics say
// about each Render call. The registered benchmarks run first, then a fixed number of frames per
// scene gives the printed figures; both paths use one scene builder and one shared context and
// renderer, but a new engine per run. Each frame goes in the same order: advance the engine,
// render, read the statistics, then wait for GL to finish, so that one frame's queued work does
// not spill into the next.
constexpr int kWidth = 1280, kHeight = 720;
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The material is a component on a template object, and the returned reference is shared by the
// meshes that use it: in the full scene 100 stickmen point at each team's material.
Ref<Material> MakeMaterial(Engine& e, const char* name, Color c, float grid = 0) {
    Ref<Object> t = e.scene().CreateTemplate(name);
    auto& m = t->Add<Material>();
    m.color = c;
    m.grid = grid;
    return t->Get<Material>();
}

Ref<Object> MeshObject(Engine& e, const char* mesh, Vec3 at, Vec3 size, Ref<Material> m) {
    Ref<Object> o = e.scene().Create(mesh);
    o->transform.SetPosition(at);
    auto& r = o->Add<MeshRenderer>();
    r.mesh = mesh;
    r.size = size;
    r.material = m;
    return o;
}

Ref<Object> Label(Engine& e, Ref<Object> parent, Vec2 anchor, Vec2 at, Vec2 size, const char* text,
                  Color panel) {
    Ref<Object> o = e.scene().Create("label", parent);
    auto& el = o->Add<UIElement>();
    el.anchor = anchor;
    el.anchoredPosition = at;
    el.size = size;
    // A panel colour with zero alpha adds no image component, so such a label is text alone.
    if (panel.w > 0) {
        auto& img = o->Add<UIImage>();
        img.color = panel;
    }
    o->Add<UIText>().text = text;
    return o;
}

// The arena as the game shows it: camera, floor, walls and HUD; then the crowd.
void BuildArena(Engine& e, int stickmen, int bullets) {
    Ref<Object> cam = e.scene().Create("camera");
    cam->tag = "MainCamera";
    cam->transform.SetPosition(Vec3(0, 22, -20));
    cam->transform.SetEuler(Vec3(50, 0, 0));
    cam->Add<Camera>();
    Ref<Material> floor = MakeMaterial(e, "floor", Color(0.8f, 0.86f, 0.9f, 1), 2);
    Ref<Material> wall = MakeMaterial(e, "wall", Color(0.95f, 0.62f, 0.3f, 1));
    const Color team[4] = {{0.2f, 0.52f, 0.98f, 1},
                           {0.95f, 0.26f, 0.26f, 1},
                           {1, 0.8f, 0.15f, 1},
                           {0.25f, 0.8f, 0.35f, 1}};
    Ref<Material> crowd[4];
    for (int i = 0; i < 4; ++i) crowd[i] = MakeMaterial(e, "crowd", team[i]);
    Ref<Material> bullet = MakeMaterial(e, "bullet", Color(1, 0.9f, 0.3f, 1));
    MeshObject(e, "plane", Vec3(0), Vec3(32, 1, 32), floor);
    // The walls are half a unit thick and centred 15.25 out, so they span 15 to 15.5 and stay
    // inside the floor's edge at 16. Their length of 31 closes the corners.
    MeshObject(e, "box", Vec3(0, 0.5f, 15.25f), Vec3(31, 1, 0.5f), wall);
    MeshObject(e, "box", Vec3(-15.25f, 0.5f, 0), Vec3(0.5f, 1, 31), wall);
    MeshObject(e, "box", Vec3(15.25f, 0.5f, 0), Vec3(0.5f, 1, 31), wall);
    MeshObject(e, "box", Vec3(0, 0.5f, -15.25f), Vec3(31, 1, 0.5f), wall);

    Ref<Object> hud = e.scene().Create("hud");
    Ref<Object> board = Label(e, hud, Vec2(0, 1), Vec2(130, -110), Vec2(230, 200), "",
                              Color(0.1f, 0.12f, 0.2f, 0.55f));
    const char* rows[4] = {"1  You  100", "2  Red  100", "3  Yellow  100", "4  Green  100"};
    // Rows are 40 high and step down by 46, which leaves a gap of 6: offsets -32, -78, -124 and
    // -170.
    for (int i = 0; i < 4; ++i)
        Label(e, board, Vec2(0.5f, 1), Vec2(0, -32 - 46.0f * float(i)), Vec2(206, 40), rows[i],
              team[i]);
    Label(e, hud, Vec2(0.5f, 1), Vec2(0, -70), Vec2(400, 60), "Last kill!", Color(0));

    for (int i = 0; i < stickmen; ++i) {
        int t = i % 4;
        // Twenty to a row, 1.4 apart; i / 20 is an integer division that picks the row. Stickman
        // 45 is column 5, row 2, at x = -7, z = -11.2. 400 fill a square from -14 to 12.6, while a
        // 22nd row would land at 15.4, inside the wall.
        Vec3 at(float(i % 20) * 1.4f - 14, 0, float(i / 20) * 1.4f - 14);
        Ref<Object> man = MeshObject(e, "stickman", at, Vec3(1), crowd[t]);
        Animator& animator = man->Add<Animator>();
        animator.armPoses = {"Pistol", "Ak"};
        // Each figure gets exactly one flag by team, so 400 stickmen split into 100 with
        // IsRunning, 100 with Pistol and 200 with Ak.
        animator.SetBool(t == 0 ? "IsRunning" : t == 1 ? "Pistol" : "Ak", true);
    }
    for (int i = 0; i < bullets; ++i)
        MeshObject(e, "sphere", Vec3(float(i % 10) * 2.5f - 12, 0.8f, float(i / 10) * 2.5f - 12),
                   Vec3(0.22f), bullet);
    // One count label per leader, over the crowd.
    if (stickmen > 0)
        for (int t = 0; t < 4; ++t) {
            // These labels hang under no parent and are placed by their transform, at x = -9, -3,
            // 3 and 9.
            Ref<Object> l = Label(e, {}, Vec2(0), Vec2(0), Vec2(70, 44), "100", team[t]);
            l->Get<UIElement>()->worldSpace = true;
            l->transform.SetPosition(Vec3(float(t) * 6 - 9, 2.2f, 0));
        }
}

struct Rig {
    // Declared before the renderer so that it is destroyed after it: members go in reverse order.
    OffscreenContext context;
    GLRenderer renderer;
    bool ok = false;
    Rig() {
        std::string e = context.Create(kWidth, kHeight);
        // The renderer is initialised only once the context exists; the one string carries
        // whichever step failed.
        if (e.empty()) e = renderer.Init(kFont);
        ok = e.empty();
        if (!ok) std::fprintf(stderr, "render_bench: %s\n", e.c_str());
    }
};
Rig& SharedRig() {
    // Built on the first call and kept until exit, so a failed set-up is reported once and later
    // callers see the same ok flag.
    static Rig rig;
    return rig;
}

void RenderScene(benchmark::State& state, int stickmen, int bullets) {
    Rig& rig = SharedRig();
    if (!rig.ok) {
        state.SkipWithError("no GLES 3 context");
        return;
    }
    Engine e;
    BuildArena(e, stickmen, bullets);
    e.Frame(1.0 / 60);
    double gpuTotal = 0;
    for (auto _ : state) {
        e.Frame(1.0 / 60);  // poses move on; not part of the measured time
        rig.renderer.Render(e, kWidth, kHeight);
        // Manual timing makes this value the iteration's whole time, which keeps the engine frame
        // and the GPU wait out of the result.
        state.SetIterationTime(rig.renderer.Stats().cpuSeconds);
        auto t0 = std::chrono::steady_clock::now();
        glFinish();
        gpuTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["draw_calls"] = rig.renderer.Stats().drawCalls;
    state.counters["instances"] = double(rig.renderer.Stats().instances);
    // A plain counter is not averaged by the library, hence the division here. The two counters
    // above hold the last frame's values.
    state.counters["gpu_wait_ms"] = benchmark::Counter(gpuTotal * 1e3 / double(state.iterations()));
}

void BM_RenderEmptyArena(benchmark::State& state) {
    RenderScene(state, 0, 0);
}
void BM_RenderCrowd400Bullets100(benchmark::State& state) {
    RenderScene(state, 400, 100);
}
BENCHMARK(BM_RenderEmptyArena)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderCrowd400Bullets100)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Headline figures: mean submission time, allocations and draw calls over steady frames.
struct Figures {
    double cpuMicros = 0;
    double buildMicros = 0;
    double allocsPerFrame = 0;
    int drawCalls = 0;
};
Figures Measure(int stickmen, int bullets) {
    Figures f;
    Rig& rig = SharedRig();
    // Without a context the figures stay zero; the exit status of main tells this apart from a
    // real result.
    if (!rig.ok) return f;
    Engine e;
    BuildArena(e, stickmen, bullets);
    // Warm-up frames, so that first-use costs stay out of the means.
    for (int i = 0; i < 30; ++i) {
        e.Frame(1.0 / 60);
        rig.renderer.Render(e, kWidth, kHeight);
        glFinish();
    }
    const int frames = 200;
    double cpu = 0, build = 0;
    long allocs = 0;
    for (int i = 0; i < frames; ++i) {
        e.Frame(1.0 / 60);
        // Read after the engine's frame, so that only allocations made during Render are counted.
        long before = HeapAllocations();
        rig.renderer.Render(e, kWidth, kHeight);
        allocs += HeapAllocations() - before;
        cpu += rig.renderer.Stats().cpuSeconds;
        build += rig.renderer.Stats().buildSeconds;
        glFinish();
    }
    // Summed seconds to mean microseconds: 0.05 s over 200 frames is 250.
    f.cpuMicros = cpu * 1e6 / frames;
    f.buildMicros = build * 1e6 / frames;
    f.allocsPerFrame = double(allocs) / frames;
    f.drawCalls = rig.renderer.Stats().drawCalls;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Figures empty = Measure(0, 0);
    // A tenth of the full crowd, yet with all four teams, all three flags, bullets and count
    // labels. Its draw calls against the full scene's show the effect of number alone, which the
    // empty arena cannot, as it lacks those kinds.
    Figures small = Measure(40, 10);
    Figures full = Measure(400, 100);
    std::printf("render_lists_us_empty: %.1f\n", empty.buildMicros);
    std::printf("render_lists_us_full: %.1f\n", full.buildMicros);
    std::printf("render_cpu_us_empty: %.1f\n", empty.cpuMicros);
    std::printf("render_cpu_us_full: %.1f\n", full.cpuMicros);
    std::printf("render_alloc_per_frame_full: %.3f\n", full.allocsPerFrame);
    std::printf("draw_calls_crowd40_bullets10: %d\n", small.drawCalls);
    std::printf("draw_calls_empty: %d\n", empty.drawCalls);
    std::printf("draw_calls_full: %d\n", full.drawCalls);
    return SharedRig().ok ? 0 : 1;
}
