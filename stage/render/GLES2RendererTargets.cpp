// GLES2Renderer: render targets, clearing and reading pixels back.
#include <GLES2/gl2.h>

#include <algorithm>
#include <vector>

#include "stage/base/Log.h"
#include "stage/platform/gl/Surface.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/RenderTarget.h"
#include "stage/render/Texture2D.h"

namespace stage {

// --- Targets ---

bool GLES2Renderer::ensureTarget(RenderTarget* t) {
    if (t->backendFramebuffer() != 0 && t->backendGeneration() == generation_ &&
        !t->texture()->needsUpload(generation_))
        return true;
    Texture2D* tex = t->texture();
    if (!bindTexture(tex)) return false;
    GLuint fbo = t->backendGeneration() == generation_ ? t->backendFramebuffer() : 0;
    if (fbo == 0) glGenFramebuffers(1, &fbo);
    bindFramebuffer(fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex->backendHandle(), 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    t->setBackendFramebuffer(fbo, generation_);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logError("RENDER: render target %d x %d incomplete (0x%x)", t->pixelWidth(), t->pixelHeight(), status);
        return false;
    }
    return true;
}

void GLES2Renderer::pushRenderTarget(RenderTarget* target) {
    if (!ready_) return;
    flush();
    if (!target) {
        logError("RENDER: pushRenderTarget(null)");
        return;
    }
    ensureTarget(target);
    targets_.push_back(target);
    applyTargetState();
}

void GLES2Renderer::popRenderTarget() {
    if (!ready_) return;
    flush();
    if (targets_.empty()) {
        logWarning("RENDER: popRenderTarget without a push");
        return;
    }
    targets_.pop_back();
    applyTargetState();
}

void GLES2Renderer::clear(Color4F c) {
    if (!ready_) return;
    flush();
    applyTargetState();
    glClearColor(c.r, c.g, c.b, c.a);
    // The whole target, whatever the clip.
    if (scissorOn_) glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    if (scissorOn_) glEnable(GL_SCISSOR_TEST);
}

bool GLES2Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    rgba.clear();
    width = height = 0;
    if (!ready_) return false;
    flush();
    applyTargetState();
    if (targets_.empty()) {
        width = surface_->width();
        height = surface_->height();
    } else {
        width = targets_.back()->pixelWidth();
        height = targets_.back()->pixelHeight();
    }
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) {
        logError("RENDER: cannot read %d x %d pixels", width, height);
        rgba.clear();
        width = height = 0;
        return false;
    }
    return true;
}

bool GLES2Renderer::isTargetOpaque() {
    if (!ready_) return false;
    flush();
    applyTargetState();
    const int width = targets_.empty() ? surface_->width() : targets_.back()->pixelWidth();
    const int height = targets_.empty() ? surface_->height() : targets_.back()->pixelHeight();
    if (width <= 0 || height <= 0) return false;
    constexpr int kBandRows = 16;
    std::vector<uint8_t> band(static_cast<size_t>(width) * kBandRows * 4);
    for (int y = 0; y < height; y += kBandRows) {
        const int rows = std::min(kBandRows, height - y);
        glReadPixels(0, y, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
        if (glGetError() != GL_NO_ERROR) return false;
        const size_t bytes = static_cast<size_t>(width) * rows * 4;
        for (size_t i = 3; i < bytes; i += 4)
            if (band[i] != 255) return false;
    }
    return true;
}

bool GLES2Renderer::screenshot(Image& out) {
    if (!ready_) return false;
    flush();
    std::vector<uint8_t> rgba;
    int w = surface_->width(), h = surface_->height();
    bindFramebuffer(surface_->framebuffer());
    rgba.resize(static_cast<size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    applyTargetState();
    if (glGetError() != GL_NO_ERROR) {
        logError("RENDER: cannot read the frame for a screenshot");
        return false;
    }
    // The frame is shown opaque whatever alpha the drawing left in it.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    out = Image(w, h, std::move(rgba), false);
    out.flipVertical();
    return true;
}

// --- The driver's finished work ---

// llvmpipe records each flush, and each change of target, into a "scene" of commands for its rasterizer
// threads, holding a reference to every texture the scene samples. A scene that has been rasterized keeps
// those references (and the textures' memory, after GL has deleted them) until the driver takes it up again
// for new work, and it always takes the lowest one that is free. While frames are light enough to be done
// before the next one starts, the first scene is always free and the others are never taken again: after a
// scene change, the textures of the scene before stay in them (the studio, entered at once after the
// snapshot of phase 3, held all of phase 3's pictures, 27 MB, until its first stroke). Passes handed in right
// behind a frame find that frame's scene still busy (scenes are rasterized in order) and take the other ones
// up, one each, which lets go of what they held. An empty clear of a 1 x 1 target is the smallest such pass.
// Done at the ends of the two frames after texture bytes were given back: the first frame's passes skip the
// scene of the frame before, which may still be drawing with those textures; the second finds it done.
// (Handed in later, once the host has waited for the frame before, they often find the frame itself done
// already and all take the first scene again.)
void GLES2Renderer::letDriverDropFinishedWork() {
    if (scratchFbo_ == 0) {
        // A renderbuffer, not a texture: the textures GL holds stay those the texture count knows.
        GLuint buffer = 0, fbo = 0;
        glGenRenderbuffers(1, &buffer);
        glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, 1, 1);
        glGenFramebuffers(1, &fbo);
        bindFramebuffer(fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffer);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            logWarning("RENDER: no 1 x 1 target for the driver's finished work; it keeps it");
            bindFramebuffer(surface_->framebuffer());
            glDeleteFramebuffers(1, &fbo);
            glDeleteRenderbuffers(1, &buffer);
            driverKeepsFinishedWork_ = false;
            return;
        }
        scratchBuffer_ = buffer;
        scratchFbo_ = fbo;
    }
    // Binding the target hands the frame to the driver first.
    bindFramebuffer(scratchFbo_);
    if (scissorOn_) glDisable(GL_SCISSOR_TEST);
    for (int i = 0; i < kDropPasses; ++i) {
        glClear(GL_COLOR_BUFFER_BIT);
        glFlush();
    }
    if (scissorOn_) glEnable(GL_SCISSOR_TEST);
    bindFramebuffer(surface_->framebuffer());
}

}  // namespace stage
