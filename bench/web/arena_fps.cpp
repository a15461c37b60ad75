// The full arena of 400 stickmen drawn in the browser, for bench/web_full_arena_fps.mjs:
// WebGL2 on the page's canvas at its CSS size times the device pixel ratio, one game frame
// of 1/60 s and one drawing per animation frame. After kWarmFrames frames it times
// kMeasuredFrames more and leaves the result in window.arenaFps: the median and mean frame
// rate, and what the renderer drew. Web build only.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "FullArena.h"
#include "platform/render/gl/GLRenderer.h"

// clang-format off
EM_JS(void, ca_publish_fps, (double medianMs, double meanMs, int frames, int drawCalls,
                             double instances, int uiQuads, double stickmen, int width,
                             int height, double gameMs, double buildMs, double renderMs), {
    window.arenaFps = {
        medianFps: 1000 / medianMs, meanFps: 1000 / meanMs, frames: frames,
        drawCalls: drawCalls, instances: instances, uiQuads: uiQuads, stickmen: stickmen,
        width: width, height: height, gameMs: gameMs, buildMs: buildMs, renderMs: renderMs
    };
});
// The page's query, from bench/web_full_arena_fps.mjs: `skip`, renderer layers left out
// (GLRenderer::Layer bits), and `scale`, the drawing's resolution against the canvas's.
EM_JS(int, ca_query_skip, (), {
    return Number(new URLSearchParams(location.search).get("skip") || 0);
});
EM_JS(double, ca_query_scale, (), {
    return Number(new URLSearchParams(location.search).get("scale") || 1);
});
EM_JS(void, ca_publish_warm, (), { window.arenaWarm = true; });
EM_JS(void, ca_publish_failure, (const char* why), {
    window.arenaFps = { error: UTF8ToString(why) };
});
// clang-format on

namespace {

constexpr int kWarmFrames = 60;
constexpr int kMeasuredFrames = 300;

struct Run {
    std::unique_ptr<ca::bench::FullArena> arena;
    ca::GLRenderer renderer;
    std::vector<double> frameMs;
    // Summed over the measured frames: the whole game frame, and of it the renderer's
    // gathering of lists and all of its Render call.
    double gameMs = 0, buildMs = 0, renderMs = 0;
    double last = 0;
    int width = 0, height = 0;
    bool done = false;
};
Run* run = nullptr;

void Publish() {
    std::vector<double> ms(run->frameMs.begin() + kWarmFrames, run->frameMs.end());
    double sum = 0;
    for (double m : ms) sum += m;
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const ca::RenderStats& s = run->renderer.Stats();
    const double n = double(ms.size());
    const ca::RenderList& l = run->renderer.List();
    size_t solid = 0, seeThrough = 0;
    for (const auto& v : l.solid) solid += v.size();
    for (const auto& v : l.seeThrough) seeThrough += v.size();
    std::printf(
        "drew: %zu solid, %zu see-through, %zu + %zu stickmen (full, low), %zu shadows, "
        "%zu additive and %zu blended particles\n",
        solid, seeThrough, l.stickmen[0].size(), l.stickmen[1].size(), l.shadows.size(),
        l.additiveParticles.size(), l.blendedParticles.size());
    ca_publish_fps(median, sum / n, int(ms.size()), s.drawCalls, double(s.instances), s.uiQuads,
                   double(run->arena->Stickmen()), run->width, run->height, run->gameMs / n,
                   run->buildMs / n, run->renderMs / n);
}

void Tick() {
    if (run->done) return;
    const double now = emscripten_get_now();
    if (run->last > 0) run->frameMs.push_back(now - run->last);
    run->last = now;
    run->arena->e.Frame(ca::bench::kFrame);
    if (run->frameMs.size() > size_t(kWarmFrames)) {
        const ca::RenderStats& s = run->renderer.Stats();
        run->gameMs += emscripten_get_now() - now;
        run->buildMs += s.buildSeconds * 1000;
        run->renderMs += s.cpuSeconds * 1000;
    }
    if (run->frameMs.size() == size_t(kWarmFrames)) ca_publish_warm();
    if (run->frameMs.size() == size_t(kWarmFrames + kMeasuredFrames)) {
        run->done = true;
        Publish();
    }
}

}  // namespace

int main() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;  // as the game's page at a pixel ratio of 1.5 and more
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context("#canvas", &attrs);
    if (gl <= 0) {
        ca_publish_failure("no WebGL2 context");
        return 1;
    }
    emscripten_webgl_make_context_current(gl);
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), 2.0);
    run = new Run;
    const double scale = std::clamp(ca_query_scale(), 0.25, 1.0);
    run->width = std::max(1, int(std::lround(cssW * ratio * scale)));
    run->height = std::max(1, int(std::lround(cssH * ratio * scale)));
    emscripten_set_canvas_element_size("#canvas", run->width, run->height);

    run->arena = std::make_unique<ca::bench::FullArena>(1);
    ca::Engine& e = run->arena->e;
    e.screenWidth = run->width;
    e.screenHeight = run->height;
    if (std::string error = run->renderer.Init(CA_FONT_FILE); !error.empty()) {
        ca_publish_failure(error.c_str());
        return 1;
    }
    run->renderer.drawnLayers = ca::GLRenderer::kAllLayers & ~unsigned(ca_query_skip());
    e.onRender = [] { run->renderer.Render(run->arena->e, run->width, run->height); };
    emscripten_set_main_loop(Tick, 0, false);
    return 0;
}
