#pragma once
// The drawing seam between the scene graph and a graphics backend.
//
// Nodes submit geometry already transformed into window points (the 320 x 480 logical screen, y up);
// the backend maps window points onto the surface, batches consecutive submissions that share a
// texture, shader and blend function, and issues the draw calls. The GLES2 backend draws for real;
// NullRenderer only counts, for tests and runs without a surface.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "stage/base/Color.h"
#include "stage/base/Geometry.h"

// Renderer::drawMaskedQuads exists (for code built against older trees too, such as the benchmarks).
#define STAGE_RENDERER_MASKED_QUADS 1

namespace stage {

class Texture2D;
class RenderTarget;
class Image;

// Blend factors use the OpenGL enum values, so a BlendFunc can be handed to glBlendFunc as is.
namespace blend {
constexpr uint32_t kZero = 0;
constexpr uint32_t kOne = 1;
constexpr uint32_t kSrcColor = 0x0300;
constexpr uint32_t kOneMinusSrcColor = 0x0301;
constexpr uint32_t kSrcAlpha = 0x0302;
constexpr uint32_t kOneMinusSrcAlpha = 0x0303;
constexpr uint32_t kDstAlpha = 0x0304;
constexpr uint32_t kOneMinusDstAlpha = 0x0305;
constexpr uint32_t kDstColor = 0x0306;
constexpr uint32_t kOneMinusDstColor = 0x0307;
}  // namespace blend

struct BlendFunc {
    uint32_t src = blend::kOne;
    uint32_t dst = blend::kOneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    static constexpr BlendFunc premultiplied() { return {blend::kOne, blend::kOneMinusSrcAlpha}; }
    static constexpr BlendFunc straightAlpha() { return {blend::kSrcAlpha, blend::kOneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {blend::kSrcAlpha, blend::kOne}; }
    static constexpr BlendFunc disabled() { return {blend::kOne, blend::kZero}; }
};

// One vertex: position in window points, colour (premultiplied by the caller when the texture is),
// texture coordinates 0..1 with v = 0 at the top row of the picture.
struct Vertex {
    Vec2 position;
    Color4B color;
    float u = 0, v = 0;
};

// Corners of a quad, as two triangles (bl, br, tl) and (br, tr, tl).
struct Quad {
    Vertex bl, br, tl, tr;
};

struct RenderStats {
    uint32_t drawCalls = 0;
    uint32_t quads = 0;
    uint32_t triangles = 0;          // triangles submitted through drawTriangles
    uint32_t textureSwitches = 0;
    // Pixels covered by what was drawn (the areas of the quads and triangles sent to the GPU, render targets
    // included, in their target's pixels), and the pixels of the main frame: their ratio is the overdraw.
    double coveredPixels = 0;
    double framePixels = 0;
    double overdraw() const { return framePixels > 0 ? coveredPixels / framePixels : 0; }
};

// The area of a quad (its two triangles) and of a triangle, in the units of their positions.
float quadArea(const Quad& q);
float triangleArea(Vec2 a, Vec2 b, Vec2 c);

class Renderer {
public:
    virtual ~Renderer() = default;

    // Starts a frame on the main surface, cleared to the colour.
    virtual void beginFrame(Color4F clearColor) = 0;
    // Flushes pending batches and finishes the frame; stats() then describes it: everything drawn since the
    // previous frame ended, so drawing done for this frame before it began (a touch handler's stamps into a
    // render texture) counts in it.
    virtual void endFrame() = 0;
    // The surface size in pixels and the viewport the 320 x 480 window occupies on it (may overhang).
    virtual void setViewport(int surfaceWidth, int surfaceHeight, Rect viewportPixels, Size windowPoints) = 0;
    // On the main frame: while on, window points map onto the surface as in the viewport but drawing
    // covers the whole surface, unclipped by the window (the bands of a show-all fit). Flushes first.
    virtual void setWholeSurface(bool /*on*/) {}
    // Drawing is limited to a rectangle of window points (the part of the surface a scene paints when the
    // surface is wider or taller than its art reaches; a strip kept within the window), on the main frame and
    // on the off-screen targets drawn meanwhile, each through its own mapping of points. clear() always clears
    // the whole target. Flushes first; beginFrame turns it off.
    virtual void setClip(bool /*on*/, Rect /*points*/ = {}) {}
    virtual bool isClipped() const { return false; }
    virtual Rect getClip() const { return {}; }

    // Textured quads (texture null: solid colour) in window points.
    virtual void drawQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, size_t count) = 0;
    // Textured quads seen through a mask: every pixel they cover is drawn with its colour (alpha included)
    // times the alpha of the mask picture at that point, where the mask's quad (window points, with its own
    // texture coordinates, as a sprite of the mask would be drawn) covers it, and not at all elsewhere. A
    // picture that shows only through another one's shape, in the same pass as the frame.
    virtual void drawMaskedQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, size_t count,
                                 Texture2D* mask, const Quad& maskQuad) = 0;
    // Indexed triangles, for meshes (grid effects) and anything not made of quads.
    virtual void drawTriangles(Texture2D* texture, BlendFunc blend, const Vertex* vertices, size_t vertexCount,
                               const uint16_t* indices, size_t indexCount) = 0;
    // Sends whatever is batched.
    virtual void flush() = 0;
    // Sends whatever is batched and deletes the GL objects of textures destroyed or given back since (which
    // otherwise goes at the next frame's start), so their memory is free for what is drawn next.
    virtual void deleteReleasedTextures() { flush(); }

    virtual RenderStats stats() const = 0;   // of the last finished frame

    // --- Off-screen targets (render textures, grids) ---
    // Flushes, then draws into the target: its pixel viewport and its own projection in points. Nests.
    // The target is not retained; keep it alive until the matching pop.
    virtual void pushRenderTarget(RenderTarget* target) = 0;
    // Flushes and returns to the previous target (or the main frame). A pop without a push is ignored.
    virtual void popRenderTarget() = 0;
    // Flushes and clears the whole current target (the main frame: the whole surface) to the colour.
    virtual void clear(Color4F color) = 0;
    // Flushes and reads the whole current target: RGBA, 4 bytes a pixel, rows bottom-up as GL gives them.
    // Returns false (and leaves the outputs empty) when nothing can be read.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    // Flushes and tells whether every pixel of the current target is opaque (alpha at its full value),
    // reading it a band of rows at a time. False when it cannot tell.
    virtual bool isTargetOpaque() { return false; }
    // The main frame as an RGBA image, top row first, ready to be saved as PNG. False when none.
    virtual bool screenshot(Image& out) = 0;
};

// RAII guard for push/popRenderTarget.
class RenderTargetScope {
public:
    RenderTargetScope(Renderer& r, RenderTarget* t) : r_(r) { r_.pushRenderTarget(t); }
    ~RenderTargetScope() { r_.popRenderTarget(); }
    RenderTargetScope(const RenderTargetScope&) = delete;
    RenderTargetScope& operator=(const RenderTargetScope&) = delete;

private:
    Renderer& r_;
};

// The texture a draw of this one is batched by: an atlas view's atlas, else the texture itself (null: null).
Texture2D* batchTextureOf(Texture2D* texture);

// Draws nothing; counts what a batching backend would have sent for runs of consecutive equal state. (The
// GLES2 backend also lets a quad join an earlier run past quads it does not overlap, so it can send fewer.)
class NullRenderer : public Renderer {
public:
    void beginFrame(Color4F) override { flush(); }
    void endFrame() override {
        current_.framePixels = static_cast<double>(window_.width) * window_.height;
        last_ = current_;
        current_ = {};
        hasLast_ = false;
        anyDrawn_ = false;
    }
    // Areas are counted in window points, and the frame is the window.
    void setViewport(int, int, Rect, Size windowPoints) override { window_ = windowPoints; }
    void drawQuads(Texture2D* texture, BlendFunc b, const Quad* quads, size_t count) override {
        note(texture, b);
        current_.quads += static_cast<uint32_t>(count);
        for (size_t i = 0; quads && i < count; ++i) current_.coveredPixels += quadArea(quads[i]);
    }
    void drawMaskedQuads(Texture2D* texture, BlendFunc b, const Quad* quads, size_t count, Texture2D*,
                         const Quad&) override {
        // A draw call of its own, like the GLES2 backend's.
        flush();
        drawQuads(texture, b, quads, count);
        flush();
    }
    void drawTriangles(Texture2D* texture, BlendFunc b, const Vertex*, size_t, const uint16_t*,
                       size_t indexCount) override {
        note(texture, b);
        current_.triangles += static_cast<uint32_t>(indexCount / 3);
    }
    void flush() override { hasLast_ = false; }
    RenderStats stats() const override { return last_; }
    void pushRenderTarget(RenderTarget* target) override { flush(); targets_.push_back(target); }
    void popRenderTarget() override { flush(); if (!targets_.empty()) targets_.pop_back(); }
    void clear(Color4F) override { flush(); }
    // A transparent target of the current target's size (nothing is drawn here); false on the main frame.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    bool screenshot(Image&) override { return false; }
    size_t renderTargetDepth() const { return targets_.size(); }
    RenderStats current() const { return current_; }

private:
    // A draw call for every new batch; a switch whenever a draw call's texture is not the previous one's,
    // across flushes as well, like the GLES2 backend.
    void note(Texture2D* drawn, BlendFunc b) {
        Texture2D* texture = batchTextureOf(drawn);
        if (!hasLast_ || texture != lastTexture_ || b != lastBlend_) {
            ++current_.drawCalls;
            if (anyDrawn_ && texture != lastDrawn_) ++current_.textureSwitches;
            anyDrawn_ = true;
            lastDrawn_ = texture;
        }
        hasLast_ = true;
        lastTexture_ = texture;
        lastBlend_ = b;
    }
    RenderStats current_, last_;
    Texture2D* lastTexture_ = nullptr;  // of the open batch (hasLast_)
    BlendFunc lastBlend_;
    bool hasLast_ = false;
    Texture2D* lastDrawn_ = nullptr;  // of the latest draw call this frame (anyDrawn_)
    bool anyDrawn_ = false;
    std::vector<RenderTarget*> targets_;
    Size window_{320, 480};
};

}  // namespace stage
