#pragma once
// The browser front end: owns the engine for the page's lifetime, feeds it the browser's
// input, canvas size and frame times, and runs one Engine::Frame per animation frame
// through emscripten's main loop (no blocking loop, no threads). Web build only.
//
// The drawing buffer is the canvas's CSS box times the device pixel ratio (at most
// kMaxPixelRatio), so the HUD, which scales with the buffer's short side, keeps the same
// share of the screen on every phone. Pointer positions reach the engine's input in
// drawing-buffer pixels with the origin at the bottom left of the canvas, the same screen
// space the camera projects to; a press on a UI button goes to the button instead.
#include <emscripten/html5.h>

#include <string>

#include "app/web/DebugState.h"
#include "app/web/LaunchOptions.h"
#include "app/web/PointerRouter.h"
#include "platform/Engine.h"
#include "platform/render/gl/GLRenderer.h"

namespace ca {

class WebApp {
public:
    // The canvas element's CSS selector; the page shell gives its canvas this id.
    static constexpr const char* kCanvas = "#canvas";
    static constexpr const char* kButton = "#fullscreen";  // the page's fullscreen button
    // Above 2 device pixels per CSS pixel a phone's GPU pays for detail nobody sees.
    static constexpr double kMaxPixelRatio = 2.0;

    // Creates the GL context, registers the browser callbacks, loads the scene the page's
    // address asks for (or the first of the build list) and starts the main loop.
    // Returns false when the browser gives no WebGL2 context.
    bool Start(const std::string& dataDir, const std::string& query);

    DebugState& debug() { return debug_; }
    Engine& engine() { return engine_; }

private:
    static void Tick(void* self);
    void RunFrame();
    void FitCanvas();
    void RenderFrame();
    void InitRenderer();
    void LoadFirstScene(const LaunchOptions& options);
    void StartSound();
    Vec2 ToScreen(double cssX, double cssY) const;

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self);
    static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
    static EM_BOOL OnBlur(int type, const EmscriptenFocusEvent* e, void* self);
    static EM_BOOL OnContext(int type, const void* reserved, void* self);

    Engine engine_;
    DebugState debug_{engine_};
    GLRenderer renderer_;
    PointerRouter pointers_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl_ = 0;
    bool contextLost_ = false;
    bool rendererReady_ = false;
    bool antialias_ = false;
    std::string renderError_;  // why the renderer could not start, or why it draws no text
    int contextRestores_ = 0;
    bool paused_ = false;
    double lastTime_ = 0;  // ms, performance.now()
    double cssWidth_ = 0;  // the canvas's CSS box, for pointer scaling
    double cssHeight_ = 0;
    double canvasLeft_ = 0;  // its place in the viewport, for mouse events on the window
    double canvasTop_ = 0;
    double pixelRatio_ = 1;
    uint64_t seed_ = 0;
    std::string loadError_;
    std::vector<std::string> notes_;
};

}  // namespace ca
