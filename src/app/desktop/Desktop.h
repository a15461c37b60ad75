#pragma once
// The desktop front end: an SDL2 window with an OpenGL ES 3 context, and offscreen
// screenshots of the running scene with no window at all.
#include <string>

#include "platform/Engine.h"

namespace ca {

struct DesktopOptions {
    int width = 1280;  // the window's first size; it can be resized
    int height = 720;
    std::string title = "Crowd Arena";
    std::string fontPath;  // empty: the font the build installs (DefaultFontPath)
    int maxFps = 60;
    bool vsync = true;
};

// The HUD font the build installs (DejaVu Sans Bold from fonts-dejavu-core).
std::string DefaultFontPath();

// Opens the window and runs frames until it is closed (or Escape). Mouse, touch and the
// space bar go to engine.input, pixels from the bottom left; a press on a UI button goes
// to the button instead. No frames run while the window has no focus. Returns the exit
// code: 0 closed, 1 no window or no GLES 3 context.
int RunDesktop(Engine& engine, const DesktopOptions& options);

// Renders the scene as it stands, offscreen at w x h pixels (EGL, no display needed), and
// writes it as a PNG. The game does not advance; engine.screenWidth/Height become w, h.
// False, with a line on stderr, when there is no GLES 3 or the file cannot be written.
bool SaveScreenshot(Engine& engine, const std::string& pngPath, int w, int h,
                    const std::string& fontPath = std::string());

}  // namespace ca
