#pragma once
// Texture2D: a picture the renderer can draw.
//
// The CPU side (size, pixels, where it came from) lives here; the GL object is made lazily by the renderer
// on the GL thread the first time the texture is drawn, and made again after the surface was re-created
// (the renderer bumps its context generation). A texture loaded from a file drops its CPU pixels once
// uploaded and decodes the file again when it has to be uploaded again. Content size in points equals the
// size in pixels: pictures are drawn at the 768 x 1024 reference size and scaled by the game.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"
#include "stage/render/Image.h"

namespace stage {

class Texture2D : public Ref {
public:
    // A texture of the image's pixels; autoreleased, null for an empty image. The pixels are kept on the CPU.
    static Texture2D* createWithImage(const Image& image);
    // A texture decoded from a PNG file by full path; autoreleased, null (logged) when missing or undecodable.
    static Texture2D* createWithFile(const std::string& fullPath);
    // A texture with no CPU pixels whose GL storage is allocated empty (colour target of a RenderTarget).
    static Texture2D* createRenderTargetTexture(int width, int height);

    int width() const { return width_; }                   // pixels
    int height() const { return height_; }                 // pixels
    Size contentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }  // points
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    const std::string& path() const { return path_; }      // full path, empty when not from a file
    bool isRenderTarget() const { return renderTarget_; }
    // GPU memory of the pixels (width x height x 4 bytes).
    size_t memoryBytes() const { return static_cast<size_t>(width_) * height_ * 4; }

    // A render target's contents to put back when its GL storage is made again (after a lost surface):
    // width x height x 4 bytes, rows bottom-up as GL reads them, premultiplied. Dropped once uploaded. False
    // (logged) for another texture kind or size.
    bool keepRenderTargetPixels(std::vector<uint8_t> rgba);
    bool hasKeptPixels() const { return renderTarget_ && !pixels_.empty(); }

    // Replaces the pixels (same or new size); the next draw uploads them.
    void updateWithImage(const Image& image);

    // --- Backend side (the renderer, on the GL thread) ---
    // The pixels to upload, decoding the file again when they were dropped (a render target: its kept
    // contents). Null when there are none (a render target then starts transparent).
    const std::vector<uint8_t>* pixelsForUpload();
    // Called once the pixels are on the GPU: file textures and render targets drop their CPU copy.
    void didUpload();
    uint32_t backendHandle() const { return handle_; }
    uint32_t backendGeneration() const { return generation_; }
    bool needsUpload(uint32_t generation) const { return handle_ == 0 || generation_ != generation || dirty_; }
    void setBackendHandle(uint32_t handle, uint32_t generation) { handle_ = handle; generation_ = generation; dirty_ = false; }
    // Forgets the GL object without deleting it (its context is gone).
    void dropBackendHandle() { handle_ = 0; }
    // GL names of destroyed textures, with their generation, for the renderer to delete on the GL thread.
    struct PendingDelete { uint32_t handle, generation; };
    static std::vector<PendingDelete> takePendingDeletes();
    static void requeuePendingDeletes(const std::vector<PendingDelete>& names);   // for another context

protected:
    Texture2D() = default;
    ~Texture2D() override;

private:
    int width_ = 0, height_ = 0;
    bool premultiplied_ = true;
    bool renderTarget_ = false;
    bool dirty_ = false;
    std::string path_;
    std::vector<uint8_t> pixels_;
    uint32_t handle_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace stage
