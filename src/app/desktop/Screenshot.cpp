// Offscreen screenshots: one frame of the scene as it stands, into a PNG.
#include <cstdio>
#include <iostream>
#include <vector>

#include "app/desktop/Desktop.h"
#include "platform/render/gl/GLRenderer.h"
#include "platform/render/gl/OffscreenContext.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace ca {

// Renders one frame into the offscreen context, copies the pixels to memory and encodes them once
// the renderer is gone. The engine keeps w and h as its screen size afterwards, and also after a
// failed read or write.
bool SaveScreenshot(Engine& engine, const std::string& pngPath, int w, int h,
                    const std::string& fontPath) {
    OffscreenContext context;
    if (std::string e = context.Create(w, h); !e.empty()) {
        std::cerr << "crowd-arena: screenshot: " << e << "\n";
        return false;
    }
    // Declared outside the block because the pixels outlive the renderer, which is destroyed at
    // the end of the block while its context still exists.
    std::vector<uint8_t> pixels;
    {
        GLRenderer renderer;
        if (std::string e = renderer.Init(fontPath.empty() ? DefaultFontPath() : fontPath);
            !e.empty()) {
            std::cerr << "crowd-arena: screenshot: " << e << "\n";
            return false;
        }
        engine.screenWidth = w;
        engine.screenHeight = h;
        renderer.Render(engine, w, h);
        // The result is tested only after Shutdown, so the renderer is shut down on a failed read
        // too.
        bool read = context.ReadPixels(pixels);
        renderer.Shutdown();
        if (!read) {
            std::cerr << "crowd-arena: screenshot: the frame cannot be read back\n";
            return false;
        }
    }
    // Written beside the target and renamed, so a reader never sees half a file.
    std::string temp = pngPath + ".tmp";
    // Four bytes a pixel and no padding between rows: at w = 1280 a row is 5120 bytes.
    if (!stbi_write_png(temp.c_str(), w, h, 4, pixels.data(), w * 4)) {
        std::cerr << "crowd-arena: screenshot: cannot write " << pngPath << "\n";
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), pngPath.c_str()) != 0) {
        std::cerr << "crowd-arena: screenshot: cannot write " << pngPath << "\n";
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace ca
