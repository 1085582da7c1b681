/*
 * Collects quads and triangles into batches and sends them to GL ES 2, shadowing the GL state so
 * that calls which would change nothing are skipped. Draw calls check their input, move atlas
 * coordinates and queue; submitBatch() later applies target, program, texture and blend, streams
 * the vertices and issues one draw. Because state is applied only at that point, whatever changes
 * the mapping or clip has to flush() beforehand. init() must succeed before anything is drawn, and
 * after a lost context reloadAfterContextLoss() rebuilds the objects and forgets the shadowed
 * state.
 */
#include "stage/render/GLES2Renderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "stage/base/Log.h"
#include "stage/platform/gl/Surface.h"
#include "stage/render/GlContexts.h"
#include "stage/render/RenderTarget.h"
#include "stage/render/ShaderProgram.h"
#include "stage/render/Texture2D.h"

namespace stage {

namespace {

// Two position floats, four colour bytes and two texture floats make 20 bytes. Padding or a new
// field would break the attribute setup in uploadVertices() and the cast from Quad to Vertex in
// drawQuads().
static_assert(sizeof(Vertex) == 20, "Vertex is sent to GL as is");
static_assert(sizeof(Quad) == 4 * sizeof(Vertex), "Quad is four packed vertices");

// Keeps each index within a batch, and the base added to it in drawTriangles(), inside 16 bits.
constexpr size_t kMaxTriangleVertices = 65535;

constexpr GLuint kAttribPosition = ShaderProgram::kAttribPosition;
constexpr GLuint kAttribColor = ShaderProgram::kAttribColor;
constexpr GLuint kAttribTexCoord = ShaderProgram::kAttribTexCoord;

// Matches whole names only: strstr alone would also accept a longer extension that begins with the
// same text. A null list, as GL gives without a current context, counts as not supported.
bool hasExtension(const char* name) {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all) return false;
    size_t n = std::strlen(name);
    for (const char* p = all; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == all || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// The no-border fit of the window points on a surface: one scale, the larger ratio, centred.
Rect noBorderFit(int sw, int sh, Size points) {
    // A 1000 x 500 surface and 400 x 400 points give ratios 2.5 and 1.25; the scale is 2.5, the
    // window 1000 x 1000 pixels and the origin (0, -250), so the overhang is cut equally at top
    // and bottom.
    float scale = std::max(sw / points.width, sh / points.height);
    float w = points.width * scale, h = points.height * scale;
    return Rect((sw - w) / 2, (sh - h) / 2, w, h);
}

}  // namespace

GLES2Renderer::GLES2Renderer(Surface* surface) : surface_(surface), generation_(newContextGeneration(0)) {}

// Queued work is dropped, not drawn. The batch texture was retained by appendState(), so that
// reference has to be given back here.
GLES2Renderer::~GLES2Renderer() {
    retireContextGeneration(generation_);
    dropQueuedRuns();
    if (batchTexture_) batchTexture_->release();
    // GL objects die with the context; the renderer does not outlive it in practice and deleting names
    // here could hit a context that is no longer current.
}

// ready_ falls first, so after a failed start or reload the draw calls return at once instead of
// using missing objects.
bool GLES2Renderer::init() {
    ready_ = false;
    if (!surface_ || !surface_->makeCurrent()) {
        logError("RENDER: no current GL context");
        return false;
    }
    ready_ = createObjects();
    return ready_;
}

// Needs a current context. Besides making the objects it brings every shadowed value in line with
// a context that has just been created, which is why a reload can use it unchanged.
bool GLES2Renderer::createObjects() {
    uintIndices_ = hasExtension("GL_OES_element_index_uint");
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    maxTextureSize_ = maxSize > 0 ? maxSize : 2048;
    if (!textured_.build(ShaderKind::Textured) || !coloured_.build(ShaderKind::Coloured) ||
        !masked_.build(ShaderKind::Masked))
        return false;
    glGenBuffers(1, &vbo_);
    // Zero sizes make the first upload allocate storage, and the cleared vboBound_ makes it set
    // the attribute pointers again.
    vboBytes_ = vboUsed_ = 0;
    vboBound_ = false;
    glGenBuffers(1, &quadIbo_);
    glGenBuffers(1, &triIbo_);
    // Zero counts force both index buffers to be filled or allocated before their first use.
    quadIboQuads_ = 0;
    triIboBytes_ = 0;
    // Enabled once for good: the arrays are context state in ES 2, and the attribute locations are
    // fixed constants.
    glEnableVertexAttribArray(kAttribPosition);
    glEnableVertexAttribArray(kAttribColor);
    glEnableVertexAttribArray(kAttribTexCoord);
    // GL's default alignment is 4. Tightly packed rows would then be misread whenever their length
    // is no multiple of 4: three RGB565 pixels take 6 bytes, but GL would step 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    scissorOn_ = clipped_ = false;
    const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    driverKeepsFinishedWork_ = rendererName && std::strncmp(rendererName, "llvmpipe", 8) == 0;
    scratchBuffer_ = scratchFbo_ = 0;   // a new context's
    dropFramesLeft_ = 0;
    // Everything else is unknown until first set.
    boundProgram_ = boundTexture_ = boundFbo_ = boundIbo_ = kUnknown;
    blendKnown_ = false;
    blendFuncKnown_ = false;
    // No real viewport has a negative size, so the first applyViewport() always reaches GL.
    vp_[0] = vp_[1] = vp_[2] = vp_[3] = -1;
    // New programs have no projection yet; a new stamp makes useProgram() upload it to each of
    // them.
    ++projectionStamp_;
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        logError("RENDER: GL error 0x%x while setting up", err);
        return false;
    }
    return true;
}

// The queued vertices are thrown away instead of flushed, because the buffers and programs they
// would be drawn with are gone. The retained batch texture is released, pushed render targets are
// forgotten, and init() comes last, once no old state is left.
bool GLES2Renderer::reloadAfterContextLoss() {
    generation_ = newContextGeneration(generation_);
    dropQueuedRuns();
    if (batchTexture_) batchTexture_->release();
    batchTexture_ = nullptr;
    vertices_.clear();
    triIndices_.clear();
    mode_ = Mode::None;
    batchQuads_ = 0;
    targets_.clear();
    logInfo("RENDER: reloading shaders and GL state (context %u)", generation_);
    return init();
}

// --- Frame ---

void GLES2Renderer::setViewport(int surfaceWidth, int surfaceHeight, Rect viewportPixels, Size windowPoints) {
    // These sizes are divisors in the scissor and projection code. A zero, negative or NaN size is
    // refused and the previous mapping stays in force.
    if (!(windowPoints.width > 0) || !(windowPoints.height > 0)) {
        logError("RENDER: bad window size %g x %g points", static_cast<double>(windowPoints.width),
                 static_cast<double>(windowPoints.height));
        return;
    }
    surfaceWidth_ = surfaceWidth;
    surfaceHeight_ = surfaceHeight;
    viewportPixels_ = viewportPixels;
    windowPoints_ = windowPoints;
    viewportSet_ = true;
    if (!ready_) return;   // applied at the next frame
    if (targets_.empty()) flush();
    if (targets_.empty()) applyTargetState();
}

void GLES2Renderer::setWholeSurface(bool on) {
    // An unchanged setting returns before flush(), so repeating it does not split a batch.
    if (!ready_ || on == wholeSurface_) return;
    // Must come before the change: submitBatch() applies the mapping when it draws, so quads still
    // queued would otherwise be drawn with the new one.
    flush();
    wholeSurface_ = on;
    if (targets_.empty()) applyTargetState();
}

void GLES2Renderer::setClip(bool on, Rect points) {
    // While clipping is off the rectangle is ignored, so switching it off twice with different
    // rectangles costs nothing.
    if (!ready_ || (on == clipped_ && (!on || points == clip_))) return;
    flush();
    clipped_ = on;
    clip_ = on ? points : Rect{};
    applyScissor();
}

// clipped_ is what the caller asked for, scissorOn_ what GL currently has. With a scale of 1.5 and
// no offset, a clip from 3 to 11 points covers 4.5 to 16.5 pixels and becomes 4 to 17, so partly
// covered pixels stay in.
void GLES2Renderer::applyScissor() {
    const bool on = clipped_;
    if (on) {
        // Window points to the current target's pixels, as its projection maps them (rounded outwards).
        float sx, sy, ox, oy;
        int width, height;
        if (targets_.empty()) {
            sx = viewportPixels_.size.width / windowPoints_.width;
            sy = viewportPixels_.size.height / windowPoints_.height;
            ox = viewportPixels_.origin.x;
            oy = viewportPixels_.origin.y;
            width = surfaceWidth_;
            height = surfaceHeight_;
        } else {
            const RenderTarget* t = targets_.back();
            sx = static_cast<float>(t->pixelWidth()) / t->pointSize().width;
            sy = static_cast<float>(t->pixelHeight()) / t->pointSize().height;
            // Places the target's own origin at pixel 0: with origin 10 and scale 2, point 10 maps
            // to -20 + 20 = 0.
            ox = -t->pointOrigin().x * sx;
            oy = -t->pointOrigin().y * sy;
            width = t->pixelWidth();
            height = t->pixelHeight();
        }
        const int x0 = std::max(0, static_cast<int>(std::floor(ox + clip_.minX() * sx)));
        const int y0 = std::max(0, static_cast<int>(std::floor(oy + clip_.minY() * sy)));
        const int x1 = std::min(width, static_cast<int>(std::ceil(ox + clip_.maxX() * sx)));
        const int y1 = std::min(height, static_cast<int>(std::ceil(oy + clip_.maxY() * sy)));
        // A clip wholly outside the target would give negative sizes, which glScissor rejects with
        // an error; zero draws nothing instead.
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    }
    if (on != scissorOn_) {
        if (on)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
        scissorOn_ = on;
    }
}

void GLES2Renderer::beginFrame(Color4F clearColor) {
    if (!ready_) return;
    // Reset before applyTargetState(), which then also switches off a scissor left from the last
    // frame, so it cannot limit the clear.
    wholeSurface_ = false;
    clipped_ = false;
    if (!targets_.empty()) {
        logWarning("RENDER: %zu render targets still pushed at the start of a frame", targets_.size());
        targets_.clear();
    }
    deletePending();
    if (!viewportSet_ || surfaceWidth_ != surface_->width() || surfaceHeight_ != surface_->height()) {
        if (viewportSet_ && (surfaceWidth_ != surface_->width() || surfaceHeight_ != surface_->height())) {
            // The surface changed size under a stale viewport: fit no-border ourselves until told again.
            logWarning("RENDER: the viewport was set for a %d x %d frame but the surface is %d x %d; fitting it",
                       surfaceWidth_, surfaceHeight_, surface_->width(), surface_->height());
            viewportSet_ = false;
        }
        // Once the stale viewport is dropped, later frames are fitted here without another
        // warning, until setViewport() is called again.
        if (!viewportSet_) {
            surfaceWidth_ = surface_->width();
            surfaceHeight_ = surface_->height();
            viewportPixels_ = noBorderFit(surfaceWidth_, surfaceHeight_, windowPoints_);
        }
    }
    applyTargetState();
    clear(clearColor);
}

void GLES2Renderer::endFrame() {
    if (!ready_) return;
    // Comes before the batch texture is released, since the pending batch still draws with it.
    flush();
    // Nothing is held past the frame: a scene change may release the last texture the frame drew.
    if (batchTexture_) batchTexture_->release();
    batchTexture_ = nullptr;
    mode_ = Mode::None;
    if (!targets_.empty()) {
        logWarning("RENDER: %zu render targets left pushed at the end of a frame", targets_.size());
        targets_.clear();
        applyTargetState();
    }
    // Texture bytes given back since the last frame end: the driver's finished work is let go behind this
    // frame and the next (letDriverDropFinishedWork).
    const size_t resident = Texture2D::resident().bytes;
    // Written as a sum because the byte counts are unsigned: subtracting would wrap around when
    // more is resident now than at the last frame end.
    if (resident + kDropAfterBytes <= residentAtFrameEnd_) dropFramesLeft_ = 2;
    residentAtFrameEnd_ = resident;
    if (dropFramesLeft_ > 0) {
        --dropFramesLeft_;
        if (driverKeepsFinishedWork_) letDriverDropFinishedWork();
    }
    current_.framePixels = static_cast<double>(surfaceWidth_) * surfaceHeight_;
    // The finished frame's counters are published as a whole and counting starts again from zero;
    // anything drawn after this belongs to the next frame.
    last_ = current_;
    current_ = {};
    lastDrawnTexture_ = nullptr;
    anyDrawn_ = false;
}

// The flush comes first because queued quads are drawn with whichever index type is set at that
// moment. Switching back asks the driver again, so 32-bit indices return only where they are
// supported.
void GLES2Renderer::useShortIndices(bool on) {
    flush();
    uintIndices_ = on ? false : hasExtension("GL_OES_element_index_uint");
    quadIboQuads_ = 0;   // rebuilt in the new index type
}

void GLES2Renderer::finish() {
    // Without it glFinish would wait only for work already sent, not for what is still queued
    // here.
    flush();
    glFinish();
}

// --- State cache ---

void GLES2Renderer::bindFramebuffer(uint32_t fbo) {
    if (boundFbo_ == fbo) return;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    boundFbo_ = fbo;
}

void GLES2Renderer::applyViewport(int x, int y, int w, int h) {
    if (vp_[0] == x && vp_[1] == y && vp_[2] == w && vp_[3] == h) return;
    glViewport(x, y, w, h);
    vp_[0] = x;
    vp_[1] = y;
    vp_[2] = w;
    vp_[3] = h;
}

void GLES2Renderer::setProjection(float w, float h) {
    // Column-major, mapping 0..w and 0..h to -1..1. For w = 400, x = 100 becomes 100 * 2 / 400 - 1
    // = -0.5.
    float m[16] = {2.f / w, 0, 0, 0, 0, 2.f / h, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    if (std::memcmp(m, projection_, sizeof m) == 0) return;
    std::memcpy(projection_, m, sizeof m);
    // Changes only when the matrix does, so programs that already hold it skip the upload.
    ++projectionStamp_;
}

void GLES2Renderer::setProjection(float l, float r, float b, float t) {
    // Column-major, like the window projection above.
    // clang-format off
    const float m[16] = {2.f / (r - l),      0,                  0,  0,
                         0,                  2.f / (t - b),      0,  0,
                         0,                  0,                  -1, 0,
                         -(r + l) / (r - l), -(t + b) / (t - b), 0,  1};
    // clang-format on
    if (std::memcmp(m, projection_, sizeof m) == 0) return;
    // With l = 10 and r = 30, x = 10 gives 10 * 2 / 20 - 40 / 20 = -1, the left edge.
    std::memcpy(projection_, m, sizeof m);
    ++projectionStamp_;
}

// Picks one of three mappings: the window carried out to the whole surface, the window's viewport,
// or the render target on top of the stack. It runs for every batch, and the comparisons in the
// functions it calls keep that cheap. The scissor comes last because its pixels depend on the same
// target.
void GLES2Renderer::applyTargetState() {
    if (targets_.empty() && wholeSurface_ && viewportPixels_.size.width > 0 &&
        viewportPixels_.size.height > 0) {
        // The window's mapping, carried out to the surface's edges.
        bindFramebuffer(surface_->framebuffer());
        applyViewport(0, 0, surfaceWidth_, surfaceHeight_);
        const float sx = viewportPixels_.size.width / windowPoints_.width;
        const float sy = viewportPixels_.size.height / windowPoints_.height;
        // With the viewport at pixel 100, a scale of 2 and a surface 1000 pixels wide, l is -50
        // and the right edge 450. Point 0 still lands on pixel 100, so the picture does not move;
        // only more of it becomes visible.
        const float l = -viewportPixels_.origin.x / sx, b = -viewportPixels_.origin.y / sy;
        setProjection(l, l + static_cast<float>(surfaceWidth_) / sx, b,
                      b + static_cast<float>(surfaceHeight_) / sy);
    } else if (targets_.empty()) {
        bindFramebuffer(surface_->framebuffer());
        applyViewport(static_cast<int>(std::lround(viewportPixels_.origin.x)),
                      static_cast<int>(std::lround(viewportPixels_.origin.y)),
                      static_cast<int>(std::lround(viewportPixels_.size.width)),
                      static_cast<int>(std::lround(viewportPixels_.size.height)));
        setProjection(windowPoints_.width, windowPoints_.height);
    } else {
        RenderTarget* t = targets_.back();
        bindFramebuffer(t->backendFramebuffer());
        applyViewport(0, 0, t->pixelWidth(), t->pixelHeight());
        const Vec2 o = t->pointOrigin();
        setProjection(o.x, o.x + t->pointSize().width, o.y, o.y + t->pointSize().height);
    }
    applyScissor();
}

// Uniforms belong to a program, so each one carries the stamp of the projection it last received.
// The program has to be in use before glUniformMatrix4fv, which writes to the current one.
void GLES2Renderer::useProgram(ShaderProgram& p) {
    if (boundProgram_ != p.id()) {
        glUseProgram(p.id());
        boundProgram_ = p.id();
    }
    if (p.projectionStamp != projectionStamp_) {
        glUniformMatrix4fv(p.projectionLocation(), 1, GL_FALSE, projection_);
        p.projectionStamp = projectionStamp_;
    }
}

// Switching blending off leaves blend_ alone, as GL keeps its function too; switching it back on
// with the same function needs only glEnable.
void GLES2Renderer::applyBlend(BlendFunc b) {
    bool on = b != BlendFunc::disabled();
    if (!blendKnown_ || on != blendOn_) {
        if (on)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        blendOn_ = on;
    }
    // The function is known only once set: a first draw without blending leaves GL's own (one, zero).
    if (on && (!blendKnown_ || !blendFuncKnown_ || b != blend_)) {
        glBlendFunc(b.src, b.dst);
        blend_ = b;
        blendFuncKnown_ = true;
    }
    blendKnown_ = true;
}

void GLES2Renderer::bindIndexBuffer(uint32_t ibo) {
    if (boundIbo_ == ibo) return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    boundIbo_ = ibo;
}

// Each quad has four vertices and six indices: quad 2 starts at vertex 8 and gives 8, 9, 10 and 9,
// 11, 10. The pattern never changes, so the buffer is rewritten only to grow.
void GLES2Renderer::ensureQuadIndices(size_t quads) {
    if (quads <= quadIboQuads_) return;
    // With 32-bit indices the capacity at least doubles: 1100 quads asked of a buffer for 1024
    // make 2048. With 16 bits the largest reachable count is filled at once, so it never has to
    // grow.
    size_t cap = uintIndices_ ? std::max<size_t>({quads, quadIboQuads_ * 2, 1024}) : kMaxQuads16;
    bindIndexBuffer(quadIbo_);
    if (uintIndices_) {
        std::vector<uint32_t> idx(cap * 6);
        for (uint32_t i = 0; i < cap; ++i) {
            uint32_t b = i * 4;
            uint32_t* q = &idx[i * 6];
            q[0] = b; q[1] = b + 1; q[2] = b + 2; q[3] = b + 1; q[4] = b + 3; q[5] = b + 2;
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 4, idx.data(), GL_STATIC_DRAW);
    } else {
        std::vector<uint16_t> idx(cap * 6);
        for (size_t i = 0; i < cap; ++i) {
            auto b = static_cast<uint16_t>(i * 4);
            uint16_t* q = &idx[i * 6];
            q[0] = b; q[1] = static_cast<uint16_t>(b + 1); q[2] = static_cast<uint16_t>(b + 2);
            q[3] = static_cast<uint16_t>(b + 1); q[4] = static_cast<uint16_t>(b + 3); q[5] = static_cast<uint16_t>(b + 2);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 2, idx.data(), GL_STATIC_DRAW);
    }
    quadIboQuads_ = cap;
}

// --- Batching ---

size_t GLES2Renderer::uploadVertices() {
    constexpr size_t kQuadBytes = 4 * sizeof(Vertex);
    constexpr size_t kMinStreamBytes = 256 * 1024;
    // Batches are placed one after another in the same buffer, so data that earlier draws may
    // still be reading is not overwritten. The result is the index of the batch's first vertex, by
    // which the caller must shift its indices.
    const size_t bytes = vertices_.size() * sizeof(Vertex);
    if (!vboBound_) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // Attribute pointers belong to the buffer bound when they are set; fresh storage keeps them.
        glVertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, position)));
        glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, color)));
        glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, u)));
        vboBound_ = true;
    }
    size_t first = vboUsed_ / sizeof(Vertex);
    bool fits = vboUsed_ + bytes <= vboBytes_;
    // 16-bit indices reach vertex 65,535 (quads without 32-bit indices: 16,383 of them).
    if (mode_ == Mode::Triangles) fits = fits && first + vertices_.size() <= kMaxTriangleVertices + 1;
    if (mode_ == Mode::Quads && !uintIndices_) fits = fits && first / 4 + batchQuads_ <= kMaxQuads16;
    // Asking for storage with null data lets the driver hand out fresh memory while pending draws
    // keep the old. A batch of 200,000 bytes gets at least 400,000, leaving room for the next.
    if (!fits) {
        vboBytes_ = std::max({vboBytes_, 2 * bytes, kMinStreamBytes});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_DYNAMIC_DRAW);
        vboUsed_ = 0;
        first = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vboUsed_), static_cast<GLsizeiptr>(bytes),
                    vertices_.data());
    // Rounded up to whole quads, because drawQuadIndices() can only start at a multiple of four
    // vertices. A lone triangle takes 60 bytes but uses up 80, so the next batch starts at vertex
    // 4.
    vboUsed_ += (bytes + kQuadBytes - 1) / kQuadBytes * kQuadBytes;
    return first;
}

void GLES2Renderer::appendState(Texture2D* texture, BlendFunc blend, Mode mode) {
    if (mode_ == mode && texture == batchTexture_ && blend == batchBlend_) return;
    // The old batch goes out before the fields change, since submitBatch() reads its texture and
    // blend from them.
    if (mode_ != Mode::None) submitBatch();
    mode_ = mode;
    // The new texture is retained before the old one is released, so that a texture which is both,
    // as when only the blend changes, cannot drop to no references in between.
    if (texture) texture->retain();
    if (batchTexture_) batchTexture_->release();
    batchTexture_ = texture;
    batchBlend_ = blend;
}

void GLES2Renderer::drawQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, size_t count) {
    if (!ready_ || !quads || count == 0) return;
    current_.quads += static_cast<uint32_t>(count);
    if (texture && texture->atlas()) {
        // A picture in an atlas: its coordinates moved into the atlas, batched with the atlas's other
        // pictures.
        atlasQuads_.assign(quads, quads + count);
        texture = texture->textureForDrawing(reinterpret_cast<Vertex*>(atlasQuads_.data()), count * 4);
        quads = atlasQuads_.data();
    }
    uploadBeforeQueueing(texture);
    // Queued: a run goes out when something else must be drawn after it (triangles, a target, a read, the
    // end of the frame).
    if (mode_ == Mode::Triangles) submitBatch();
    // The blend is chosen for each quad, so opaque and translucent quads of one call can end up
    // with different states.
    for (size_t i = 0; i < count; ++i) queueQuad(texture, effectiveBlend(texture, blend, quads[i]), quads[i]);
}

// Drops blending where it cannot change the result. With a source alpha of 1, both blends weigh
// the destination by 1 - 1 = 0. Only RGB565 textures, which have no alpha channel, and untextured
// quads qualify, and all four corners must have alpha 255 so that the interpolated alpha is 1
// throughout.
BlendFunc GLES2Renderer::effectiveBlend(Texture2D* texture, BlendFunc blend, const Quad& q) {
    if (blend != BlendFunc::premultiplied() && blend != BlendFunc::straightAlpha()) return blend;
    if (texture && texture->format() != Texture2D::Format::Rgb565) return blend;
    for (const Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr})
        if (v->color.a != 255) return blend;
    // Source alpha 1 everywhere: both blends give the source alone.
    return BlendFunc::disabled();
}

// Turns areas in points into pixels for the coverage count: 800 pixels over 400 points and 600
// over 300 give 2 * 2 = 4. An empty size counts as 1 instead of dividing by zero.
double GLES2Renderer::pixelsPerSquarePoint() const {
    if (targets_.empty())
        return windowPoints_.width > 0 && windowPoints_.height > 0
                   ? static_cast<double>(viewportPixels_.size.width) / windowPoints_.width *
                         (static_cast<double>(viewportPixels_.size.height) / windowPoints_.height)
                   : 1.0;
    const RenderTarget* t = targets_.back();
    const Size p = t->pointSize();
    return p.width > 0 && p.height > 0 ? t->pixelWidth() / static_cast<double>(p.width) *
                                             (t->pixelHeight() / static_cast<double>(p.height))
                                       : 1.0;
}

bool GLES2Renderer::coversTarget(const Quad& q, const Rect& box) const {
    if (targets_.empty() && wholeSurface_) return false;   // the target is the surface: not worth the care
    const Size whole = targets_.empty() ? windowPoints_ : targets_.back()->pointSize();
    // An axis-aligned rectangle fills its bounds; anything else covers less than them.
    const float boxArea = box.size.width * box.size.height;
    // The tolerance is a thousandth of the bounds, 120 for a box of 400 x 300. A diamond fills
    // only half its bounds and fails; NaN fails too, through the negated comparison.
    if (!(std::fabs(quadArea(q) - boxArea) <= 1e-3f * boxArea)) return false;
    return box.minX() <= 0 && box.minY() <= 0 && box.maxX() >= whole.width && box.maxY() >= whole.height;
}

void GLES2Renderer::drawTriangles(Texture2D* texture, BlendFunc blend, const Vertex* vertices, size_t vertexCount,
                                  const uint16_t* indices, size_t indexCount) {
    if (!ready_ || !vertices || !indices || vertexCount == 0 || indexCount < 3) return;
    if (vertexCount > kMaxTriangleVertices) {
        logError("RENDER: mesh of %zu vertices is larger than 65,535", vertexCount);
        return;
    }
    // All indices are checked before anything is queued, so a bad mesh is refused whole and the
    // current batch stays as it was.
    for (size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            logError("RENDER: mesh index %u out of %zu vertices", indices[i], vertexCount);
            return;
        }
    }
    if (texture && texture->atlas()) {
        atlasVertices_.assign(vertices, vertices + vertexCount);
        texture = texture->textureForDrawing(atlasVertices_.data(), vertexCount);
        vertices = atlasVertices_.data();
    }
    uploadBeforeQueueing(texture);
    emitRuns();   // the quads queued before come first
    appendState(texture, blend, Mode::Triangles);
    // With 65,000 vertices waiting, a mesh of 1,000 would pass the limit, so the batch is drawn
    // first and the mesh starts at base 0. This is also what keeps base within 16 bits.
    if (vertices_.size() + vertexCount > kMaxTriangleVertices) {
        submitBatch();
        appendState(texture, blend, Mode::Triangles);
    }
    auto base = static_cast<uint16_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    // Left-over indices that make no full triangle are dropped: 8 become 6.
    size_t n = indexCount - indexCount % 3;
    double area = 0;
    // Mesh indices count from the mesh's own first vertex; adding base points them at its place in
    // the shared batch.
    for (size_t i = 0; i < n; ++i) triIndices_.push_back(static_cast<uint16_t>(base + indices[i]));
    for (size_t i = 0; i + 2 < n; i += 3)
        area += triangleArea(vertices[indices[i]].position, vertices[indices[i + 1]].position,
                             vertices[indices[i + 2]].position);
    current_.triangles += static_cast<uint32_t>(n / 3);
    current_.coveredPixels += area * pixelsPerSquarePoint();
}

void GLES2Renderer::drawQuadIndices(size_t firstQuad) {
    // The indices start at the buffer's quad 0, so they must reach past the quads already
    // streamed, not just cover this batch.
    ensureQuadIndices(firstQuad + batchQuads_);
    bindIndexBuffer(quadIbo_);
    const size_t indexBytes = uintIndices_ ? 4 : 2;
    // ES 2 has no base vertex for indexed draws, so the start is chosen by skipping indices: quad
    // 10 with 16-bit indices begins at byte 10 * 6 * 2 = 120.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batchQuads_ * 6), uintIndices_ ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(firstQuad * 6 * indexBytes));
}

void GLES2Renderer::noteDrawCall(Texture2D* texture) {
    ++current_.drawCalls;
    // A null texture is a valid last texture, for untextured draws, so anyDrawn_ is needed to tell
    // it from a frame that has drawn nothing yet.
    if (anyDrawn_ && texture != lastDrawnTexture_) ++current_.textureSwitches;
    anyDrawn_ = true;
    lastDrawnTexture_ = texture;
}

void GLES2Renderer::flush() {
    // Queued quad runs go first, because emitting them can leave quads in the batch that
    // submitBatch() then has to draw.
    emitRuns();
    submitBatch();
}

void GLES2Renderer::submitBatch() {
    if (mode_ == Mode::None || vertices_.empty()) {
        vertices_.clear();
        triIndices_.clear();
        batchQuads_ = 0;
        return;
    }
    applyTargetState();
    bool drawable = true;
    if (batchTexture_) {
        // When the texture cannot be bound the draw is skipped, but the batch is still emptied
        // below, so its vertices do not leak into the next one.
        drawable = bindTexture(batchTexture_);
        if (drawable) useProgram(textured_);
    } else {
        useProgram(coloured_);
    }
    if (drawable) {
        applyBlend(batchBlend_);
        const size_t first = uploadVertices();
        if (mode_ == Mode::Quads) {
            drawQuadIndices(first / 4);
        } else {
            // Done after uploadVertices(), which decides where the batch lands: with first = 400,
            // index 7 becomes 407. Its limit for triangle batches keeps the sum within 16 bits.
            for (uint16_t& i : triIndices_) i = static_cast<uint16_t>(i + first);
            bindIndexBuffer(triIbo_);
            const size_t bytes = triIndices_.size() * 2;
            if (triIboBytes_ < bytes) {
                // Half as much again is reserved, so slowly growing batches do not reallocate each
                // time: 20,000 bytes reserve 30,000.
                triIboBytes_ = std::max(bytes + bytes / 2, size_t{16 * 1024});
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triIboBytes_), nullptr, GL_DYNAMIC_DRAW);
            }
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), triIndices_.data());
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(triIndices_.size()), GL_UNSIGNED_SHORT, nullptr);
        }
        // Counted only for batches that really reached glDrawElements.
        noteDrawCall(batchTexture_);
    }
    vertices_.clear();
    triIndices_.clear();
    batchQuads_ = 0;
    // The batch state stays, so a following call with the same state appends without a new draw call.
}

}  // namespace stage
