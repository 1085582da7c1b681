#include "stage/render/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "stage/base/Log.h"
#include "stage/render/GlContexts.h"
#include "stage/render/ImagePrefetch.h"

namespace stage {

namespace {
std::mutex gDeleteMutex;

// RGBA pixels whose alpha is 255 everywhere as 16-bit 5-6-5 (native byte order as GL reads
// GL_UNSIGNED_SHORT_5_6_5); false, leaving out alone, at the first pixel that is not opaque. Each channel is
// rounded up or down by a 4 x 4 ordered threshold, so a smooth gradient (a sky) keeps its average colour
// in every small patch instead of falling into flat bands a whole 5- or 6-bit step apart.
bool packOpaqueTo565(const std::vector<uint8_t>& rgba, int width, std::vector<uint8_t>& out) {
    const size_t n = rgba.size() / 4;
    if (width <= 0 || n % static_cast<size_t>(width) != 0) return false;
    for (size_t i = 0; i < n; ++i)
        if (rgba[i * 4 + 3] != 255) return false;
    static constexpr uint8_t kThreshold[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    out.resize(n * 2);
    auto* dst = reinterpret_cast<uint16_t*>(out.data());
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &rgba[i * 4];
        const size_t x = i % static_cast<size_t>(width), y = i / static_cast<size_t>(width);
        // level = floor(value * max / 255 + t / 32), t / 32 in (0, 1) from the threshold; a picture of one
        // pixel is plainly rounded (t / 32 = 1 / 2).
        const unsigned t = n == 1 ? 16u : 2u * kThreshold[y & 3][x & 3] + 1u;
        auto level = [t](unsigned v, unsigned max) {
            return std::min(max, (v * max * 32u + t * 255u) / (255u * 32u));
        };
        dst[i] = static_cast<uint16_t>((level(p[0], 31) << 11) | (level(p[1], 63) << 5) | level(p[2], 31));
    }
    return true;
}

std::vector<Texture2D::PendingDelete> gPendingDeletes;
std::mutex gResidentMutex;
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

void Texture2D::takeFilePixels(Image& image) {
    storageWidth_ = storageHeight_ = 0;
    std::vector<uint8_t>& rgba = image.data();
    bool uniform = rgba.size() >= 8;
    for (size_t i = 4; i < rgba.size() && uniform; i += 4)
        uniform = std::memcmp(&rgba[i], rgba.data(), 4) == 0;
    if (uniform) {
        rgba.resize(4);
        rgba.shrink_to_fit();
        storageWidth_ = storageHeight_ = 1;
    }
    std::vector<uint8_t> packed;
    if (packOpaqueTo565(image.data(), storageWidth_ ? storageWidth_ : image.width(), packed)) {
        format_ = Format::Rgb565;
        image.data().clear();
        image.data().shrink_to_fit();
        replacePixels(std::move(packed), true);
    } else {
        format_ = Format::Rgba8888;
        replacePixels(std::move(image.data()), true);
    }
}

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
    t->renderTarget_ = true;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createInAtlas(Texture2D* atlas, Rect rect, const std::string& fullPath) {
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
    atlas->retain();
    t->atlasRect_ = rect;
    t->autorelease();
    return t;
}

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
    storageWidth_ = storageHeight_ = 0;
    replacePixels(image.data());
    path_.clear();
    decodeFailed_ = false;
    dirty_ = true;
}

bool Texture2D::keepRenderTargetPixels(std::vector<uint8_t> rgba) {
    if (!renderTarget_ || rgba.size() != memoryBytes()) {
        logError("TEXTURE: kept contents of %zu bytes do not fit a %d x %d render target", rgba.size(),
                 width_, height_);
        return false;
    }
    replacePixels(std::move(rgba));
    return true;
}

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
        width_ = image.width();
        height_ = image.height();
        takeFilePixels(image);
    }
    return pixels_.empty() ? nullptr : &pixels_;
}

void Texture2D::didUpload() {
    if (!path_.empty() || renderTarget_) replacePixels({});
}

void Texture2D::dropBackendHandle() {
    handle_ = 0;
    noteResident(false);
    if (atlas_) atlas_->dropBackendHandle();
    if (loose_) loose_->dropBackendHandle();
}

bool Texture2D::releaseGpuCopy() {
    if (handle_ == 0 || generation_ == 0 || atlas_ || renderTarget_ || path_.empty() || dirty_) return false;
    {
        std::lock_guard<std::mutex> lock(gDeleteMutex);
        gPendingDeletes.push_back({handle_, generation_});
    }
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
    if (atlas_) dropped = atlas_->dropLostBackendHandle() || dropped;
    if (loose_) dropped = loose_->dropLostBackendHandle() || dropped;
    return dropped;
}

Texture2D* Texture2D::textureForDrawing(Vertex* vertices, size_t count) {
    if (!atlas_) return this;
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
            looseFailed_ = loose_ == nullptr;
        }
        if (loose_) return loose_;
    }
    const float aw = static_cast<float>(atlas_->width_), ah = static_cast<float>(atlas_->height_);
    const float x = atlasRect_.minX(), y = atlasRect_.minY(), w = atlasRect_.size.width,
                h = atlasRect_.size.height;
    for (size_t i = 0; i < count; ++i) {
        vertices[i].u = (x + std::clamp(vertices[i].u, 0.f, 1.f) * w) / aw;
        vertices[i].v = (y + std::clamp(vertices[i].v, 0.f, 1.f) * h) / ah;
    }
    return atlas_;
}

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

Texture2D::Residency Texture2D::decodedWaiting() {
    std::lock_guard<std::mutex> lock(gResidentMutex);
    return gDecoded;
}

std::vector<Texture2D::PendingDelete> Texture2D::takePendingDeletes() {
    std::lock_guard<std::mutex> lock(gDeleteMutex);
    std::vector<PendingDelete> out;
    out.swap(gPendingDeletes);
    return out;
}

void Texture2D::requeuePendingDeletes(const std::vector<PendingDelete>& names) {
    if (names.empty()) return;
    std::lock_guard<std::mutex> lock(gDeleteMutex);
    gPendingDeletes.insert(gPendingDeletes.end(), names.begin(), names.end());
}

}  // namespace stage
