/*
 * Holds one WebGL context handle in context_, where 0 means there is none. create() and recreate()
 * both go through createContext(), which leaves the new context current. Sizes are not cached:
 * width() and height() ask the browser each time, so they follow setSize().
 */
#include "hosts/web/WebGlSurface.h"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <cstddef>

#include "stage/base/Log.h"

namespace hosts {

std::unique_ptr<WebGlSurface> WebGlSurface::create(const std::string& selector) {
    std::unique_ptr<WebGlSurface> surface(new WebGlSurface(selector));
    if (!surface->createContext()) return nullptr;
    return surface;
}

WebGlSurface::~WebGlSurface() {
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebGlSurface::createContext() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    // An opaque drawing buffer: alpha values left in the frame cannot let the page show through.
    attrs.alpha = false;
    attrs.depth = false;
    attrs.stencil = true;  // the grid effects and masks clip with the stencil buffer
    attrs.antialias = false;
    attrs.premultipliedAlpha = false;
    attrs.preserveDrawingBuffer = true;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    context_ = emscripten_webgl_create_context(selector_.c_str(), &attrs);
    // The failed result is logged first and then set to 0, so that the other methods and the
    // destructor see no context.
    if (context_ <= 0) {
        stage::logError("GL: no WebGL context on %s (error %d)", selector_.c_str(), context_);
        context_ = 0;
        return false;
    }
    // If this fails the handle stays in context_, and create() drops the surface, whose destructor
    // destroys the context.
    return makeCurrent();
}

bool WebGlSurface::makeCurrent() {
    return context_ > 0 && emscripten_webgl_make_context_current(context_) == EMSCRIPTEN_RESULT_SUCCESS;
}

int WebGlSurface::width() const {
    int w = 0, h = 0;
    if (context_ > 0) emscripten_webgl_get_drawing_buffer_size(context_, &w, &h);
    return w;
}

int WebGlSurface::height() const {
    int w = 0, h = 0;
    if (context_ > 0) emscripten_webgl_get_drawing_buffer_size(context_, &w, &h);
    return h;
}

void WebGlSurface::setSize(int width, int height) {
    emscripten_set_canvas_element_size(selector_.c_str(), width, height);
}

bool WebGlSurface::recreate() {
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
    context_ = 0;
    return createContext();
}

// Having no context at all counts as lost.
bool WebGlSurface::isLost() const {
    return context_ <= 0 || emscripten_is_webgl_context_lost(context_);
}

bool WebGlSurface::readPixels(std::vector<uint8_t>& rgba) {
    const int w = width(), h = height();
    if (w <= 0 || h <= 0 || !makeCurrent()) return false;
    // Four bytes a pixel: 320 x 480 needs 614400.
    rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // glReadPixels reads the bound framebuffer, so the canvas's own is bound first, and it stays
    // bound afterwards. Rows arrive bottom row first.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return glGetError() == GL_NO_ERROR;
}

}  // namespace hosts
