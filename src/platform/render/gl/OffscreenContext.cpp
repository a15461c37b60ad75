/*
 * Sets up an OpenGL ES 3 context through EGL that draws into renderbuffers instead of a window,
 * and copies the finished image back to memory. Create works in stages, display, config, context,
 * then framebuffer, and each stage stores its handle in a member once it has succeeded. Destroy
 * reads those members to see how far things got, so it serves both as the clean-up of a failed
 * Create and as the normal end. ReadPixels reads whichever framebuffer is bound, so this context
 * must be current and its framebuffer bound when it is called.
 */
#include "platform/render/gl/OffscreenContext.h"

#include <cstring>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

namespace ca {

OffscreenContext::~OffscreenContext() {
    Destroy();
}

// The old context goes first, so even a call refused for its size leaves the object empty.
std::string OffscreenContext::Create(int width, int height) {
    Destroy();
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return "offscreen size must be between 1 and 8192 pixels";
    EGLDisplay display = EGL_NO_DISPLAY;
    // Asked without a display, EGL lists its client extensions; implementations that lack such a
    // list return null, hence the check before strstr.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (clientExtensions && std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay)
            display =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    // Reached with no display when the extension or its entry point is missing, or when the
    // surfaceless call failed.
    if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY) return "no EGL display";
    if (!eglInitialize(display, nullptr, nullptr)) return "EGL cannot be initialised";
    // Stored only once initialised: Destroy does nothing while this is null, so the earlier
    // returns need no clean-up.
    display_ = display;
    eglBindAPI(EGL_OPENGL_ES_API);

    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES3_BIT,
                                       EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match, so the count is tested too. The retry drops the
    // 8-bit colour demand, which the image can spare because its format comes from the
    // renderbuffer.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0) {
        const EGLint anyConfig[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
        if (!eglChooseConfig(display, anyConfig, &config, 1, &count) || count == 0) {
            Destroy();
            return "no EGL config for OpenGL ES 3";
        }
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        Destroy();
        return "cannot create an OpenGL ES 3 context";
    }
    context_ = context;
    // Rendering goes to our own framebuffer; a tiny pbuffer is only for EGLs that cannot
    // make a context current without any surface.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
        if (surface == EGL_NO_SURFACE || !eglMakeCurrent(display, surface, surface, context)) {
            Destroy();
            return "cannot make the offscreen context current";
        }
        surface_ = surface;
    }

    width_ = width;
    height_ = height;
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    // One packed renderbuffer serves as both depth and stencil.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Destroy();
        return "the offscreen framebuffer is incomplete";
    }
    // A context's first viewport takes the size of the surface it was made current with, here none
    // or 1 x 1, so it must be set.
    glViewport(0, 0, width, height);
    return {};
}

void OffscreenContext::Destroy() {
    if (!display_) return;
    if (context_) {
        if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
        if (color_) glDeleteRenderbuffers(1, &color_);
        if (depth_) glDeleteRenderbuffers(1, &depth_);
        // The GL objects are deleted before this, while the context can still take GL calls. EGL
        // puts off destroying a context that is still current, so it is released first.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    if (surface_) eglDestroySurface(display_, surface_);
    eglTerminate(display_);
    // Cleared handles make a second Destroy harmless and let Create start afresh.
    display_ = context_ = surface_ = nullptr;
    framebuffer_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool OffscreenContext::ReadPixels(std::vector<uint8_t>& rgba) const {
    if (!context_) return false;
    glFinish();
    const size_t row = size_t(width_) * 4;
    // Holds the image in GL's row order; with a height of 3, output row 0 is copied from row 2
    // here.
    std::vector<uint8_t> flipped(row * size_t(height_));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // GL keeps an error until it is asked for, so one left by earlier drawing also gives false.
    // The caller's vector is unchanged in that case.
    if (glGetError() != GL_NO_ERROR) return false;
    rgba.resize(flipped.size());
    // GL's first row is the bottom one.
    for (int y = 0; y < height_; ++y)
        std::memcpy(rgba.data() + size_t(y) * row, flipped.data() + size_t(height_ - 1 - y) * row,
                    row);
    return true;
}

}  // namespace ca
