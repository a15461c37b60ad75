// Sections: page hooks (JavaScript) | start-up | the frame | canvas size | rendering |
// input callbacks | visibility and context.
#include "app/web/WebApp.h"

#include <GLES3/gl3.h>
#include <emscripten.h>

#include <cmath>
#include <cstdio>

#include "app/GameClasses.h"
#include "campaign/Campaign.h"
#include "campaign/CampaignScenes.h"
#include "campaign/LevelFlow.h"
#include "campaign/StartRouter.h"
#include "platform/audio/openal/OpenAlOutput.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/LocalStorageSettings.h"
#include "platform/ui/UIElement.h"

// ---- Page hooks -------------------------------------------------------------------------

// Tells the page shell that a frame is on the canvas, so it can take the loading indicator
// away. The page sets Module.onFirstFrame; without it this does nothing.
// clang-format off
EM_JS(void, ca_page_first_frame, (), {
    if (typeof Module.onFirstFrame === "function") Module.onFirstFrame();
});
// clang-format on

// Tells the page shell why the game cannot start (Module.onStartFailed).
// clang-format off
EM_JS(void, ca_page_start_failed, (const char* why), {
    if (typeof Module.onStartFailed === "function") Module.onStartFailed(UTF8ToString(why));
});
// clang-format on

// An element's box in the viewport (the canvas, the fullscreen button): left, top, width,
// height in CSS pixels; zeros when the page has no such element.
// clang-format off
EM_JS(void, ca_canvas_box, (const char* selector, double* out), {
    const canvas = document.querySelector(UTF8ToString(selector));
    const r = canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0, width: 0, height: 0 };
    HEAPF64[(out >> 3) + 0] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
});
// clang-format on

// A buzz of `ms` milliseconds where the browser can (phones; not iPhone Safari).
// clang-format off
EM_JS(void, ca_page_vibrate, (int ms), {
    if (typeof navigator.vibrate === "function") navigator.vibrate(ms);
});
// clang-format on

// 53 random bits from the browser's generator, for a run whose address names no seed.
// clang-format off
EM_JS(double, ca_random_seed, (), {
    const words = new Uint32Array(2);
    crypto.getRandomValues(words);
    return (words[0] & 0x1fffff) * 4294967296 + words[1];
});
// clang-format on

namespace ca {

// ---- Start-up ---------------------------------------------------------------------------

bool WebApp::Start(const std::string& dataDir, const std::string& query) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;  // WebGL2 = OpenGL ES 3.0, the renderer's one dialect
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    // Multisampling smooths edges where a pixel is big enough to see them. From 1.5 device
    // pixels per CSS pixel on (every phone) the edges are fine without it, and it would
    // multiply the cost of every covered pixel: on a software GPU it halves the frame rate.
    antialias_ = emscripten_get_device_pixel_ratio() < 1.5;
    attrs.antialias = antialias_ ? EM_TRUE : EM_FALSE;
    gl_ = emscripten_webgl_create_context(kCanvas, &attrs);
    if (gl_ <= 0) {
        std::fprintf(stderr, "crowd-arena: this browser gives no WebGL2 context\n");
        ca_page_start_failed("This browser cannot show the game: it needs WebGL2.");
        return false;
    }
    emscripten_webgl_make_context_current(gl_);

    engine_.dataDir = dataDir;
    engine_.SetSettings(std::make_unique<LocalStorageSettings>());
    RegisterGameClasses(engine_.classes);
    if (std::string e = CampaignScenes::Install(engine_); !e.empty()) notes_.push_back(e);

    if (std::string e = engine_.LoadBuildList(); !e.empty()) notes_.push_back(e);
    StartSound();
    LaunchOptions options = LaunchOptions::Parse(query, engine_.buildList);
    notes_.insert(notes_.end(), options.notes.begin(), options.notes.end());
    seed_ = options.seed ? *options.seed : static_cast<uint64_t>(ca_random_seed());
    engine_.random.Seed(seed_);

    FitCanvas();
    InitRenderer();
    engine_.onRender = [this] { RenderFrame(); };
    LoadFirstScene(options);
    for (const std::string& note : notes_) std::fprintf(stderr, "crowd-arena: %s\n", note.c_str());

    debug_.Add("seed", [this] { return Json(std::to_string(seed_)); });
    debug_.Add("pixelRatio", [this] { return Json(pixelRatio_); });
    debug_.Add("loadError", [this] { return Json(loadError_); });
    debug_.Add("notes", [this] { return Json(notes_); });
    debug_.Add("paused", [this] { return Json(paused_); });
    // A campaign level's screens and the stored options, for the page's tests.
    debug_.Add("flow", [this] {
        Ref<LevelFlow> flow = engine_.scene().FindFirst<LevelFlow>();
        if (!flow) return Json(nullptr);
        static const char* const kStages[] = {"card", "playing", "paused", "ended", "results"};
        return Json{{"stage", kStages[flow->GetStage()]},
                    {"level", flow->level},
                    {"placement", flow->Placement()}};
    });
    debug_.Add("options", [this] {
        Json o = Json::object();
        for (const char* key : {"MuteSound", "MuteMusic", "NoVibration", "ShowFps"})
            o[key] = engine_.settings().GetInt(key);
        return o;
    });
    // What the last frame drew: the test of "does the arena draw" and of draw-call growth.
    debug_.Add("render", [this] {
        const RenderStats& s = renderer_.Stats();
        Color sky{0.55f, 0.78f, 0.95f, 1};
        if (Ref<Camera> camera = Camera::Main(engine_.scene())) sky = camera->background;
        return Json{
            {"ready", rendererReady_},      {"error", renderError_},
            {"contextLost", contextLost_},  {"antialias", antialias_},
            {"restores", contextRestores_}, {"drawCalls", s.drawCalls},
            {"instances", s.instances},     {"uiQuads", s.uiQuads},
            {"cpuMs", s.cpuSeconds * 1000}, {"background", Json::array({sky.x, sky.y, sky.z})}};
    });
    debug_.Add("uiScale", [this] { return Json(UIElement::Scale(engine_)); });
    // Where the camera frames the player's leader: its feet on the screen and how tall it
    // stands there, drawing-buffer pixels.
    debug_.Add("framing", [this] {
        Ref<Object> player = engine_.scene().FindWithTag("Player");
        Ref<Camera> camera = Camera::Main(engine_.scene());
        if (!player || !camera) return Json(nullptr);
        const MeshRenderer* mesh = player->GetRaw<MeshRenderer>();
        Vec3 feet = player->transform.Position();
        float tall = mesh ? mesh->WorldBounds().Extents().y * 2 : 0;
        Vec3 a = camera->WorldToScreenPoint(feet);
        Vec3 b = camera->WorldToScreenPoint(feet + Vec3(0, tall, 0));
        return Json{{"player", Json::array({a.x, a.y})}, {"height", glm::length(Vec2(b - a))}};
    });
    // The sound: the output and its device's state ("suspended" until the first tap or key
    // press), the music playing, and the sounds played so far by kind.
    debug_.Add("audio", [this] {
        const Audio& audio = engine_.audio;
        Json sounds = Json::object();
        for (size_t i = 0; i < audio.Bank().Sounds().size() && i < audio.Counts().size(); ++i)
            sounds[audio.Bank().Sounds()[i].name] = audio.Counts()[i];
        const AudioOutput* out = audio.Output();
        int music = audio.Music();
        return Json{{"output", out ? out->Kind() : "none"},
                    {"state", out ? out->State() : "none"},
                    {"music", music >= 0 ? Json(audio.Bank().Music()[size_t(music)].name) : Json()},
                    {"voices", audio.mixer().Voices()},
                    {"sounds", sounds}};
    });
    debug_.Add("haptics", [this] {
        return Json{{"requests", engine_.haptics.Requests()},
                    {"lastMs", engine_.haptics.LastMilliseconds()}};
    });
    // Every text of the last frame where it stood (drawing-buffer pixels, bottom left
    // origin), its size, and whether it was drawn; and the areas labels keep clear.
    debug_.Add("hud", [this] {
        auto box = [](const ScreenBox& b) {
            return Json::array({b.min.x, b.min.y, b.max.x, b.max.y});
        };
        Json labels = Json::array();
        for (const UIDrawList::Label& l : renderer_.Hud().Labels())
            labels.push_back(Json{{"text", l.text},
                                  {"px", l.pixelSize},
                                  {"box", box(l.box)},
                                  {"world", l.world},
                                  {"shown", l.shown}});
        Json clear = Json::array();
        for (const ScreenBox& b : renderer_.Hud().keepClear) clear.push_back(box(b));
        return Json{{"labels", labels}, {"keepClear", clear}};
    });
    debug_.Add("storage", [this] {
        auto* s = dynamic_cast<LocalStorageSettings*>(&engine_.settings());
        return Json(s && s->Available());
    });

    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
    // Moves and the release are taken from the whole window, so a drag that leaves the
    // canvas still follows and still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnBlur);
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_TRUE, OnContext);
    emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_TRUE, OnContext);

    lastTime_ = emscripten_get_now();
    // 0 fps: the browser's animation frames set the pace; main returns and the loop goes on.
    emscripten_set_main_loop_arg(Tick, this, 0, EM_FALSE);
    // A page opened in a background tab starts paused, like one hidden later.
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
        OnVisibility(EMSCRIPTEN_EVENT_VISIBILITYCHANGE, &visibility, this);
    return true;
}

// The sound bank and the page's audio (emscripten's OpenAL on Web Audio), and vibration.
// Browsers start a page's audio suspended: the first tap or key press wakes it (Wake).
void WebApp::StartSound() {
    const std::string bank = engine_.dataDir + "/sounds.json";
    if (std::string e = engine_.audio.LoadBank(bank); !e.empty()) notes_.push_back(e);
    auto output = std::make_unique<OpenAlOutput>();
    std::string error;
    if (output->Open(error)) {
        engine_.audio.SetOutput(std::move(output));
    } else {
        notes_.push_back("playing silent: " + error);
    }
    engine_.haptics.device = [](int ms) { ca_page_vibrate(ms); };
}

// The scene the address asks for, else the first of the build list. A scene that is
// missing or broken leaves the empty scene running, and the reason in the debug state.
void WebApp::LoadFirstScene(const LaunchOptions& options) {
    std::string scene = options.scene;
    if (scene.empty() && options.level > 0) {
        if (CampaignScenes::Data().Level(options.level))
            scene = Campaign::SceneName(options.level);
        else
            notes_.push_back("there is no campaign level " + std::to_string(options.level));
    }
    // Where the scene at build index 0 sends the player: the tutorial, or the level reached.
    if (scene.empty() && !CampaignScenes::Data().levels.empty())
        scene = StartRouter::FirstScene(engine_.settings(), CampaignScenes::Data());
    if (scene.empty() && !engine_.buildList.empty()) scene = engine_.buildList.front();
    if (scene.empty()) {
        loadError_ = "the build list names no scene";
        return;
    }
    loadError_ = engine_.LoadSceneNow(scene);
    if (!loadError_.empty()) notes_.push_back("running an empty scene: " + loadError_);
}

// ---- The frame --------------------------------------------------------------------------

void WebApp::Tick(void* self) {
    static_cast<WebApp*>(self)->RunFrame();
}

void WebApp::RunFrame() {
    double now = emscripten_get_now();
    double dt = (now - lastTime_) / 1000.0;  // the engine clamps long gaps itself
    lastTime_ = now;
    if (dt < 0) dt = 0;
    FitCanvas();
    bool first = engine_.clock.FrameCount() == 0;
    engine_.Frame(dt);
    if (first) ca_page_first_frame();
}

// ---- Canvas size ------------------------------------------------------------------------

// The drawing buffer follows the canvas's CSS box times the device pixel ratio. Checked
// every frame: that one check covers window resizes, rotation, zoom and fullscreen alike.
void WebApp::FitCanvas() {
    double box[4];
    ca_canvas_box(kCanvas, box);
    canvasLeft_ = box[0];
    canvasTop_ = box[1];
    cssWidth_ = box[2];
    cssHeight_ = box[3];
    pixelRatio_ = std::fmin(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
    int w = std::max(1, static_cast<int>(std::lround(cssWidth_ * pixelRatio_)));
    int h = std::max(1, static_cast<int>(std::lround(cssHeight_ * pixelRatio_)));
    // Compared with the canvas itself, not with the engine's screen: the engine starts at a
    // size of its own, which a canvas of just that size would otherwise never be given.
    int bufferW = 0, bufferH = 0;
    emscripten_get_canvas_element_size(kCanvas, &bufferW, &bufferH);
    if (w != bufferW || h != bufferH) emscripten_set_canvas_element_size(kCanvas, w, h);
    engine_.screenWidth = w;
    engine_.screenHeight = h;
    // World labels keep out from under the page's fullscreen button.
    double button[4];
    ca_canvas_box(kButton, button);
    std::vector<ScreenBox>& clear = renderer_.Hud().keepClear;
    if (button[2] > 0 && button[3] > 0) {
        Vec2 a = ToScreen(button[0] - canvasLeft_, button[1] - canvasTop_);
        Vec2 b = ToScreen(button[0] + button[2] - canvasLeft_, button[1] + button[3] - canvasTop_);
        clear.assign(1, ScreenBox{glm::min(a, b), glm::max(a, b)});
    } else {
        clear.clear();
    }
}

Vec2 WebApp::ToScreen(double cssX, double cssY) const {
    double sx = cssWidth_ > 0 ? engine_.screenWidth / cssWidth_ : 1;
    double sy = cssHeight_ > 0 ? engine_.screenHeight / cssHeight_ : 1;
    // The browser counts from the top left; the game's screen from the bottom left.
    return Vec2(static_cast<float>(cssX * sx),
                static_cast<float>(engine_.screenHeight - cssY * sy));
}

// ---- Rendering --------------------------------------------------------------------------

// Builds the renderer's programs, meshes and font atlas. Called once the context exists
// and again when a lost context comes back, when every earlier GL object is gone. Without
// its font the renderer still draws the world, only no text.
void WebApp::InitRenderer() {
    std::string error = renderer_.Init(CA_FONT_FILE);
    rendererReady_ = error.empty();
    if (!rendererReady_ && renderer_.Init("").empty()) {
        rendererReady_ = true;
        error = "drawing without text: " + error;
    }
    renderError_ = error;
    if (!error.empty()) std::fprintf(stderr, "crowd-arena: renderer: %s\n", error.c_str());
}

// Draws the frame into the canvas's drawing buffer, engine_.screenWidth x screenHeight
// device pixels. Should the renderer not start at all, the canvas still shows the scene's
// sky instead of whatever the browser left in it.
void WebApp::RenderFrame() {
    if (contextLost_) return;
    if (rendererReady_) {
        renderer_.Render(engine_, engine_.screenWidth, engine_.screenHeight);
        return;
    }
    Color sky{0.55f, 0.78f, 0.95f, 1};
    if (Ref<Camera> camera = Camera::Main(engine_.scene())) sky = camera->background;
    glViewport(0, 0, engine_.screenWidth, engine_.screenHeight);
    glClearColor(sky.x, sky.y, sky.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// ---- Input callbacks --------------------------------------------------------------------

// Every finger goes to the input by its id, unless it lands on a button; the input lets
// the primary one drive the pointer. Handled touches keep the browser from scrolling,
// zooming or sending the mouse events it would copy from them.
EM_BOOL WebApp::OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto& app = *static_cast<WebApp*>(self);
    Engine& engine = app.engine_;
    // Browsers let audio start at the end of a tap, not at its start.
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) app.engine_.audio.Wake();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        Vec2 at = app.ToScreen(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
        int64_t finger = t.identifier;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            app.pointers_.TouchDown(engine, finger, at);
        } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            app.pointers_.TouchMove(engine, finger, at);
        } else {
            app.pointers_.TouchUp(engine, finger, at);  // end or cancel
        }
    }
    return EM_TRUE;
}

// The left button drives the pointer as a finger would; a hovering mouse moves it too.
EM_BOOL WebApp::OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto& app = *static_cast<WebApp*>(self);
    Engine& engine = app.engine_;
    Vec2 at = app.ToScreen(static_cast<double>(e->clientX) - app.canvasLeft_,
                           static_cast<double>(e->clientY) - app.canvasTop_);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            app.engine_.audio.Wake();
            if (e->button != 0) return EM_FALSE;
            app.pointers_.MouseDown(engine, at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            app.pointers_.MouseMove(engine, at);
            return EM_FALSE;  // the page may still want its own hover effects
        case EMSCRIPTEN_EVENT_MOUSEUP:
            app.engine_.audio.Wake();
            if (e->button != 0) return EM_FALSE;
            app.pointers_.MouseUp(engine, at);
            return EM_FALSE;
        default:
            return EM_FALSE;
    }
}

// Space, and Escape or P for the game's menu, are the game's keys. Every other key stays
// the browser's (reload, zoom, ...).
EM_BOOL WebApp::OnKey(int, const EmscriptenKeyboardEvent* e, void* self) {
    const std::string_view code = e->code;
    static_cast<WebApp*>(self)->engine_.audio.Wake();  // any key wakes the page's audio
    Input& input = static_cast<WebApp*>(self)->engine_.input;
    if (code == "Escape" || code == "KeyP") {
        if (!e->repeat) input.PressMenuKey();
        return EM_TRUE;
    }
    if (code != "Space") return EM_FALSE;
    if (!e->repeat) input.PressSpace();
    return EM_TRUE;  // no page scroll
}

// ---- Visibility and context -------------------------------------------------------------

// A hidden page runs no frames, and the first frame back measures from the return, so no
// game time passes while nobody watches. A drag in progress ends: its release was unseen.
EM_BOOL WebApp::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto& app = *static_cast<WebApp*>(self);
    if (e->hidden && !app.paused_) {
        app.paused_ = true;
        app.engine_.audio.SetPaused(true);
        app.pointers_.ReleaseAll(app.engine_);
        emscripten_pause_main_loop();
    } else if (!e->hidden && app.paused_) {
        app.paused_ = false;
        app.lastTime_ = emscripten_get_now();
        app.engine_.audio.SetPaused(false);
        emscripten_resume_main_loop();
    }
    return EM_FALSE;
}

// A window that loses focus may never deliver the release of a drag.
EM_BOOL WebApp::OnBlur(int, const EmscriptenFocusEvent*, void* self) {
    auto& app = *static_cast<WebApp*>(self);
    app.pointers_.ReleaseAll(app.engine_);
    return EM_FALSE;
}

// A lost context draws nothing until the browser gives it back; handling the loss (true)
// is what lets the browser restore it. The renderer lets go of its GL objects at the loss
// (on a lost context the deletes do nothing but free the names) and builds them anew on
// the return.
EM_BOOL WebApp::OnContext(int type, const void*, void* self) {
    auto& app = *static_cast<WebApp*>(self);
    if (type == EMSCRIPTEN_EVENT_WEBGLCONTEXTLOST) {
        app.contextLost_ = true;
        app.renderer_.Shutdown();
        app.rendererReady_ = false;
    } else {
        app.contextLost_ = false;
        ++app.contextRestores_;
        emscripten_webgl_make_context_current(app.gl_);
        // The loss itself is still reported once; it must not read as a setup error.
        for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
        }
        app.InitRenderer();
    }
    return EM_TRUE;
}

}  // namespace ca
