#pragma once
// Texture2D: a picture the renderer can draw.
//
// The CPU side (size, pixels, where it came from) lives here; the GL object is made lazily by the renderer
// on the GL thread the first time the texture is drawn, and made again after the surface was re-created
// (the renderer bumps its context generation). A texture loaded from a file reads only the file's header
// when it is made: the renderer decodes the file when it first uploads it, one picture at a time and a
// band of rows at a time straight into the GPU's storage (streamFileTo), so nothing of it stays on the CPU
// (decoded again when the texture has to be uploaded again). So building a scene holds none of its pictures
// decoded, and its first frame holds one band of one picture at a time. A picture
// file without any transparent pixel (a full-screen backdrop) is kept and uploaded as 16-bit RGB 5-6-5, half
// the memory of 8-bit RGBA, at most 4 levels of 255 off per channel. A picture file of a single colour (a
// full-screen tint) is kept as one pixel: stretched with linear sampling and clamped edges it draws the same.
// Both are decided when the file is decoded: until then format() is Rgba8888 and the storage the picture's
// size. Content size in points equals the size in pixels: pictures are drawn at the 768 x 1024 reference
// size and scaled by the game.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"
#include "stage/render/Image.h"
#include "stage/render/Renderer.h"

namespace stage {

class Texture2D : public Ref {
  public:
    // A texture of the image's pixels; autoreleased, null for an empty image. The pixels are kept on the CPU.
    static Texture2D* createWithImage(const Image& image);
    // A texture of a PNG file by full path, decoded when first uploaded; autoreleased, null (logged) when
    // missing, not a PNG file or cut off. A file that fails to decode later is logged once and draws nothing.
    static Texture2D* createWithFile(const std::string& fullPath);
    // A texture with no CPU pixels whose GL storage is allocated empty (colour target of a RenderTarget).
    static Texture2D* createRenderTargetTexture(int width, int height);
    // A picture inside an atlas: a view of the rectangle (atlas pixels, top-left origin) of the atlas
    // (retained), with the picture's own size and the full path of its loose file. Autoreleased; null for a
    // null atlas or a rectangle outside it. The renderer draws it from the atlas.
    static Texture2D* createInAtlas(Texture2D* atlas, Rect rect, const std::string& fullPath);

    int width() const { return width_; }    // pixels
    int height() const { return height_; }  // pixels
    Size contentSize() const {
        return Size(static_cast<float>(width_), static_cast<float>(height_));
    }  // points
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    const std::string& path() const { return path_; }  // full path, empty when not from a file
    bool isRenderTarget() const { return renderTarget_; }
    // How the pixels are stored for the GPU: 8-bit RGBA, or 16-bit RGB 5-6-5 for an opaque picture file.
    enum class Format { Rgba8888, Rgb565 };
    Format format() const { return format_; }
    // The size of the pixels kept and uploaded: the picture's own size, or 1 x 1 for a single colour.
    int storageWidth() const { return storageWidth_ > 0 ? storageWidth_ : width_; }
    int storageHeight() const { return storageHeight_ > 0 ? storageHeight_ : height_; }
    // GPU memory of the pixels (storage width x height x 4 bytes, 2 for Rgb565).
    size_t memoryBytes() const {
        return static_cast<size_t>(storageWidth()) * storageHeight() * (format_ == Format::Rgb565 ? 2 : 4);
    }

    // A render target's contents to put back when its GL storage is made again (after a lost surface):
    // width x height x 4 bytes, rows bottom-up as GL reads them, premultiplied. Dropped once uploaded. False
    // (logged) for another texture kind or size.
    bool keepRenderTargetPixels(std::vector<uint8_t> rgba);
    bool hasKeptPixels() const { return renderTarget_ && !pixels_.empty(); }

    // Replaces the pixels (same or new size); the next draw uploads them. An atlas view becomes a
    // texture of its own.
    void updateWithImage(const Image& image);

    // --- Atlas views ---
    Texture2D* atlas() const {
        return atlas_;
    }  // the atlas holding the pixels; null for a texture of its own
    Rect atlasRect() const { return atlasRect_; }  // in atlas pixels, top-left origin
    // The texture a renderer binds for drawing these vertices (texture coordinates of this texture): the
    // texture itself, or for a view its atlas, with the coordinates moved into the atlas in place. Vertices
    // that reach outside the picture (a rectangle larger than the picture, shown clamped to its edges) are
    // drawn from the loose file instead, loaded on first need; their coordinates stay as they are.
    Texture2D* textureForDrawing(Vertex* vertices, size_t count);
    // The texture draws of this one are batched by (the atlas of a view).
    Texture2D* batchTexture() { return atlas_ ? atlas_ : this; }

    // --- Backend side (the renderer, on the GL thread) ---
    // Where a picture file's rows go as they are decoded: the renderer's GL texture, bound.
    class UploadSink {
      public:
        virtual ~UploadSink() = default;
        // Storage of width x height pixels in the format (contents undefined until uploaded); again with
        // another format when the picture turns out not to fit the first one.
        virtual void allocate(Format format, int width, int height) = 0;
        // Rows [y, y + rows) of the storage, in the format allocated, top row first.
        virtual void upload(int y, int rows, const uint8_t* pixels) = 0;
    };
    enum class Streamed { NotStreamed, Uploaded, Failed };
    // A picture file held on the CPU by nobody (not decoded ahead, not interlaced) is decoded a band of rows
    // at a time into the sink, so no more than kDecodeBandBytes of it is ever held decoded. Its storage is
    // decided on the way: rows all the first pixel's colour so far are not uploaded yet (the whole file so:
    // one pixel); at the first other row the storage is allocated, 5-6-5 while every pixel so far is opaque,
    // and the rows above uploaded as that colour; a transparent pixel after 5-6-5 was chosen allocates RGBA
    // and decodes the file again from the top. Failed: the file does not decode (logged once, drawn as
    // nothing from now on). NotStreamed: upload pixelsForUpload() instead.
    Streamed streamFileTo(UploadSink& sink);
    // The most a streamed picture holds decoded at once: a band of RGBA rows and its 5-6-5 copy.
    static constexpr size_t kDecodeBandBytes = 256 * 1024;
    // The pixels to upload in format(), decoding the file again when they were dropped (a render target:
    // its kept contents). Null when there are none (a render target then starts transparent).
    const std::vector<uint8_t>* pixelsForUpload();
    // Called once the pixels are on the GPU: file textures and render targets drop their CPU copy.
    void didUpload();
    uint32_t backendHandle() const { return handle_; }
    uint32_t backendGeneration() const { return generation_; }
    bool needsUpload(uint32_t generation) const {
        return handle_ == 0 || generation_ != generation || dirty_;
    }
    // A generation of 0 marks a texture that will never be drawn (too large): it holds no GPU memory.
    void setBackendHandle(uint32_t handle, uint32_t generation) {
        handle_ = handle;
        generation_ = generation;
        dirty_ = false;
        noteResident(handle != 0 && generation != 0);
    }
    // Forgets the GL object without deleting it (its context is gone); a view forgets its atlas's.
    void dropBackendHandle();
    // After a surface may have been re-created: forgets the GL object only when the context that made it is
    // no longer live (a name of a live context stays in use, and is deleted when the texture goes). A view
    // does the same for its atlas and its loose file. Returns whether a name was forgotten.
    bool dropLostBackendHandle();
    // Gives the GL copy of a picture file back (its name is deleted with the destroyed textures' ones) and
    // keeps the texture: drawn again, it decodes its file and uploads again. Only for a texture of its own
    // loaded from a file (not a view, a render target or pixels made in memory); false when nothing was given.
    bool releaseGpuCopy();
    // GL names of destroyed textures, with their generation, for the renderer to delete on the GL thread.
    struct PendingDelete {
        uint32_t handle, generation;
    };
    static std::vector<PendingDelete> takePendingDeletes();
    static void requeuePendingDeletes(const std::vector<PendingDelete>& names);  // for another context

    // Textures whose pixels are on the GPU now (uploaded and not yet destroyed or forgotten), process-wide.
    struct Residency {
        size_t count = 0, bytes = 0;
    };
    static Residency resident();
    // Picture files decoded and waiting for their upload now (their CPU pixels), process-wide.
    static Residency decodedWaiting();

  protected:
    Texture2D() = default;
    ~Texture2D() override;

    void noteResident(bool on);
    // Takes a decoded file's pixels (of the texture's size): one pixel for a single colour, Rgb565 when none
    // is transparent.
    void takeFilePixels(Image& image);
    // Replaces the CPU pixels (a picture file's decoded ones, counted in decodedWaiting(), or others).
    void replacePixels(std::vector<uint8_t> pixels, bool decodedFile = false);

  private:
    int width_ = 0, height_ = 0;
    bool premultiplied_ = true;
    bool renderTarget_ = false;
    bool dirty_ = false;
    bool decodeFailed_ = false;  // the file did not decode: not tried again
    Format format_ = Format::Rgba8888;
    int storageWidth_ = 0, storageHeight_ = 0;  // 0: the texture's own size
    std::string path_;
    std::vector<uint8_t> pixels_;
    uint32_t handle_ = 0;
    uint32_t generation_ = 0;
    size_t residentBytes_ = 0;
    size_t decodedBytes_ = 0;  // what this texture adds to decodedWaiting()  // what this texture adds to resident() (0: not resident)
    bool resident_ = false;
    Texture2D* atlas_ = nullptr;  // retained; set for an atlas view
    Rect atlasRect_;
    Texture2D* loose_ = nullptr;  // retained; a view's own file, for coordinates outside the picture
    bool looseFailed_ = false;
};

}  // namespace stage
