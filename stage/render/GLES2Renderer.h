#pragma once
// GLES2Renderer: the Renderer on OpenGL ES 2.0 (GLSL ES 1.00 shaders).
//
// Quads with the same texture, shader and blend function are batched into one draw call (32-bit indices
// where the driver has them, else runs of 16,383 quads): consecutive ones, and a quad that can join an
// earlier run of its state without changing the picture, because it overlaps none of the quads drawn
// between (a scene's buttons, frame and tool pictures interleave sheets in drawing order, mostly without
// covering each other). GL state (program, texture, blend, buffers, framebuffer, viewport) is cached with
// dirty flags so nothing already set is set again.
// All calls must come from the thread on which the surface's context is current.
//
// A host sets it up once and hands it to the Director:
//     auto surface = EglHeadlessSurface::create(w, h);     // or SdlGlSurface::create(window)
//     GLES2Renderer renderer(surface.get());  renderer.init();
//     Director::getInstance()->setRenderer(&renderer);    // the Director sets the no-border viewport
// and after the platform re-created the surface (every GL object is gone):
//     renderer.reloadAfterContextLoss();  TextureCache::getInstance()->reloadAllTextures();

#include <cstdint>
#include <vector>

#include "stage/render/Image.h"
#include "stage/render/Renderer.h"
#include "stage/render/ShaderProgram.h"

namespace stage {

class Surface;

class GLES2Renderer : public Renderer {
public:
    // The surface is not owned and must outlive the renderer; its context must be current.
    explicit GLES2Renderer(Surface* surface);
    ~GLES2Renderer() override;
    // Compiles the shaders and makes the buffers. False (logged "RENDER: ...") on failure.
    bool init();
    bool isReady() const { return ready_; }

    // Binds the surface's framebuffer, clears the whole surface and sets the window viewport.
    void beginFrame(Color4F clearColor) override;
    void endFrame() override;
    // Until called, the viewport is the no-border fit of 320 x 480 points on the surface.
    void setViewport(int surfaceWidth, int surfaceHeight, Rect viewportPixels, Size windowPoints) override;
    void setWholeSurface(bool on) override;  // reset by beginFrame
    void setClip(bool on, Rect points = {}) override;  // reset by beginFrame
    bool isClipped() const override { return clipped_; }
    Rect getClip() const override { return clip_; }
    void drawQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, size_t count) override;
    // A draw call of its own with the masked program, the mask on texture unit 1 (GLES2RendererMask.cpp).
    void drawMaskedQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, size_t count, Texture2D* mask,
                         const Quad& maskQuad) override;
    void drawTriangles(Texture2D* texture, BlendFunc blend, const Vertex* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount) override;
    void flush() override;
    void deleteReleasedTextures() override;
    RenderStats stats() const override { return last_; }
    RenderStats current() const { return current_; }   // since the last frame ended

    void pushRenderTarget(RenderTarget* target) override;
    void popRenderTarget() override;
    void clear(Color4F color) override;
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    bool isTargetOpaque() override;
    bool screenshot(Image& out) override;

    // After the surface was re-created: every GL object of the old context is forgotten, shaders and
    // buffers are made again and the state cache is reset; textures and targets upload again when drawn.
    bool reloadAfterContextLoss();
    uint32_t contextGeneration() const { return generation_; }
    // Waits until the GPU has finished the frame (benchmarks).
    void finish();
    // Draws with 16-bit indices only, as on GPUs without GL_OES_element_index_uint (tests). Between frames.
    void useShortIndices(bool on);
    // Whether a quad may join an earlier run of its state past quads it does not overlap (on by default;
    // off, only consecutive quads batch: benchmarks of the cost of a switch).
    void setJoinEarlierRuns(bool on);

    Rect viewport() const { return viewportPixels_; }

    // Whether the driver keeps the work of finished frames, with the textures it drew, until it reuses that
    // work's storage (llvmpipe: see letDriverDropFinishedWork). Known once the renderer is set up.
    bool driverKeepsFinishedWork() const { return driverKeepsFinishedWork_; }
    // Empty passes handed to such a driver behind each of the two frames that end once textures were given
    // back.
    static constexpr int kDropPasses = 4;
    // Texture bytes given back between two frame ends that make the renderer do so.
    static constexpr size_t kDropAfterBytes = size_t{1} << 20;

    // A cached GL binding or value not known (after set-up or a context change).
    static constexpr uint32_t kUnknown = 0xffffffffu;

private:
    static constexpr size_t kMaxQuads16 = 16383;   // 65,532 vertices addressable by 16-bit indices
    enum class Mode { None, Quads, Triangles };

    bool createObjects();
    void appendState(Texture2D* texture, BlendFunc blend, Mode mode);
    void queueQuad(Texture2D* texture, BlendFunc blend, const Quad& quad);
    void emitRuns();     // the queued runs, in order, into batches
    void dropQueuedRuns();  // forgets them, drawing nothing (context lost, renderer gone)
    void submitBatch();  // the batch being built, as one draw call
    void drawQuadIndices(size_t firstQuad);   // the batch's quads, from that quad of the stream buffer
    void noteDrawCall(Texture2D* texture);   // in the stats
    double pixelsPerSquarePoint() const;     // of the current target
    // The blend a quad is drawn with: none for an opaque quad (an opaque picture or colour at full opacity)
    // under a blend that would give the same (over: the source replaces what it covers).
    static BlendFunc effectiveBlend(Texture2D* texture, BlendFunc blend, const Quad& quad);
    bool coversTarget(const Quad& quad, const Rect& box) const;   // the whole current target, axis-aligned
    bool bindTexture(Texture2D* texture);   // uploads it first when it needs it
    void uploadBeforeQueueing(Texture2D* texture);   // a texture drawn for the first time (drawQuads)
    void bindIndexBuffer(uint32_t ibo);
    void bindFramebuffer(uint32_t fbo);
    void applyViewport(int x, int y, int w, int h);
    void applyTargetState();
    void setProjection(float widthPoints, float heightPoints);
    void setProjection(float left, float right, float bottom, float top);
    void useProgram(ShaderProgram& p);
    void applyBlend(BlendFunc blend);
    void deletePending();
    void letDriverDropFinishedWork();   // at a frame's end, behind the frame
    bool ensureTarget(RenderTarget* target);
    void ensureQuadIndices(size_t quads);
    size_t uploadVertices();   // the batch's first vertex in the stream buffer

    Surface* surface_;
    bool ready_ = false;
    bool uintIndices_ = false;
    int maxTextureSize_ = 2048;
    uint32_t generation_;

    ShaderProgram textured_, coloured_, masked_;
    // One stream buffer for the vertices, bound once with its attribute pointers: every batch goes in after
    // the previous ones (glBufferSubData at its offset, never over data an earlier draw call reads) and is
    // drawn from there, quads by starting the shared quad indices at the batch's first quad, so draw calls
    // change neither the binding nor the pointers. A batch that does not fit gets fresh storage (orphaning
    // the old, grown to the largest batch) and starts at 0.
    uint32_t vbo_ = 0;
    size_t vboBytes_ = 0;   // size of the current storage
    size_t vboUsed_ = 0;    // bytes taken in it, a whole number of quads
    bool vboBound_ = false;
    uint32_t quadIbo_ = 0, triIbo_ = 0;
    size_t triIboBytes_ = 0;
    size_t quadIboQuads_ = 0;

    // Atlas views' geometry with its coordinates moved into the atlas.
    std::vector<Quad> atlasQuads_;
    std::vector<Vertex> atlasVertices_;

    // Quads waiting, as runs of one state in drawing order; a quad joins the latest run of its state when
    // it overlaps no quad of the runs after it (within a bounded look-back), else starts a run at the end.
    struct QueuedRun {
        Texture2D* texture = nullptr;   // retained while queued
        BlendFunc blend;
        std::vector<Vertex> vertices;   // four a quad
        std::vector<Rect> boxes;        // each quad's bounds, in the target's points
        Rect bounds;                    // all of them
        double area = 0;                // of its quads, in the target's pixels
    };
    std::vector<QueuedRun> runs_;   // the first runCount_ are in use; the rest keep their storage
    size_t runCount_ = 0;
    bool joinEarlierRuns_ = true;

    // The batch being built.
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> triIndices_;
    Mode mode_ = Mode::None;
    Texture2D* batchTexture_ = nullptr;
    BlendFunc batchBlend_;
    size_t batchQuads_ = 0;

    // Cached GL state.
    uint32_t boundProgram_ = 0;
    uint32_t boundTexture_ = 0;
    uint32_t boundFbo_ = 0;
    uint32_t boundIbo_ = 0;
    bool blendKnown_ = false;
    bool blendOn_ = false;
    bool blendFuncKnown_ = false;
    BlendFunc blend_;
    int vp_[4] = {0, 0, 0, 0};
    float projection_[16] = {};
    uint32_t projectionStamp_ = 1;
    Texture2D* lastDrawnTexture_ = nullptr;
    bool anyDrawn_ = false;

    // Main frame.
    int surfaceWidth_ = 0, surfaceHeight_ = 0;
    Rect viewportPixels_;
    Size windowPoints_{320, 480};
    bool viewportSet_ = false;
    bool wholeSurface_ = false;
    bool clipped_ = false;
    Rect clip_;           // window points, while clipped_
    bool scissorOn_ = false;   // GL_SCISSOR_TEST as last set
    void applyScissor();
    std::vector<RenderTarget*> targets_;

    RenderStats current_, last_;

    // The driver's finished work (letDriverDropFinishedWork): a 1 x 1 target of this context drawn into
    // by the empty passes, the resident texture bytes at the last frame end, and the frame ends still to
    // hand passes after textures were given back.
    bool driverKeepsFinishedWork_ = false;
    uint32_t scratchBuffer_ = 0, scratchFbo_ = 0;
    size_t residentAtFrameEnd_ = 0;
    int dropFramesLeft_ = 0;
};

}  // namespace stage
