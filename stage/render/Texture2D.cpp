/*
 * Holds a picture's pixels on the CPU until they reach the GPU, and accounts for the GL names and
 * memory involved. A file texture may start as no more than a size; the renderer then streams it
 * with streamFileTo, or uses pixelsForUpload when that answers NotStreamed, and reports back
 * through setBackendHandle and didUpload. Both routes settle the format and storage size, on which
 * memoryBytes and the residency totals rest. No GL call is made here: names to delete wait in a
 * list until the renderer takes them. That list has one mutex and the two totals share another,
 * and the two are not held together.
 */
#include "stage/render/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "stage/base/Log.h"
#include "stage/render/GlContexts.h"
#include "stage/render/ImagePrefetch.h"
#include "stage/render/PngRows.h"

namespace stage {

namespace {
// Guards gPendingDeletes, so a texture can queue its name on one thread while the list is taken on
// another.
std::mutex gDeleteMutex;

bool allOpaque(const uint8_t* rgba, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i)
        if (rgba[i * 4 + 3] != 255) return false;
    return true;
}

// Opaque RGBA rows starting at row y0 of a picture `width` pixels wide as 16-bit 5-6-5 (native byte order as
// GL reads GL_UNSIGNED_SHORT_5_6_5). Each channel is rounded up or down by a 4 x 4 ordered threshold, so a
// smooth gradient (a sky) keeps its average colour in every small patch instead of falling into flat bands
// a whole 5- or 6-bit step apart; a picture of one pixel is plainly rounded.
void pack565(const uint8_t* rgba, size_t pixels, int width, int y0, bool onePixel, uint16_t* dst) {
    // Holds 0 to 15 once each. 2k + 1 turns them into the odd numbers 1 to 31, whose mean is 16,
    // so over a full 4 x 4 tile the rounding leans neither up nor down.
    static constexpr uint8_t kThreshold[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &rgba[i * 4];
        // y0 carries the pattern on from one band to the next; without it each band would restart
        // at threshold row 0 and seams could show.
        const size_t x = i % static_cast<size_t>(width), y = i / static_cast<size_t>(width) + y0;
        // level = floor(value * max / 255 + t / 32), t / 32 in (0, 1) from the threshold (1 / 2 plainly).
        const unsigned t = onePixel ? 16u : 2u * kThreshold[y & 3][x & 3] + 1u;
        // Example: value 100 with max 31 is 12.16 levels. A t of 27, 29 or 31 lifts it to 13 and
        // the other 13 thresholds give 12, a mean of 12.19. 0 stays 0 and 255 stays max for any t,
        // so pure black and white are not speckled.
        auto level = [t](unsigned v, unsigned max) {
            return std::min(max, (v * max * 32u + t * 255u) / (255u * 32u));
        };
        // Red takes the top 5 bits, green the middle 6 and blue the low 5.
        dst[i] = static_cast<uint16_t>((level(p[0], 31) << 11) | (level(p[1], 63) << 5) | level(p[2], 31));
    }
}

// RGBA pixels whose alpha is 255 everywhere as 5-6-5; false, leaving out alone, when one is not opaque.
bool packOpaqueTo565(const std::vector<uint8_t>& rgba, int width, std::vector<uint8_t>& out) {
    const size_t n = rgba.size() / 4;
    // The width is tested first so the remainder cannot divide by zero. Pixels that do not fill
    // whole rows are refused, since the threshold pattern needs true x and y.
    if (width <= 0 || n % static_cast<size_t>(width) != 0 || !allOpaque(rgba.data(), n)) return false;
    out.resize(n * 2);
    pack565(rgba.data(), n, width, 0, n == 1, reinterpret_cast<uint16_t*>(out.data()));
    return true;
}

std::vector<Texture2D::PendingDelete> gPendingDeletes;
std::mutex gResidentMutex;
// Totals of the textures on the GPU, guarded by gResidentMutex.
Texture2D::Residency gResident;
Texture2D::Residency gDecoded;  // under gResidentMutex
}  // namespace

Texture2D* Texture2D::createWithImage(const Image& image) {
    if (image.empty()) return nullptr;
    auto* t = new Texture2D();
    t->width_ = image.width();
    t->height_ = image.height();
    t->premultiplied_ = image.premultiplied();
    t->replacePixels(image.data());
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithFile(const std::string& fullPath) {
    auto* t = new Texture2D();
    t->premultiplied_ = true;
    t->path_ = fullPath;
    t->autorelease();  // a failure below lets the pool take it back
    std::string failure;
    // A picture decoded ahead for the first scene is taken now (the launch's frame needs it at once);
    // any other is decoded at its first upload.
    Image image;
    // take hands the pixels over to this texture. They then wait in pixels_, which makes
    // streamFileTo answer NotStreamed and leaves the upload to pixelsForUpload.
    if (ImagePrefetch::instance().holds(fullPath)) {
        switch (ImagePrefetch::instance().take(fullPath, image, failure)) {
            case ImagePrefetch::Outcome::Decoded:
                t->width_ = image.width();
                t->height_ = image.height();
                t->takeFilePixels(image);
                return t;
            case ImagePrefetch::Outcome::Failed:
                logError("%s", failure.c_str());
                return nullptr;
            // Nothing was handed over after all, so the file is treated like one that was not
            // decoded ahead.
            case ImagePrefetch::Outcome::NotPrefetched:
                break;
        }
    }
    if (!Image::readPngSize(fullPath, t->width_, t->height_, failure)) {
        logError("%s", failure.c_str());
        return nullptr;
    }
    return t;
}

// Reduces the pixels in two steps, first to one pixel if they are all alike, then to 5-6-5 if
// opaque. An opaque 768 x 1024 picture goes from 3,145,728 bytes to 1,572,864; one of a single
// opaque colour ends as 2 bytes.
void Texture2D::takeFilePixels(Image& image) {
    storageWidth_ = storageHeight_ = 0;
    std::vector<uint8_t>& rgba = image.data();
    // Needs at least two pixels: a picture of one pixel has nothing to shrink.
    bool uniform = rgba.size() >= 8;
    for (size_t i = 4; i < rgba.size() && uniform; i += 4)
        uniform = std::memcmp(&rgba[i], rgba.data(), 4) == 0;
    if (uniform) {
        // rgba refers to the image's own buffer, so from here image.width() no longer describes
        // it. That is why the packing below is given storageWidth_ when it is set.
        rgba.resize(4);
        rgba.shrink_to_fit();
        storageWidth_ = storageHeight_ = 1;
    }
    std::vector<uint8_t> packed;
    if (packOpaqueTo565(image.data(), storageWidth_ ? storageWidth_ : image.width(), packed)) {
        format_ = Format::Rgb565;
        // The RGBA copy is let go before the packed one is stored, so the two do not stay in
        // memory together.
        image.data().clear();
        image.data().shrink_to_fit();
        replacePixels(std::move(packed), true);
    } else {
        format_ = Format::Rgba8888;
        replacePixels(std::move(image.data()), true);
    }
}

// Every change of pixels_ goes through here to keep gDecoded true: the old share is taken off
// before the new one is added. Pixels not decoded from a file count as 0, and an empty vector just
// drops what was held.
void Texture2D::replacePixels(std::vector<uint8_t> pixels, bool decodedFile) {
    std::lock_guard<std::mutex> lock(gResidentMutex);
    if (decodedBytes_ > 0) {
        gDecoded.count -= 1;
        gDecoded.bytes -= decodedBytes_;
    }
    pixels_ = std::move(pixels);
    decodedBytes_ = decodedFile ? pixels_.size() : 0;
    if (decodedBytes_ > 0) {
        gDecoded.count += 1;
        gDecoded.bytes += decodedBytes_;
    }
}

Texture2D* Texture2D::createRenderTargetTexture(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* t = new Texture2D();
    t->width_ = width;
    t->height_ = height;
    t->premultiplied_ = true;
    // With this set and no pixels kept, pixelsForUpload returns null, and the storage starts
    // empty.
    t->renderTarget_ = true;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createInAtlas(Texture2D* atlas, Rect rect, const std::string& fullPath) {
    // A view of a view is refused because textureForDrawing maps coordinates through one atlas
    // only. The rectangle may touch the atlas's edges but not cross them.
    if (!atlas || atlas->atlas_ || rect.size.width < 1 || rect.size.height < 1 || rect.minX() < 0 ||
        rect.minY() < 0 || rect.maxX() > static_cast<float>(atlas->width_) ||
        rect.maxY() > static_cast<float>(atlas->height_))
        return nullptr;
    auto* t = new Texture2D();
    t->width_ = static_cast<int>(rect.size.width);
    t->height_ = static_cast<int>(rect.size.height);
    t->premultiplied_ = atlas->premultiplied_;
    t->path_ = fullPath;
    t->atlas_ = atlas;
    // Keeps the atlas alive as long as this view refers to it; released in the destructor or by
    // updateWithImage.
    atlas->retain();
    t->atlasRect_ = rect;
    t->autorelease();
    return t;
}

// Leaves both totals first, while the remembered byte counts still hold. The GL name is queued
// rather than deleted, with its generation so the renderer can tell which context it belongs to.
Texture2D::~Texture2D() {
    noteResident(false);
    replacePixels({});
    if (atlas_) atlas_->release();
    if (loose_) loose_->release();
    if (handle_ != 0) {
        std::lock_guard<std::mutex> lock(gDeleteMutex);
        gPendingDeletes.push_back({handle_, generation_});
    }
}

void Texture2D::updateWithImage(const Image& image) {
    if (image.empty()) return;
    if (atlas_) {
        atlas_->release();
        atlas_ = nullptr;
    }
    width_ = image.width();
    height_ = image.height();
    premultiplied_ = image.premultiplied();
    format_ = Format::Rgba8888;
    // Back to the texture's own size; a 1 x 1 left from an earlier single-colour file would make
    // memoryBytes wrong for the new pixels.
    storageWidth_ = storageHeight_ = 0;
    replacePixels(image.data());
    // The pixels no longer come from the file. With no path, didUpload keeps the CPU copy and
    // releaseGpuCopy refuses, as nothing could bring these pixels back.
    path_.clear();
    decodeFailed_ = false;
    // The old GL name may still be set, so this flag is what makes needsUpload true.
    dirty_ = true;
}

bool Texture2D::keepRenderTargetPixels(std::vector<uint8_t> rgba) {
    // A render target stays Rgba8888 at its own size, so memoryBytes is exactly width x height x
    // 4.
    if (!renderTarget_ || rgba.size() != memoryBytes()) {
        logError("TEXTURE: kept contents of %zu bytes do not fit a %d x %d render target", rgba.size(),
                 width_, height_);
        return false;
    }
    replacePixels(std::move(rgba));
    return true;
}

// The returned pointer is to pixels_ itself, so it holds only until the next replacePixels, which
// didUpload may call.
const std::vector<uint8_t>* Texture2D::pixelsForUpload() {
    if (renderTarget_) return pixels_.empty() ? nullptr : &pixels_;
    if (pixels_.empty() && !path_.empty() && !decodeFailed_) {
        Image image;
        if (!image.initWithFile(path_)) {
            decodeFailed_ = true;  // logged; drawn as nothing from now on
            return nullptr;
        }
        if (image.width() != width_ || image.height() != height_)
            logWarning("TEXTURE: %s changed size on reload (%d x %d, was %d x %d)", path_.c_str(),
                       image.width(), image.height(), width_, height_);
        // The file's present size wins, because the storage size falls back to width_ and height_
        // when the picture is not a single colour.
        width_ = image.width();
        height_ = image.height();
        takeFilePixels(image);
    }
    return pixels_.empty() ? nullptr : &pixels_;
}

namespace {
// A band being decoded (its RGBA rows, their 5-6-5 copy and one row of a colour), counted in
// decodedWaiting() while it lives.
struct DecodedBand {
    // Must keep their sizes for the band's whole life: the destructor subtracts bytes() again and
    // has to arrive at the number the constructor added.
    std::vector<uint8_t> rgba, packed, line;
    DecodedBand(size_t rgbaBytes, size_t packedBytes, size_t lineBytes)
        : rgba(rgbaBytes), packed(packedBytes), line(lineBytes) {
        std::lock_guard<std::mutex> lock(gResidentMutex);
        gDecoded.count += 1;
        gDecoded.bytes += bytes();
    }
    ~DecodedBand() {
        std::lock_guard<std::mutex> lock(gResidentMutex);
        gDecoded.count -= 1;
        gDecoded.bytes -= bytes();
    }
    size_t bytes() const { return rgba.size() + packed.size() + line.size(); }
    // A copy would subtract bytes that were not added for it.
    DecodedBand(const DecodedBand&) = delete;
    DecodedBand& operator=(const DecodedBand&) = delete;
};
}  // namespace

Texture2D::Streamed Texture2D::streamFileTo(UploadSink& sink) {
    // Both NotStreamed answers come before the sink is touched, so the caller can turn to
    // pixelsForUpload without undoing anything. Failed, in contrast, can come after storage was
    // allocated and rows sent.
    if (renderTarget_ || atlas_ || path_.empty() || !pixels_.empty() || decodeFailed_ ||
        ImagePrefetch::instance().holds(path_))
        return Streamed::NotStreamed;
    std::string failure;
    auto failed = [&] {
        logError("%s", failure.c_str());
        decodeFailed_ = true;  // drawn as nothing from now on
        return Streamed::Failed;
    };
    auto reader = std::make_unique<PngRowReader>();
    if (!reader->open(path_, failure)) return failed();
    // An interlaced PNG spreads its rows over several passes, so no band is complete until nearly
    // the whole picture is decoded.
    if (reader->interlaced()) return Streamed::NotStreamed;
    const int w = reader->width(), h = reader->height();
    if (w != width_ || h != height_)
        logWarning("TEXTURE: %s changed size on reload (%d x %d, was %d x %d)", path_.c_str(), w, h, width_,
                   height_);
    width_ = w;
    height_ = h;
    const size_t rowPixels = static_cast<size_t>(w);
    // RGBA rows, their 5-6-5 copy and one row of a colour within kDecodeBandBytes (a row at least).
    const size_t room = kDecodeBandBytes > rowPixels * 4 ? kDecodeBandBytes - rowPixels * 4 : 0;
    const int bandRows = static_cast<int>(std::clamp<size_t>(room / (rowPixels * 6), 1, static_cast<size_t>(h)));
    DecodedBand band(rowPixels * bandRows * 4, rowPixels * bandRows * 2, rowPixels * 4);
    auto* packed = reinterpret_cast<uint16_t*>(band.packed.data());
    // Reads format_ at the moment of the call, so allocate must have run. The packed buffer is
    // reused by the next call, so the sink has to be done with the bytes when upload returns.
    auto send = [&](const uint8_t* rgba, int y, int rows) {
        if (format_ == Format::Rgb565) {
            pack565(rgba, rowPixels * static_cast<size_t>(rows), w, y, false, packed);
            sink.upload(y, rows, band.packed.data());
        } else {
            sink.upload(y, rows, rgba);
        }
    };
    auto allocate = [&](Format format, int sw, int sh) {
        // Set before the sink is told, so format() and memoryBytes() already describe the new
        // storage.
        format_ = format;
        storageWidth_ = sw == w && sh == h ? 0 : sw;
        storageHeight_ = sw == w && sh == h ? 0 : sh;
        sink.allocate(format, sw, sh);
    };
    uint8_t first[4] = {};
    bool allocated = false, opaque = true;
    for (int y = 0; y < h;) {
        const int rows = std::min(bandRows, h - y);
        if (!reader->readRows(band.rgba.data(), rows, failure)) return failed();
        const size_t n = rowPixels * static_cast<size_t>(rows);
        // Kept apart because the next read overwrites the band.
        if (y == 0) std::memcpy(first, band.rgba.data(), 4);
        const bool bandOpaque = allOpaque(band.rgba.data(), n);
        if (!allocated) {
            bool uniform = true;
            // Compares with the first pixel of the file, not of the band, so a band of another
            // single colour also ends the wait.
            for (size_t i = 0; i < n && uniform; ++i) uniform = std::memcmp(&band.rgba[i * 4], first, 4) == 0;
            opaque = opaque && bandOpaque;
            // Nothing is sent yet; the rows skipped are known to equal first and can be rebuilt
            // from it.
            if (uniform) {
                y += rows;
                continue;
            }
            allocate(opaque ? Format::Rgb565 : Format::Rgba8888, w, h);
            allocated = true;
            // The rows above were all the first pixel's colour.
            for (size_t i = 0; i < rowPixels; ++i) std::memcpy(&band.line[i * 4], first, 4);
            // Sent one row at a time from the line buffer, since band.rgba still holds the decoded
            // band, which goes out after this block.
            for (int above = 0; above < y; ++above) send(band.line.data(), above, 1);
        } else if (format_ == Format::Rgb565 && !bandOpaque) {
            // A transparent pixel after all: RGBA, decoded again from the top.
            allocate(Format::Rgba8888, w, h);
            // A reader moves forward only, so starting over takes a new one. This happens at most
            // once, as format_ is Rgba8888 from here on.
            reader = std::make_unique<PngRowReader>();
            if (!reader->open(path_, failure)) return failed();
            // Runs through the current band too. With 56-row bands and the first transparent pixel
            // in row 100, rows 0 to 111 are sent again, and the new reader stands at row 112,
            // where the outer loop goes on.
            for (int again = 0; again < y + rows;) {
                const int k = std::min(bandRows, y + rows - again);
                if (!reader->readRows(band.rgba.data(), k, failure)) return failed();
                send(band.rgba.data(), again, k);
                again += k;
            }
            // The band has been sent already, so the send at the bottom is skipped.
            y += rows;
            continue;
        }
        send(band.rgba.data(), y, rows);
        y += rows;
    }
    if (!allocated) {
        // One colour throughout: one pixel.
        allocate(opaque ? Format::Rgb565 : Format::Rgba8888, 1, 1);
        if (opaque) {
            // Plain rounding here: one stretched pixel has no neighbours to even out a dithered
            // error.
            pack565(first, 1, 1, 0, true, packed);
            sink.upload(0, 1, band.packed.data());
        } else {
            sink.upload(0, 1, first);
        }
    }
    // A failure at the very end still counts, even though all the rows have been sent.
    if (!reader->finish(failure)) return failed();
    return Streamed::Uploaded;
}

// Pixels made in memory stay, as they have no file to be decoded from when the upload has to be
// repeated.
void Texture2D::didUpload() {
    if (!path_.empty() || renderTarget_) replacePixels({});
}

// The name is not queued for deletion: in a new context the same number could belong to another
// object.
void Texture2D::dropBackendHandle() {
    handle_ = 0;
    noteResident(false);
    if (atlas_) atlas_->dropBackendHandle();
    if (loose_) loose_->dropBackendHandle();
}

bool Texture2D::releaseGpuCopy() {
    // Refused where the file could not restore what is shown, where no GPU memory is held
    // (generation 0), and while newer pixels await upload.
    if (handle_ == 0 || generation_ == 0 || atlas_ || renderTarget_ || path_.empty() || dirty_) return false;
    {
        // The inner scope frees this lock before noteResident takes the other one.
        std::lock_guard<std::mutex> lock(gDeleteMutex);
        gPendingDeletes.push_back({handle_, generation_});
    }
    // A zero handle makes needsUpload true, which brings the file back at the next draw.
    handle_ = 0;
    noteResident(false);
    return true;
}

bool Texture2D::dropLostBackendHandle() {
    bool dropped = false;
    if (handle_ != 0 && !isLiveContextGeneration(generation_)) {
        handle_ = 0;
        noteResident(false);
        dropped = true;
    }
    // The call stands before the || so it runs even when a name was already dropped; the other way
    // round, the atlas would keep a dead name.
    if (atlas_) dropped = atlas_->dropLostBackendHandle() || dropped;
    if (loose_) dropped = loose_->dropLostBackendHandle() || dropped;
    return dropped;
}

Texture2D* Texture2D::textureForDrawing(Vertex* vertices, size_t count) {
    if (!atlas_) return this;
    // Lets coordinates that miss 0 or 1 by a rounding error stay with the atlas; the clamp below
    // pulls them back in.
    constexpr float kSlack = 1e-4f;
    bool inside = true;
    for (size_t i = 0; i < count && inside; ++i)
        inside = vertices[i].u >= -kSlack && vertices[i].u <= 1 + kSlack && vertices[i].v >= -kSlack &&
                 vertices[i].v <= 1 + kSlack;
    // Without a loose file (a pack of sheets alone) the picture's edge pixels stand in for the clamp.
    if (!inside && !looseFailed_ && !path_.empty()) {
        if (!loose_) {
            loose_ = createWithFile(path_);
            if (loose_) loose_->retain();
            // Remembered so a missing file is not tried and logged again at each draw.
            looseFailed_ = loose_ == nullptr;
        }
        // One vertex outside sends the whole set here, because a single texture is returned for
        // them all.
        if (loose_) return loose_;
    }
    const float aw = static_cast<float>(atlas_->width_), ah = static_cast<float>(atlas_->height_);
    const float x = atlasRect_.minX(), y = atlasRect_.minY(), w = atlasRect_.size.width,
                h = atlasRect_.size.height;
    for (size_t i = 0; i < count; ++i) {
        // Example: in a 200-pixel-wide atlas, a picture at x 100 and 50 wide turns u 0.5 into (100
        // + 25) / 200 = 0.625. This overwrites the caller's vertices, so calling again with the
        // same ones would map them twice.
        vertices[i].u = (x + std::clamp(vertices[i].u, 0.f, 1.f) * w) / aw;
        vertices[i].v = (y + std::clamp(vertices[i].v, 0.f, 1.f) * h) / ah;
    }
    return atlas_;
}

// Takes off the bytes remembered from last time, not memoryBytes(), which may have changed since.
// Repeated calls therefore do not count a texture twice. Format and storage size must be settled
// before it is called with true.
void Texture2D::noteResident(bool on) {
    std::lock_guard<std::mutex> lock(gResidentMutex);
    if (resident_) {
        gResident.count -= 1;
        gResident.bytes -= residentBytes_;
    }
    resident_ = on;
    residentBytes_ = on ? memoryBytes() : 0;
    if (resident_) {
        gResident.count += 1;
        gResident.bytes += residentBytes_;
    }
}

Texture2D::Residency Texture2D::resident() {
    std::lock_guard<std::mutex> lock(gResidentMutex);
    return gResident;
}

// Also includes the band buffers of a picture being streamed, while they live.
Texture2D::Residency Texture2D::decodedWaiting() {
    std::lock_guard<std::mutex> lock(gResidentMutex);
    return gDecoded;
}

// The swap empties the list in one step, so each name goes to one caller, who must then delete it
// or put it back.
std::vector<Texture2D::PendingDelete> Texture2D::takePendingDeletes() {
    std::lock_guard<std::mutex> lock(gDeleteMutex);
    std::vector<PendingDelete> out;
    out.swap(gPendingDeletes);
    return out;
}

void Texture2D::requeuePendingDeletes(const std::vector<PendingDelete>& names) {
    if (names.empty()) return;
    std::lock_guard<std::mutex> lock(gDeleteMutex);
    // Appended, so names queued since they were taken are kept.
    gPendingDeletes.insert(gPendingDeletes.end(), names.begin(), names.end());
}

}  // namespace stage
