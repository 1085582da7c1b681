#pragma once
// RenderTarget: an off-screen colour texture of a given pixel size with its own projection in points.
//
// Drawn into between Renderer::pushRenderTarget and popRenderTarget (RenderTargetScope pairs them). The
// points origin .. origin + pointSize map onto the whole texture (the origin is (0, 0) unless set). The texture's rows are in GL order: v = 0 is the
// bottom of what was drawn, so a sprite showing it flips it vertically. Its pixels are premultiplied.
// After a lost surface the target comes back on its next use with the contents kept in its texture
// (Texture2D::keepRenderTargetPixels), or empty (transparent) when none were kept.

#include <cstdint>
#include <vector>

#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"
#include "stage/render/Texture2D.h"

namespace stage {

class RenderTarget : public Ref {
public:
    // Autoreleased; null (logged) when a size is not positive or above 8192 pixels.
    static RenderTarget* create(int pixelWidth, int pixelHeight, Size pointSize);

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    Size pointSize() const { return points_; }
    // The point at the texture's bottom-left corner (a capture of a part of the window, or of more than it).
    void setPointOrigin(Vec2 origin) { origin_ = origin; }
    Vec2 pointOrigin() const { return origin_; }
    Texture2D* texture() const { return texture_; }        // owned by the target

    // --- Backend side ---
    uint32_t backendFramebuffer() const { return framebuffer_; }
    uint32_t backendGeneration() const { return generation_; }
    void setBackendFramebuffer(uint32_t fbo, uint32_t generation) { framebuffer_ = fbo; generation_ = generation; }
    struct PendingDelete { uint32_t framebuffer, generation; };
    static std::vector<PendingDelete> takePendingDeletes();
    static void requeuePendingDeletes(const std::vector<PendingDelete>& names);   // for another context

protected:
    RenderTarget() = default;
    ~RenderTarget() override;

private:
    int width_ = 0, height_ = 0;
    Size points_;
    Vec2 origin_;
    Texture2D* texture_ = nullptr;
    uint32_t framebuffer_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace stage
