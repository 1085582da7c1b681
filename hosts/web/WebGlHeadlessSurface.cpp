// The headless runner's surface in the browser: the page's test hook runs hosts::Runner, whose frame is the
// page's canvas at the runner's frame size. The context lives in a WebGlSurface kept in context_.
#include <memory>

#include "hosts/web/WebGlSurface.h"
#include "stage/platform/gl/EglHeadlessSurface.h"

namespace stage {

namespace {
constexpr const char* kCanvas = "#canvas";

hosts::WebGlSurface* web(void* context) {
    return static_cast<hosts::WebGlSurface*>(context);
}
}  // namespace

std::unique_ptr<EglHeadlessSurface> EglHeadlessSurface::create(int width, int height) {
    std::unique_ptr<EglHeadlessSurface> surface(new EglHeadlessSurface());
    surface->width_ = width;
    surface->height_ = height;
    if (!surface->createContext()) return nullptr;
    return surface;
}

EglHeadlessSurface::~EglHeadlessSurface() {
    destroyContext();
}

bool EglHeadlessSurface::createContext() {
    std::unique_ptr<hosts::WebGlSurface> s = hosts::WebGlSurface::create(kCanvas);
    if (!s) return false;
    s->setSize(width_, height_);
    context_ = s.release();
    return true;
}

void EglHeadlessSurface::destroyContext() {
    delete web(context_);
    context_ = nullptr;
}

bool EglHeadlessSurface::createFramebuffer() {
    return true;  // the canvas's own drawing buffer
}

bool EglHeadlessSurface::makeCurrent() {
    return context_ && web(context_)->makeCurrent();
}

void EglHeadlessSurface::swap() {}

bool EglHeadlessSurface::readPixels(std::vector<uint8_t>& rgba) {
    return context_ && web(context_)->readPixels(rgba);
}

bool EglHeadlessSurface::resize(int width, int height) {
    if (width <= 0 || height <= 0 || !context_) return false;
    width_ = width;
    height_ = height;
    web(context_)->setSize(width, height);
    return true;
}

bool EglHeadlessSurface::recreateContext() {
    destroyContext();
    return createContext();
}

}  // namespace stage
