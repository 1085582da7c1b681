#include "stage/render/GLES2Renderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>

#include "stage/base/Log.h"
#include "stage/platform/gl/Surface.h"
#include "stage/render/RenderTarget.h"
#include "stage/render/ShaderProgram.h"
#include "stage/render/Texture2D.h"

namespace stage {

namespace {

static_assert(sizeof(Vertex) == 20, "Vertex is sent to GL as is");
static_assert(sizeof(Quad) == 4 * sizeof(Vertex), "Quad is four packed vertices");

constexpr uint32_t kUnknown = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kTooLarge = kUnknown - 1;   // handle of a texture the GPU cannot hold
constexpr size_t kMaxQuads16 = 16383;          // 65,532 vertices addressable by 16-bit indices
constexpr size_t kMaxTriangleVertices = 65535;

constexpr GLuint kAttribPosition = ShaderProgram::kAttribPosition;
constexpr GLuint kAttribColor = ShaderProgram::kAttribColor;
constexpr GLuint kAttribTexCoord = ShaderProgram::kAttribTexCoord;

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
    float scale = std::max(sw / points.width, sh / points.height);
    float w = points.width * scale, h = points.height * scale;
    return Rect((sw - w) / 2, (sh - h) / 2, w, h);
}

// Context generations are unique in the process, so that a GL name queued for deletion is only ever
// deleted in the context that made it, even with several renderers alive (tests, benchmarks).
std::mutex gGenerationMutex;
uint32_t gLastGeneration = 0;
std::set<uint32_t> gLiveGenerations;

uint32_t newGeneration(uint32_t retired) {
    std::lock_guard<std::mutex> lock(gGenerationMutex);
    if (retired) gLiveGenerations.erase(retired);
    uint32_t g = ++gLastGeneration;
    gLiveGenerations.insert(g);
    return g;
}

void retireGeneration(uint32_t g) {
    std::lock_guard<std::mutex> lock(gGenerationMutex);
    gLiveGenerations.erase(g);
}

bool isLiveGeneration(uint32_t g) {
    std::lock_guard<std::mutex> lock(gGenerationMutex);
    return gLiveGenerations.count(g) != 0;
}

}  // namespace

GLES2Renderer::GLES2Renderer(Surface* surface) : surface_(surface), generation_(newGeneration(0)) {}

GLES2Renderer::~GLES2Renderer() {
    retireGeneration(generation_);
    dropQueuedRuns();
    if (batchTexture_) batchTexture_->release();
    // GL objects die with the context; the renderer does not outlive it in practice and deleting names
    // here could hit a context that is no longer current.
}

bool GLES2Renderer::init() {
    ready_ = false;
    if (!surface_ || !surface_->makeCurrent()) {
        logError("RENDER: no current GL context");
        return false;
    }
    ready_ = createObjects();
    return ready_;
}

bool GLES2Renderer::createObjects() {
    uintIndices_ = hasExtension("GL_OES_element_index_uint");
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    maxTextureSize_ = maxSize > 0 ? maxSize : 2048;
    if (!textured_.build(ShaderKind::Textured) || !coloured_.build(ShaderKind::Coloured)) return false;
    glGenBuffers(1, &vbo_);
    vboBytes_ = vboUsed_ = 0;
    vboBound_ = false;
    glGenBuffers(1, &quadIbo_);
    glGenBuffers(1, &triIbo_);
    quadIboQuads_ = 0;
    triIboBytes_ = 0;
    glEnableVertexAttribArray(kAttribPosition);
    glEnableVertexAttribArray(kAttribColor);
    glEnableVertexAttribArray(kAttribTexCoord);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    scissorOn_ = clipped_ = false;
    // Everything else is unknown until first set.
    boundProgram_ = boundTexture_ = boundFbo_ = boundIbo_ = kUnknown;
    blendKnown_ = false;
    vp_[0] = vp_[1] = vp_[2] = vp_[3] = -1;
    ++projectionStamp_;
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        logError("RENDER: GL error 0x%x while setting up", err);
        return false;
    }
    return true;
}

bool GLES2Renderer::reloadAfterContextLoss() {
    generation_ = newGeneration(generation_);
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
    if (!ready_ || on == wholeSurface_) return;
    flush();
    wholeSurface_ = on;
    if (targets_.empty()) applyTargetState();
}

void GLES2Renderer::setClip(bool on, Rect points) {
    if (!ready_ || (on == clipped_ && (!on || points == clip_))) return;
    flush();
    clipped_ = on;
    clip_ = on ? points : Rect{};
    applyScissor();
}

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
            ox = -t->pointOrigin().x * sx;
            oy = -t->pointOrigin().y * sy;
            width = t->pixelWidth();
            height = t->pixelHeight();
        }
        const int x0 = std::max(0, static_cast<int>(std::floor(ox + clip_.minX() * sx)));
        const int y0 = std::max(0, static_cast<int>(std::floor(oy + clip_.minY() * sy)));
        const int x1 = std::min(width, static_cast<int>(std::ceil(ox + clip_.maxX() * sx)));
        const int y1 = std::min(height, static_cast<int>(std::ceil(oy + clip_.maxY() * sy)));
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
    last_ = current_;
    current_ = {};
    lastDrawnTexture_ = nullptr;
    anyDrawn_ = false;
}

void GLES2Renderer::useShortIndices(bool on) {
    flush();
    uintIndices_ = on ? false : hasExtension("GL_OES_element_index_uint");
    quadIboQuads_ = 0;   // rebuilt in the new index type
}

void GLES2Renderer::finish() {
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
    float m[16] = {2.f / w, 0, 0, 0, 0, 2.f / h, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    if (std::memcmp(m, projection_, sizeof m) == 0) return;
    std::memcpy(projection_, m, sizeof m);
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
    std::memcpy(projection_, m, sizeof m);
    ++projectionStamp_;
}

void GLES2Renderer::applyTargetState() {
    if (targets_.empty() && wholeSurface_ && viewportPixels_.size.width > 0 &&
        viewportPixels_.size.height > 0) {
        // The window's mapping, carried out to the surface's edges.
        bindFramebuffer(surface_->framebuffer());
        applyViewport(0, 0, surfaceWidth_, surfaceHeight_);
        const float sx = viewportPixels_.size.width / windowPoints_.width;
        const float sy = viewportPixels_.size.height / windowPoints_.height;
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

void GLES2Renderer::applyBlend(BlendFunc b) {
    bool on = b != BlendFunc::disabled();
    if (!blendKnown_ || on != blendOn_) {
        if (on)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        blendOn_ = on;
    }
    if (on && (!blendKnown_ || b != blend_)) {
        glBlendFunc(b.src, b.dst);
        blend_ = b;
    }
    blendKnown_ = true;
}

bool GLES2Renderer::bindTexture(Texture2D* texture) {
    if (texture->needsUpload(generation_)) {
        if (texture->width() > maxTextureSize_ || texture->height() > maxTextureSize_) {
            if (texture->backendHandle() != kTooLarge)
                logError("RENDER: texture %s of %d x %d is larger than the GPU's %d", texture->path().c_str(),
                         texture->width(), texture->height(), maxTextureSize_);
            texture->setBackendHandle(kTooLarge, 0);   // logged once; never drawn
            return false;
        }
        GLuint name = texture->backendGeneration() == generation_ ? texture->backendHandle() : 0;
        if (name == 0) glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        boundTexture_ = name;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (texture->isRenderTarget()) {
            // Contents kept from a lost context come back; otherwise the target starts transparent.
            const std::vector<uint8_t>* kept = texture->pixelsForUpload();
            std::vector<uint8_t> zeros;
            if (!kept) zeros.assign(texture->memoryBytes(), 0);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->width(), texture->height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, kept ? kept->data() : zeros.data());
        } else {
            const std::vector<uint8_t>* pixels = texture->pixelsForUpload();
            if (!pixels) {
                glDeleteTextures(1, &name);
                boundTexture_ = kUnknown;
                texture->dropBackendHandle();
                return false;
            }
            const bool rgb565 = texture->format() == Texture2D::Format::Rgb565;
            glTexImage2D(GL_TEXTURE_2D, 0, rgb565 ? GL_RGB : GL_RGBA, texture->storageWidth(),
                         texture->storageHeight(), 0, rgb565 ? GL_RGB : GL_RGBA,
                         rgb565 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE, pixels->data());
        }
        texture->setBackendHandle(name, generation_);
        texture->didUpload();
        return true;
    }
    if (boundTexture_ != texture->backendHandle()) {
        glBindTexture(GL_TEXTURE_2D, texture->backendHandle());
        boundTexture_ = texture->backendHandle();
    }
    return true;
}

void GLES2Renderer::bindIndexBuffer(uint32_t ibo) {
    if (boundIbo_ == ibo) return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    boundIbo_ = ibo;
}

void GLES2Renderer::ensureQuadIndices(size_t quads) {
    if (quads <= quadIboQuads_) return;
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

void GLES2Renderer::deletePending() {
    // Names of other live contexts go back in the queue; those of lost contexts are dropped.
    std::vector<Texture2D::PendingDelete> keepTextures;
    for (auto& d : Texture2D::takePendingDeletes()) {
        if (d.generation != generation_) {
            if (isLiveGeneration(d.generation)) keepTextures.push_back(d);
            continue;
        }
        GLuint name = d.handle;
        glDeleteTextures(1, &name);
        if (boundTexture_ == name) boundTexture_ = kUnknown;
    }
    Texture2D::requeuePendingDeletes(keepTextures);
    std::vector<RenderTarget::PendingDelete> keepTargets;
    for (auto& d : RenderTarget::takePendingDeletes()) {
        if (d.generation != generation_) {
            if (isLiveGeneration(d.generation)) keepTargets.push_back(d);
            continue;
        }
        GLuint name = d.framebuffer;
        glDeleteFramebuffers(1, &name);
        if (boundFbo_ == name) boundFbo_ = kUnknown;
    }
    RenderTarget::requeuePendingDeletes(keepTargets);
}

// --- Batching ---

size_t GLES2Renderer::uploadVertices() {
    constexpr size_t kQuadBytes = 4 * sizeof(Vertex);
    constexpr size_t kMinStreamBytes = 256 * 1024;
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
    if (!fits) {
        vboBytes_ = std::max({vboBytes_, 2 * bytes, kMinStreamBytes});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_DYNAMIC_DRAW);
        vboUsed_ = 0;
        first = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vboUsed_), static_cast<GLsizeiptr>(bytes),
                    vertices_.data());
    vboUsed_ += (bytes + kQuadBytes - 1) / kQuadBytes * kQuadBytes;
    return first;
}

void GLES2Renderer::appendState(Texture2D* texture, BlendFunc blend, Mode mode) {
    if (mode_ == mode && texture == batchTexture_ && blend == batchBlend_) return;
    if (mode_ != Mode::None) submitBatch();
    mode_ = mode;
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
    // Queued: a run goes out when something else must be drawn after it (triangles, a target, a read, the
    // end of the frame).
    if (mode_ == Mode::Triangles) submitBatch();
    for (size_t i = 0; i < count; ++i) queueQuad(texture, blend, quads[i]);
}

namespace {

Rect quadBounds(const Quad& q) {
    float x0 = q.bl.position.x, x1 = x0, y0 = q.bl.position.y, y1 = y0;
    for (const Vertex* v : {&q.br, &q.tl, &q.tr}) {
        x0 = std::min(x0, v->position.x);
        x1 = std::max(x1, v->position.x);
        y0 = std::min(y0, v->position.y);
        y1 = std::max(y1, v->position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect unionOf(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    return {x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0};
}

// How far back a quad looks for a run of its state: runs passed and quads compared.
constexpr size_t kLookBackRuns = 12;
constexpr size_t kLookBackQuads = 256;

}  // namespace

void GLES2Renderer::queueQuad(Texture2D* texture, BlendFunc blend, const Quad& quad) {
    const Rect box = quadBounds(quad);
    auto same = [&](const QueuedRun& r) { return r.texture == texture && r.blend == blend; };
    QueuedRun* into = nullptr;
    if (runCount_ > 0 && same(runs_[runCount_ - 1])) {
        into = &runs_[runCount_ - 1];
    } else if (joinEarlierRuns_ && runCount_ > 1) {
        // Past runs of other states while the quad overlaps none of their quads, to the latest run of its
        // own state.
        size_t compared = 0;
        for (size_t k = runCount_; k-- > 0 && runCount_ - k <= kLookBackRuns;) {
            QueuedRun& r = runs_[k];
            if (same(r)) {
                into = &r;
                break;
            }
            if (!box.intersectsRect(r.bounds)) continue;  // touching counts: nothing that meets moves
            bool clear = true;
            for (const Rect& b : r.boxes) {
                if (++compared > kLookBackQuads || box.intersectsRect(b)) {
                    clear = false;
                    break;
                }
            }
            if (!clear) break;
        }
    }
    if (!into) {
        if (runCount_ == runs_.size()) runs_.emplace_back();
        into = &runs_[runCount_++];
        into->texture = texture;
        if (texture) texture->retain();
        into->blend = blend;
        into->vertices.clear();
        into->boxes.clear();
        into->bounds = box;
    }
    const auto* v = reinterpret_cast<const Vertex*>(&quad);
    into->vertices.insert(into->vertices.end(), v, v + 4);
    into->boxes.push_back(box);
    into->bounds = unionOf(into->bounds, box);
}

void GLES2Renderer::emitRuns() {
    for (size_t r = 0; r < runCount_; ++r) {
        QueuedRun& run = runs_[r];
        const Vertex* v = run.vertices.data();
        size_t count = run.vertices.size() / 4;
        while (count > 0) {
            appendState(run.texture, run.blend, Mode::Quads);
            size_t take = count;
            if (!uintIndices_) {
                // 16-bit indices address 16,383 quads: a longer run goes out in several draw calls.
                if (batchQuads_ >= kMaxQuads16) submitBatch();
                take = std::min(count, kMaxQuads16 - batchQuads_);
            }
            vertices_.insert(vertices_.end(), v, v + take * 4);
            batchQuads_ += take;
            v += take * 4;
            count -= take;
        }
        if (run.texture) run.texture->release();
        run.texture = nullptr;
    }
    runCount_ = 0;
}

void GLES2Renderer::dropQueuedRuns() {
    for (size_t i = 0; i < runCount_; ++i) {
        if (runs_[i].texture) runs_[i].texture->release();
        runs_[i].texture = nullptr;
    }
    runCount_ = 0;
}

void GLES2Renderer::setJoinEarlierRuns(bool on) {
    flush();
    joinEarlierRuns_ = on;
}

void GLES2Renderer::drawTriangles(Texture2D* texture, BlendFunc blend, const Vertex* vertices, size_t vertexCount,
                                  const uint16_t* indices, size_t indexCount) {
    if (!ready_ || !vertices || !indices || vertexCount == 0 || indexCount < 3) return;
    if (vertexCount > kMaxTriangleVertices) {
        logError("RENDER: mesh of %zu vertices is larger than 65,535", vertexCount);
        return;
    }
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
    emitRuns();   // the quads queued before come first
    appendState(texture, blend, Mode::Triangles);
    if (vertices_.size() + vertexCount > kMaxTriangleVertices) {
        submitBatch();
        appendState(texture, blend, Mode::Triangles);
    }
    auto base = static_cast<uint16_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    size_t n = indexCount - indexCount % 3;
    for (size_t i = 0; i < n; ++i) triIndices_.push_back(static_cast<uint16_t>(base + indices[i]));
    current_.triangles += static_cast<uint32_t>(n / 3);
}

void GLES2Renderer::flush() {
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
        drawable = bindTexture(batchTexture_);
        if (drawable) useProgram(textured_);
    } else {
        useProgram(coloured_);
    }
    if (drawable) {
        applyBlend(batchBlend_);
        const size_t first = uploadVertices();
        if (mode_ == Mode::Quads) {
            const size_t firstQuad = first / 4;
            ensureQuadIndices(firstQuad + batchQuads_);
            bindIndexBuffer(quadIbo_);
            const size_t indexBytes = uintIndices_ ? 4 : 2;
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batchQuads_ * 6),
                           uintIndices_ ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(firstQuad * 6 * indexBytes));
        } else {
            for (uint16_t& i : triIndices_) i = static_cast<uint16_t>(i + first);
            bindIndexBuffer(triIbo_);
            const size_t bytes = triIndices_.size() * 2;
            if (triIboBytes_ < bytes) {
                triIboBytes_ = std::max(bytes + bytes / 2, size_t{16 * 1024});
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triIboBytes_), nullptr, GL_DYNAMIC_DRAW);
            }
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), triIndices_.data());
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(triIndices_.size()), GL_UNSIGNED_SHORT, nullptr);
        }
        ++current_.drawCalls;
        if (anyDrawn_ && batchTexture_ != lastDrawnTexture_) ++current_.textureSwitches;
        anyDrawn_ = true;
        lastDrawnTexture_ = batchTexture_;
    }
    vertices_.clear();
    triIndices_.clear();
    batchQuads_ = 0;
    // The batch state stays, so a following call with the same state appends without a new draw call.
}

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

}  // namespace stage
