#pragma once
// EglHeadlessSurface: a GL ES 2 context on Mesa's surfaceless EGL platform (llvmpipe without a GPU) drawing
// into a framebuffer object of the frame size. No window, no display server.

#include <memory>

#include "stage/platform/gl/Surface.h"

namespace stage {

class EglHeadlessSurface : public Surface {
public:
    // A surface of the size in pixels, or null (logged "GL: ...") when EGL or GL ES 2 are unavailable.
    static std::unique_ptr<EglHeadlessSurface> create(int width, int height);
    ~EglHeadlessSurface() override;

    bool makeCurrent() override;
    int width() const override { return width_; }
    int height() const override { return height_; }
    void swap() override;                            // glFinish
    uint32_t framebuffer() const override { return fbo_; }
    bool readPixels(std::vector<uint8_t>& rgba) override;

    // Changes the frame size (the framebuffer is made again). False on failure.
    bool resize(int width, int height);
    // Destroys the GL context and makes a new one, as when a phone loses its surface: every GL object of
    // the old context is gone. The renderer and textures must then be reloaded.
    bool recreateContext();

private:
    EglHeadlessSurface() = default;
    bool createContext();
    bool createFramebuffer();
    void destroyContext();

#ifndef __EMSCRIPTEN__  // the browser's surface has only its WebGL context, in context_
    void* display_ = nullptr;
    void* config_ = nullptr;
    uint32_t colour_ = 0;
#endif
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    uint32_t fbo_ = 0;
};

}  // namespace stage
