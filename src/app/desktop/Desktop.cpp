/*
 * Runs the game in an SDL window with an OpenGL ES 3 context until the window is closed.
 * RunDesktop sets up SDL, window, context and renderer in that order, then alternates between
 * draining events and running one engine frame. Events pass through a loop object that converts
 * positions to engine pixels, offers presses to the UI buttons first and hands the rest to the
 * engine's input. Sound and vibration are attached for the length of the loop, and everything is
 * taken down in reverse order.
 */
#include "app/desktop/Desktop.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <string_view>
#include <vector>

#include "platform/audio/openal/OpenAlOutput.h"
#include "platform/render/gl/GLRenderer.h"
#include "platform/ui/UIButton.h"

#ifndef CA_FONT_PATH
// Used when the build does not define its own path.
#define CA_FONT_PATH "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace ca {

// RunDesktop falls back to this when its options carry no font path.
std::string DefaultFontPath() {
    return CA_FONT_PATH;
}

namespace {

// Window coordinates (y down, points) to engine pixels (y up, drawable pixels).
struct PixelMapper {
    // Sizes start at 1 so the mapping is usable before the first Refresh fills them in.
    int windowW = 1, windowH = 1, pixelW = 1, pixelH = 1;
    // With an 800x600 window and a 1600x1200 drawable, a click at (100, 50) scales by 2 and flips
    // to (200, 1100).
    Vec2 FromWindow(int x, int y) const {
        float sx = float(pixelW) / float(std::max(1, windowW));
        float sy = float(pixelH) / float(std::max(1, windowH));
        return Vec2(float(x) * sx, float(pixelH) - float(y) * sy);
    }
    // On a 1600x1200 drawable, a touch at (0.25, 0.25) lands at (400, 900).
    Vec2 FromTouch(float x, float y) const {  // SDL gives fingers in 0..1 of the window
        return Vec2(x * float(pixelW), (1.0f - y) * float(pixelH));
    }
};

// Feeds SDL events to the engine and remembers which presses began on a UI button, so that their
// releases are kept from the game's input. It borrows the engine and the window, and both must
// outlive it.
class DesktopLoop {
public:
    DesktopLoop(Engine& e, SDL_Window* w) : engine_(e), window_(w) {}

    // Window size and drawable size differ on high-density screens, so both are read. The engine's
    // size is held at 1 or more, so a drawable reported as 0 never reaches it. Runs once before
    // the loop and again on each size change.
    void Refresh() {
        SDL_GetWindowSize(window_, &map_.windowW, &map_.windowH);
        SDL_GL_GetDrawableSize(window_, &map_.pixelW, &map_.pixelH);
        engine_.screenWidth = std::max(1, map_.pixelW);
        engine_.screenHeight = std::max(1, map_.pixelH);
    }

    // Handles one event; false when the window should close.
    bool Handle(const SDL_Event& ev) {
        Input& in = engine_.input;
        switch (ev.type) {
            case SDL_QUIT:
                return false;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        focused_ = false;
                        engine_.audio.SetPaused(true);
                        // The matching key, button or finger releases may go elsewhere while the
                        // window is away, so held input and the button bookkeeping are dropped
                        // here. A leftover mouseOnButton_ would swallow the release of a later
                        // press.
                        in.ReleaseAll();
                        uiFingers_.clear();
                        mouseOnButton_ = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        focused_ = true;
                        engine_.audio.SetPaused(false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        Refresh();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                // Escape and P open and close the game's menu; the window's close quits.
                if ((ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_p) &&
                    !ev.key.repeat)
                    in.PressMenuKey();
                // Key repeats are ignored, so holding the key down counts as one press.
                if (ev.key.keysym.sym == SDLK_SPACE && !ev.key.repeat) in.PressSpace();
                if (ev.key.keysym.sym == SDLK_m && !ev.key.repeat) ToggleMute();
                break;
            // Touches arrive as fingers; SDL's mouse copies of them are skipped.
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT)
                    break;
                // Buttons get the press first. One that takes it keeps it from the game, and the
                // flag makes the release below skip PointerUp, since the game saw no PointerDown.
                if (UIButton::TapAt(engine_.scene(), map_.FromWindow(ev.button.x, ev.button.y))) {
                    mouseOnButton_ = true;
                } else {
                    in.PointerDown(map_.FromWindow(ev.button.x, ev.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which != SDL_TOUCH_MOUSEID)
                    in.PointerMove(map_.FromWindow(ev.motion.x, ev.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT)
                    break;
                if (mouseOnButton_) {
                    mouseOnButton_ = false;
                } else {
                    in.PointerUp();
                }
                break;
            case SDL_FINGERDOWN: {
                Vec2 p = map_.FromTouch(ev.tfinger.x, ev.tfinger.y);
                // The same rule as for the mouse, but kept per finger: one finger can hold a
                // button while another steers.
                if (UIButton::TapAt(engine_.scene(), p)) {
                    uiFingers_.push_back(ev.tfinger.fingerId);
                } else {
                    in.TouchDown(ev.tfinger.fingerId, p);
                }
                break;
            }
            case SDL_FINGERMOTION:
                if (!OnButton(ev.tfinger.fingerId))
                    in.TouchMove(ev.tfinger.fingerId, map_.FromTouch(ev.tfinger.x, ev.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (OnButton(ev.tfinger.fingerId)) {
                    // The id has to go, or a later touch that reuses it would have its moves and
                    // release ignored.
                    std::erase(uiFingers_, ev.tfinger.fingerId);
                } else {
                    in.TouchUp(ev.tfinger.fingerId);
                }
                break;
            default:
                break;
        }
        return true;
    }

    bool Focused() const { return focused_; }

private:
    // M mutes sound and music together, or brings both back; stored like the settings
    // screen's switches.
    void ToggleMute() {
        // A stored 0 means audible. With sound on and music muted, the first press mutes both and
        // the second turns both on, so an earlier mix of the two is not brought back.
        Settings& s = engine_.settings();
        const bool anyOn =
            s.GetInt(Audio::kMuteSoundKey) == 0 || s.GetInt(Audio::kMuteMusicKey) == 0;
        s.SetInt(Audio::kMuteSoundKey, anyOn ? 1 : 0);
        s.SetInt(Audio::kMuteMusicKey, anyOn ? 1 : 0);
    }

    bool OnButton(SDL_FingerID id) const {
        return std::find(uiFingers_.begin(), uiFingers_.end(), id) != uiFingers_.end();
    }

    Engine& engine_;
    SDL_Window* window_;
    PixelMapper map_;
    bool focused_ = true;
    bool mouseOnButton_ = false;
    std::vector<SDL_FingerID> uiFingers_;  // fingers that went down on a button
};

// Sound through OpenAL and vibration through SDL's haptic rumble, where this machine has
// them; without a sound device or a rumble the game just plays silent and still.
class DesktopDevices {
public:
    // Each device is optional, and a failure here leaves the game running without it. The text in
    // `error` is not reported.
    explicit DesktopDevices(Engine& e) : engine_(e) {
        auto output = std::make_unique<OpenAlOutput>();
        std::string error;
        // Ownership passes to the engine's audio only once the output has opened; otherwise it is
        // destroyed with this scope.
        if (output->Open(error)) engine_.audio.SetOutput(std::move(output));
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
            haptic_ = SDL_HapticOpen(0);
            // Takes the first haptic device. One that cannot rumble is closed again and the
            // pointer reset, so the checks below and in the destructor see no device.
            if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
                SDL_HapticClose(haptic_);
                haptic_ = nullptr;
            }
        }
        // The callback holds its own copy of the raw handle, so it must not outlive the open
        // device.
        if (haptic_)
            engine_.haptics.device = [h = haptic_](int ms) {
                SDL_HapticRumblePlay(h, 0.6f, Uint32(ms));
            };
    }
    // The callback is cleared before the device it uses is closed. This has to run before
    // SDL_Quit, which the block scope in RunDesktop ensures.
    ~DesktopDevices() {
        engine_.haptics.device = nullptr;
        std::string ignored;
        engine_.audio.CloseOutput(ignored);
        if (haptic_) SDL_HapticClose(haptic_);
    }

private:
    Engine& engine_;
    SDL_Haptic* haptic_ = nullptr;
};

}  // namespace

// Blocks until the window closes. Returns 0 after a normal close and 1 when SDL, the window, the
// context or the renderer could not be set up; each failure undoes the steps already taken.
int RunDesktop(Engine& engine, const DesktopOptions& options) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "crowd-arena: no window: " << SDL_GetError() << "\n";
        return 1;
    }
    // With no display SDL falls back to its offscreen driver: a window nobody can see.
    // Say so instead, unless that driver was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    // A string_view must not be built from a null pointer, hence the empty string when SDL names
    // no driver.
    std::string_view name = driver ? driver : "";
    if ((name == "offscreen" || name == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        std::cerr << "crowd-arena: no display to open a window on (try --headless, or "
                     "--screenshot FILE --at SECONDS)\n";
        SDL_Quit();
        return 1;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(64, options.width), std::max(64, options.height),
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::cerr << "crowd-arena: no window: " << SDL_GetError() << "\n";
        SDL_Quit();
        return 1;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::cerr << "crowd-arena: no OpenGL ES 3 context: " << SDL_GetError() << "\n";
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_GL_MakeCurrent(window, context);
    // The swap interval applies to the current context, so this follows SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

    int code = 0;
    {
        // The inner block ends the renderer's life while the GL context still exists.
        GLRenderer renderer;
        std::string font = options.fontPath.empty() ? DefaultFontPath() : options.fontPath;
        // A failed Init sets the exit code and falls through to the shared teardown instead of
        // returning.
        if (std::string e = renderer.Init(font); !e.empty()) {
            std::cerr << "crowd-arena: " << e << "\n";
            code = 1;
        } else {
            DesktopLoop loop(engine, window);
            DesktopDevices devices(engine);
            loop.Refresh();
            // The hook refers to the local renderer, while the engine belongs to the caller and
            // lives on. It is therefore cleared after the loop.
            engine.onRender = [&] {
                renderer.Render(engine, engine.screenWidth, engine.screenHeight);
            };
            const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
            // The shortest time a frame may take: a cap of 50 gives 0.02 seconds, and 0 or less
            // turns the cap off.
            const double minFrame = options.maxFps > 0 ? 1.0 / options.maxFps : 0.0;
            Uint64 last = SDL_GetPerformanceCounter();
            bool running = true;
            while (running) {
                SDL_Event ev;
                while (running && SDL_PollEvent(&ev)) running = loop.Handle(ev);
                if (!running) break;
                if (!loop.Focused()) {
                    // Paused: no frames, and no time piles up for when focus comes back.
                    SDL_WaitEventTimeout(nullptr, 100);
                    // Restarting the clock here keeps the first frame after a pause from receiving
                    // the whole pause as its time step.
                    last = SDL_GetPerformanceCounter();
                    continue;
                }
                Uint64 start = SDL_GetPerformanceCounter();
                // Measured from one frame's start to the next, so it includes the swap and any
                // delay of the previous frame.
                double dt = double(start - last) / double(ticksPerSecond);
                last = start;
                engine.Frame(dt);
                SDL_GL_SwapWindow(window);
                double spent = double(SDL_GetPerformanceCounter() - start) / double(ticksPerSecond);
                // The wait is cut to whole milliseconds: at a cap of 60, a frame that took 10 ms
                // leaves 6.67 ms and sleeps for 6. Time spent waiting in the swap already counts
                // as spent.
                if (spent < minFrame) SDL_Delay(Uint32((minFrame - spent) * 1000.0));
            }
            engine.onRender = nullptr;
        }
        // Reached after a failed Init as well. By now the loop and devices objects are gone, and
        // the context is still there for releasing GL resources.
        renderer.Shutdown();
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return code;
}

}  // namespace ca
