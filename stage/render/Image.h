#pragma once
// Image: RGBA pixels on the CPU, top row first, 4 bytes a pixel; PNG decoding and encoding (libpng).
//
// Pictures loaded from PNG are premultiplied at load (colour channels multiplied by alpha), which is what
// the default blend function (one, one minus source alpha) expects. Saving undoes the premultiplication.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace stage {

class Image {
  public:
    Image() = default;
    Image(int width, int height);  // transparent black pixels
    Image(int width, int height, std::vector<uint8_t> rgba, bool premultiplied);

    // Decodes PNG bytes (any bit depth or colour type) into premultiplied RGBA. False on bad data; `what`
    // names the source in the log line ("TEXTURE: cannot decode <what>: <reason>").
    bool initWithPngData(const uint8_t* data, size_t size, const std::string& what);
    // Reads and decodes a PNG file by its full path. False (logged) when missing or undecodable.
    // A file handed to ImagePrefetch beforehand comes decoded from there.
    bool initWithFile(const std::string& fullPath);
    // As initWithFile, without the prefetched pictures and without logging: false with the log line in
    // `failure` (safe on any thread).
    bool decodeFile(const std::string& fullPath, std::string& failure);
    // A PNG file's size in pixels without decoding it: the header read and the chunks walked to the end
    // marker (a cut-off or foreign file fails here; a picture whose compressed data is damaged fails only when
    // decoded). False with the log line in `failure` (safe on any thread).
    static bool readPngSize(const std::string& fullPath, int& width, int& height, std::string& failure);

    // Writes the image as PNG: RGBA, or RGB when withAlpha is false, through writeFileAtomically
    // (stage/core/FileIO.h): a crash never leaves half a file and a link at or next to `path` is never
    // followed. False (logged) on error.
    bool saveToPng(const std::string& path, bool withAlpha = true) const;
    // Encodes into bytes; false on error.
    bool encodePng(std::vector<uint8_t>& out, bool withAlpha = true) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    bool premultiplied() const { return premultiplied_; }
    const std::vector<uint8_t>& data() const { return rgba_; }
    std::vector<uint8_t>& data() { return rgba_; }
    size_t byteSize() const { return rgba_.size(); }

    const uint8_t* pixel(int x, int y) const { return &rgba_[(static_cast<size_t>(y) * width_ + x) * 4]; }
    uint8_t* pixel(int x, int y) { return &rgba_[(static_cast<size_t>(y) * width_ + x) * 4]; }
    // Fills a rectangle (top-left origin, clipped) with a straight-alpha colour, stored in this image's form.
    void fillRect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

    void flipVertical();
    void premultiply();    // no-op when already premultiplied
    void unpremultiply();  // no-op when straight

  private:
    bool decodePng(const uint8_t* data, size_t size, const std::string& what, std::string& failure);

    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgba_;
    bool premultiplied_ = false;
};

}  // namespace stage
