/*
 * Sets up an off-screen GL ES 2 context without a window surface and renders into a framebuffer
 * object backed by one RGBA8 renderbuffer. create() opens the display and picks a config;
 * createContext() then makes the context, makes it current and builds the framebuffer, in that
 * order, since GL calls need a current context. resize() rebuilds only the framebuffer, while
 * recreateContext() replaces the context and the framebuffer with it. The display outlives the
 * surface; the context does not.
 */
#include "stage/platform/gl/EglHeadlessSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "stage/base/Log.h"

namespace stage {

std::unique_ptr<EglHeadlessSurface> EglHeadlessSurface::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        logError("GL: bad headless frame size %d x %d", width, height);
        return nullptr;
    }
    // An extension function has to be looked up at run time; null means EGL does not offer it.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        logError("GL: eglGetPlatformDisplayEXT is not available");
        return nullptr;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        logError("GL: cannot open the surfaceless EGL display (0x%x)", eglGetError());
        return nullptr;
    }
    const EGLint attribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                              EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attribs, &config, 1, &count) || count < 1) {
        logError("GL: no RGBA8 GL ES 2 config on the surfaceless display");
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it. If createContext() fails, the
    // unique_ptr destroys the half-built surface and any context it already has.
    std::unique_ptr<EglHeadlessSurface> s(new EglHeadlessSurface());
    s->display_ = display;
    s->config_ = config;
    s->width_ = width;
    s->height_ = height;
    if (!s->createContext()) return nullptr;
    return s;
}

EglHeadlessSurface::~EglHeadlessSurface() {
    destroyContext();
    // The display is shared by every surface of the process (EGL hands out one per platform); leave it up.
}

bool EglHeadlessSurface::createContext() {
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint ctxAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, static_cast<EGLConfig>(config_), EGL_NO_CONTEXT, ctxAttribs);
    if (context_ == EGL_NO_CONTEXT) {
        logError("GL: cannot create a GL ES 2 context (0x%x)", eglGetError());
        context_ = nullptr;
        return false;
    }
    if (!makeCurrent()) return false;
    return createFramebuffer();
}

bool EglHeadlessSurface::createFramebuffer() {
    // On a resize the old objects are deleted first; in a new context both names are 0 and nothing
    // is deleted. The new framebuffer is left bound, so drawing goes to it straight away.
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width_, height_);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logError("GL: headless framebuffer %d x %d incomplete (0x%x)", width_, height_, status);
        return false;
    }
    return true;
}

void EglHeadlessSurface::destroyContext() {
    if (!context_) return;
    // Released first, because EGL puts off destroying a context while it is still current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, static_cast<EGLContext>(context_));
    context_ = nullptr;
    // These names died with the context. Left non-zero, they would make createFramebuffer() delete
    // names that belong to the next context.
    fbo_ = colour_ = 0;
}

bool EglHeadlessSurface::makeCurrent() {
    if (!context_) return false;
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_))) {
        logError("GL: cannot make the headless context current (0x%x)", eglGetError());
        return false;
    }
    return true;
}

void EglHeadlessSurface::swap() { glFinish(); }

bool EglHeadlessSurface::readPixels(std::vector<uint8_t>& rgba) {
    if (!context_ || !fbo_) return false;
    // The caller's binding is put back afterwards, so a capture does not redirect drawing that was
    // going to another framebuffer.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Four bytes a pixel: 640 x 480 needs 1,228,800 bytes. The cast keeps the product in size_t
    // instead of int.
    rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return glGetError() == GL_NO_ERROR;
}

bool EglHeadlessSurface::resize(int width, int height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        logError("GL: bad headless frame size %d x %d", width, height);
        return false;
    }
    // Stored before the rebuild, because createFramebuffer() takes the size from these fields.
    width_ = width;
    height_ = height;
    return makeCurrent() && createFramebuffer();
}

bool EglHeadlessSurface::recreateContext() {
    destroyContext();
    return createContext();
}

}  // namespace stage
