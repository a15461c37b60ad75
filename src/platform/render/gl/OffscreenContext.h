#pragma once
// A GLES 3 context with no window and no display: EGL on Mesa's surfaceless platform (or
// the default display when that is missing) rendering into a framebuffer object of a fixed
// size. Screenshots, the render benchmark and headless checks draw through it.
#include <cstdint>
#include <string>
#include <vector>

namespace ca {

class OffscreenContext {
public:
    OffscreenContext() = default;
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Creates the context, makes it current and binds a width x height framebuffer.
    // Returns an error message, empty on success.
    std::string Create(int width, int height);
    void Destroy();
    // The framebuffer's pixels, RGBA8, top row first (as image files store them).
    bool ReadPixels(std::vector<uint8_t>& rgba) const;
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
    unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace ca
