/*
 * Keeps a headless program from running far ahead of the GL driver. headless() builds a Driver of
 * callbacks bound to the current EGL display, or one that can only flush; frameDone() then queues
 * a fence for the frame and waits out the older ones, oldest first. forget() empties the queue
 * without waiting, and the destructor ends with it.
 */
#include "hosts/headless/FramePacer.h"

#ifndef __EMSCRIPTEN__
#include <EGL/egl.h>
#include <EGL/eglext.h>
#endif
#include <GLES2/gl2.h>

#include <cstring>
#include <utility>

#include "stage/base/Log.h"

namespace hosts {

FramePacer::Driver FramePacer::headless(bool useFences) {
    Driver d;
    d.flush = [] { glFlush(); };
    if (!useFences) return d;
#ifdef __EMSCRIPTEN__
    // The browser hands each frame to its compositor itself; a flush is all a frame needs here.
    return d;
#else
    EGLDisplay display = eglGetCurrentDisplay();
    const char* extensions = display == EGL_NO_DISPLAY ? nullptr : eglQueryString(display, EGL_EXTENSIONS);
    auto create = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
    auto wait = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
    auto destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
    // eglGetProcAddress may give a pointer even for a function the display does not support, so
    // the extension string is checked as well as the three pointers.
    if (!extensions || !std::strstr(extensions, "EGL_KHR_fence_sync") || !create || !wait || !destroy) {
        stage::logInfo("RUNNER: no EGL fences on this display; each frame is flushed");
        return d;
    }
    d.createFence = [display, create]() -> void* {
        EGLSyncKHR sync = create(display, EGL_SYNC_FENCE_KHR, nullptr);
        return sync == EGL_NO_SYNC_KHR ? nullptr : sync;
    };
    d.waitFence = [display, wait](void* sync) { wait(display, sync, 0, EGL_FOREVER_KHR); };
    d.destroyFence = [display, destroy](void* sync) { destroy(display, sync); };
    return d;
#endif
}

FramePacer::FramePacer(Driver driver) : driver_(std::move(driver)) {}

FramePacer::~FramePacer() {
    forget();
}

void FramePacer::frameDone() {
    // The fence goes in before the flush, so the flush sends it on with the frame. waitFence
    // passes no flush flag of its own, and an unflushed fence could be waited for forever.
    void* fence = driver_.createFence ? driver_.createFence() : nullptr;
    if (driver_.flush) driver_.flush();
    if (!fence) return;
    fences_.push_back(fence);
    // The frame before this one must be done before the next is built: at most two in flight.
    while (fences_.size() > 1) {
        void* oldest = fences_.front();
        fences_.pop_front();
        if (driver_.waitFence) driver_.waitFence(oldest);
        if (driver_.destroyFence) driver_.destroyFence(oldest);
    }
}

void FramePacer::forget() {
    for (void* fence : fences_)
        if (driver_.destroyFence) driver_.destroyFence(fence);
    fences_.clear();
}

}  // namespace hosts
