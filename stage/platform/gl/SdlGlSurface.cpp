/*
 * Gives a host's SDL window a GL ES 2 context and draws to its default framebuffer. The object
 * owns the context but only borrows the window, so the window must outlive it. Width and height
 * are asked of SDL on each call and not stored, so they follow a resize of the window.
 */
#include "stage/platform/gl/SdlGlSurface.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include "stage/base/Log.h"

namespace stage {

std::unique_ptr<SdlGlSurface> SdlGlSurface::create(SDL_Window* window) {
    if (!window) {
        logError("GL: no window for the GL surface");
        return nullptr;
    }
    // SDL reads these attributes when the context is created, so they have to be set before that
    // call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GLContext ctx = SDL_GL_CreateContext(window);
    if (!ctx) {
        logError("GL: cannot create the window's GL ES 2 context: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlGlSurface> s(new SdlGlSurface());
    s->window_ = window;
    s->context_ = ctx;
    return s;
}

SdlGlSurface::~SdlGlSurface() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

bool SdlGlSurface::makeCurrent() {
    // SDL skips the call when it believes the context is current already, which is wrong once another
    // context (a headless one, in tests and benchmarks) was made current behind its back.
    SDL_GL_MakeCurrent(window_, nullptr);
    if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) {
        logError("GL: cannot make the window's context current: %s", SDL_GetError());
        return false;
    }
    return true;
}

int SdlGlSurface::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlGlSurface::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void SdlGlSurface::swap() { SDL_GL_SwapWindow(window_); }

// The interval applies to the context that is current, so makeCurrent() comes first.
void SdlGlSurface::setVsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

bool SdlGlSurface::readPixels(std::vector<uint8_t>& rgba) {
    int w = width(), h = height();
    if (w <= 0 || h <= 0) return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // Framebuffer 0 is the window's own frame. Its content is undefined after a swap, so a capture
    // belongs before swap(). The earlier binding is restored below.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    rgba.resize(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return glGetError() == GL_NO_ERROR;
}

}  // namespace stage
