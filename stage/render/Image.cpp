/*
 * Turns PNG bytes into RGBA pictures of 8 bits a channel and back, reads a PNG's size without
 * decoding it, and edits pixels in memory. Loading by path first asks the prefetcher for a
 * picture; if it has none, the file is read whole and decoded, which ends with premultiplying.
 * Encoding works on an unpremultiplied copy. The premultiplied flag must agree with the bytes,
 * since each conversion returns at once when the flag already says what it would make. Decoding
 * hands its failure back as text, and the init methods log it.
 */
#include "stage/render/Image.h"

#include <png.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "stage/base/Log.h"
#include "stage/core/FileIO.h"
#include "stage/render/ImagePrefetch.h"
#include "stage/render/PngRows.h"

namespace stage {

namespace {

// A view of the caller's bytes, owning nothing. The offset never passes size, so size - offset in
// readFromMemory cannot wrap.
struct ReadSource {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* src = static_cast<ReadSource*>(png_get_io_ptr(png));
    // png_error does not return: it jumps back to the setjmp in decode, so the copy below is not
    // reached with too few bytes.
    if (src->size - src->offset < length) png_error(png, "truncated data");
    std::memcpy(out, src->data + src->offset, length);
    src->offset += length;
}

void writeToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// libpng needs a flush function here: given null, it would fall back to its own, which treats the
// io pointer as a FILE, and ours is a vector.
void flushNothing(png_structp) {}

// One limit for decode and readPngSize, so that a size the second reports is not refused by the
// first as too large.
constexpr uint32_t kMaxDimension = kMaxPictureDimension;

// The decoding proper, apart so that the setjmp frame holds no C++ objects with destructors: a libpng
// error longjmps out of it, so everything it fills belongs to the caller.
bool decode(png_structp png, png_infop info, ReadSource* src, std::vector<uint8_t>* pixels,
            std::vector<png_bytep>* rows, int* w, int* h) {
    // Errors raised by libpng in any call below come back here a second time, and decode then
    // returns false.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, src, readFromMemory);
    // Set before png_read_info, so that an oversized header is refused before any pixel memory is
    // asked for.
    png_set_user_limits(png, kMaxDimension, kMaxDimension);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);
    expandPngToRgba8(png, info);
    png_read_update_info(png, info);
    // The row pointers below are laid out for exactly 4 bytes a pixel. A wider row would make
    // libpng write past its place, so any other layout stops here.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        png_error(png, "unexpected row layout");
    pixels->resize(static_cast<size_t>(width) * height * 4);
    rows->resize(height);
    // All rows are set up at once because png_read_image goes over the whole picture several times
    // when it is interlaced. At width 3 a row is 12 bytes and row 2 starts at byte 24.
    for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = pixels->data() + static_cast<size_t>(y) * width * 4;
    png_read_image(png, rows->data());
    // Reads on to the end marker, so a file cut off after its pixels fails too.
    png_read_end(png, nullptr);
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
    return true;
}

bool encode(png_structp png, png_infop info, const std::vector<uint8_t>* rgba, int w, int h, bool alpha,
            std::vector<uint8_t>* out) {
    // As in decode, errors land here. The output vector belongs to encodePng, which empties it of
    // whatever was written before the failure.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, writeToVector, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);  // drops the 4th byte of each pixel
    for (int y = 0; y < h; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba->data() + static_cast<size_t>(y) * w * 4));
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

// Negative sizes count as 0. Zeroed pixels are transparent black, which is the same premultiplied
// or not, so the flag is true from the start.
Image::Image(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      rgba_(static_cast<size_t>(width_) * height_ * 4, 0),
      premultiplied_(true) {}

Image::Image(int width, int height, std::vector<uint8_t> rgba, bool premultiplied)
    : width_(width), height_(height), rgba_(std::move(rgba)), premultiplied_(premultiplied) {
    // The signs are tested first, since a negative size cast to size_t would become huge. On a
    // mismatch the picture is left empty, so rgba_ holds width * height * 4 bytes either way.
    if (width_ < 0 || height_ < 0 || rgba_.size() != static_cast<size_t>(width_) * height_ * 4) {
        logError("IMAGE: %d x %d pixels do not match %zu bytes", width, height, rgba_.size());
        width_ = height_ = 0;
        rgba_.clear();
    }
}

bool Image::initWithPngData(const uint8_t* data, size_t size, const std::string& what) {
    std::string failure;
    if (decodePng(data, size, what, failure)) return true;
    logError("%s", failure.c_str());
    return false;
}

// Empties the picture first and fills it only once decoding has succeeded, so a failure leaves it
// empty. The reason goes into failure and is not logged here.
bool Image::decodePng(const uint8_t* data, size_t size, const std::string& what, std::string& failure) {
    width_ = height_ = 0;
    rgba_.clear();
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        failure = "TEXTURE: cannot decode " + what + ": not a PNG file";
        return false;
    }
    // Handed to libpng as its error pointer, so it must outlive png; its message is read after the
    // structs are destroyed.
    PngError err;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        failure = "TEXTURE: cannot decode " + what + ": out of memory";
        return false;
    }
    ReadSource src{data, size, 0};
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    int w = 0, h = 0;
    bool ok = decode(png, info, &src, &pixels, &rows, &w, &h);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        failure = "TEXTURE: cannot decode " + what + ": " + err.message;
        return false;
    }
    width_ = w;
    height_ = h;
    rgba_ = std::move(pixels);
    // The decoded bytes are straight alpha. Without this reset premultiply() could find the flag
    // still true from an earlier picture and leave them as they are.
    premultiplied_ = false;
    premultiply();
    return true;
}

bool Image::initWithFile(const std::string& fullPath) {
    std::string failure;
    // Only a picture that was not prefetched is read from disk here; one whose prefetch failed is
    // not tried again, and the failure text is logged below.
    switch (ImagePrefetch::instance().take(fullPath, *this, failure)) {
        case ImagePrefetch::Outcome::Decoded:
            return true;
        case ImagePrefetch::Outcome::Failed:
            break;
        case ImagePrefetch::Outcome::NotPrefetched:
            if (decodeFile(fullPath, failure)) return true;
            break;
    }
    width_ = height_ = 0;
    rgba_.clear();
    logError("%s", failure.c_str());
    return false;
}

bool Image::decodeFile(const std::string& fullPath, std::string& failure) {
    width_ = height_ = 0;
    rgba_.clear();
    std::vector<uint8_t> bytes;
    std::string why;
    if (readRegularFile(fullPath, kMaxPictureFileBytes, bytes, why) != ReadStatus::Ok) {
        failure = "TEXTURE: cannot open " + fullPath + ": " + why;
        return false;
    }
    return decodePng(bytes.data(), bytes.size(), fullPath, failure);
}

namespace {
// The bytes 00 00 01 2C give 300. Each byte is widened to unsigned first, as shifting a promoted
// int by 24 would overflow from 128 up.
uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
}  // namespace

namespace {
// Reads exactly `length` bytes at `offset`; false when the file ends first or the read fails.
bool readAt(int fd, uint64_t offset, uint8_t* out, size_t length) {
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, out + done, length - done, static_cast<off_t>(offset + done));
        // A signal that interrupts the read is no failure. Short reads just go round again, and 0
        // means the end of the file.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

bool Image::readPngSize(const std::string& fullPath, int& width, int& height, std::string& failure) {
    width = height = 0;
    // The chunks' headers are read where they lie, one at a time: the file is never held in memory.
    ReadStatus status = ReadStatus::Ok;
    std::string why;
    uint64_t size = 0;
    const int fd = openRegularFileOfAtMost(fullPath, kMaxPictureFileBytes, status, why, &size);
    if (fd < 0) {
        failure = "TEXTURE: cannot open " + fullPath + ": " + why;
        return false;
    }
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    auto fail = [&](const char* reason) {
        failure = "TEXTURE: cannot decode " + fullPath + ": " + reason;
        width = height = 0;
        return false;
    };
    // Used again for each step: the signature, then a chunk's length and type in bytes 0 to 7,
    // with the header chunk's 13 data bytes after them, so type stays valid.
    uint8_t head[8 + 13];
    if (size < 8 || !readAt(fd, 0, head, 8) || png_sig_cmp(head, 0, 8) != 0) return fail("not a PNG file");
    // Chunks: length, type, data, CRC. The header comes first, image data before the end marker, which
    // closes the file. A file that ends before the size it had when opened is cut off.
    uint64_t at = 8;
    bool header = false, data = false;
    while (true) {
        // at never exceeds size: it starts at 8, checked above, and moves only past chunks found
        // to fit. So the subtraction cannot wrap, and 12 is the smallest chunk, one without data.
        if (size - at < 12 || !readAt(fd, at, head, 8)) return fail("truncated data");
        const uint32_t length = bigEndian32(head);
        const uint8_t* type = head + 4;
        // Compared by subtraction, so a huge length cannot overflow a sum. With size 100 and at
        // 33, up to 55 data bytes fit. The PNG format caps a length at 0x7fffffff.
        if (length > 0x7fffffffu || size - at - 12 < length) return fail("truncated data");
        if (!header) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return fail("IHDR not first");
            if (!readAt(fd, at + 8, head + 8, 13)) return fail("truncated data");
            const uint32_t w = bigEndian32(head + 8), h = bigEndian32(head + 12);
            if (w == 0 || h == 0) return fail("image has no pixels");
            if (w > kMaxDimension || h > kMaxDimension) return fail("image too large");
            width = static_cast<int>(w);
            height = static_cast<int>(h);
            header = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            data = true;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            if (!data) return fail("no image data");
            // The end marker's CRC must be there too.
            uint8_t crc[4];
            if (!readAt(fd, at + 8 + length, crc, 4)) return fail("truncated data");
            return true;
        }
        // Length, type and CRC take 12 bytes: the header chunk at 8 with its 13 data bytes puts
        // the next one at 33.
        at += 12 + uint64_t{length};
    }
}

bool Image::encodePng(std::vector<uint8_t>& out, bool withAlpha) const {
    out.clear();
    if (empty()) return false;
    std::vector<uint8_t> straight = rgba_;
    // PNG stores straight alpha. The copy is moved through a temporary Image to reuse
    // unpremultiply, and this picture stays as it was.
    if (premultiplied_) {
        Image tmp(width_, height_, std::move(straight), true);
        tmp.unpremultiply();
        straight = std::move(tmp.rgba_);
    }
    PngError err;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    bool ok = encode(png, info, &straight, width_, height_, withAlpha, &out);
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        logError("IMAGE: cannot encode PNG: %s", err.message);
        out.clear();
    }
    return ok;
}

bool Image::saveToPng(const std::string& path, bool withAlpha) const {
    std::vector<uint8_t> bytes;
    if (!encodePng(bytes, withAlpha)) {
        logError("IMAGE: cannot save %s: nothing to encode", path.c_str());
        return false;
    }
    std::string why;
    if (!writeFileAtomically(path, bytes, &why)) {
        logError("IMAGE: cannot save %s: %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

// Overwrites pixels, alpha included, without blending. The rectangle is clipped to the picture: x
// = -3 with w = 10 fills columns 0 to 6, and one wholly outside fills nothing.
void Image::fillRect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    uint8_t px[4] = {r, g, b, a};
    if (premultiplied_) {
        // Adding 127 rounds to nearest: 101 at alpha 128 becomes 51, where plain division would
        // give 50.
        px[0] = static_cast<uint8_t>((r * a + 127) / 255);
        px[1] = static_cast<uint8_t>((g * a + 127) / 255);
        px[2] = static_cast<uint8_t>((b * a + 127) / 255);
    }
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) std::memcpy(pixel(xx, yy), px, 4);
}

void Image::flipVertical() {
    size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends inwards. With 5 rows, 0 and 4 then 1 and 3 change places, and the
    // middle one stays.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = rgba_.data() + y * row;
        uint8_t* b = rgba_.data() + (height_ - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

void Image::premultiply() {
    if (premultiplied_) return;
    premultiplyRgba(rgba_.data(), rgba_.size() / 4);
    premultiplied_ = true;
}

void Image::unpremultiply() {
    if (!premultiplied_) return;
    // Divides by alpha, rounded: 64 at alpha 128 becomes 128. At alpha 0 the colour is lost and
    // becomes 0. A colour above its alpha would pass 255, so it is capped: 200 at alpha 100 gives
    // 510, stored as 255.
    for (size_t i = 0; i + 3 < rgba_.size(); i += 4) {
        unsigned a = rgba_[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c)
            rgba_[i + c] =
                a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (rgba_[i + c] * 255u + a / 2) / a));
    }
    premultiplied_ = false;
}

}  // namespace stage
