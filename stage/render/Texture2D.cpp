#include "stage/render/Texture2D.h"

#include <mutex>

#include "stage/base/Log.h"

namespace stage {

namespace {
std::mutex gDeleteMutex;
std::vector<Texture2D::PendingDelete> gPendingDeletes;
}  // namespace

Texture2D* Texture2D::createWithImage(const Image& image) {
    if (image.empty()) return nullptr;
    auto* t = new Texture2D();
    t->width_ = image.width();
    t->height_ = image.height();
    t->premultiplied_ = image.premultiplied();
    t->pixels_ = image.data();
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithFile(const std::string& fullPath) {
    Image image;
    if (!image.initWithFile(fullPath)) return nullptr;
    auto* t = new Texture2D();
    t->width_ = image.width();
    t->height_ = image.height();
    t->premultiplied_ = true;
    t->path_ = fullPath;
    t->pixels_ = std::move(image.data());
    t->autorelease();
    return t;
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

Texture2D::~Texture2D() {
    if (handle_ != 0) {
        std::lock_guard<std::mutex> lock(gDeleteMutex);
        gPendingDeletes.push_back({handle_, generation_});
    }
}

void Texture2D::updateWithImage(const Image& image) {
    if (image.empty()) return;
    width_ = image.width();
    height_ = image.height();
    premultiplied_ = image.premultiplied();
    pixels_ = image.data();
    path_.clear();
    dirty_ = true;
}

bool Texture2D::keepRenderTargetPixels(std::vector<uint8_t> rgba) {
    if (!renderTarget_ || rgba.size() != memoryBytes()) {
        logError("TEXTURE: kept contents of %zu bytes do not fit a %d x %d render target", rgba.size(), width_,
                 height_);
        return false;
    }
    pixels_ = std::move(rgba);
    return true;
}

const std::vector<uint8_t>* Texture2D::pixelsForUpload() {
    if (renderTarget_) return pixels_.empty() ? nullptr : &pixels_;
    if (pixels_.empty() && !path_.empty()) {
        Image image;
        if (!image.initWithFile(path_)) return nullptr;
        if (image.width() != width_ || image.height() != height_)
            logWarning("TEXTURE: %s changed size on reload (%d x %d, was %d x %d)", path_.c_str(), image.width(),
                       image.height(), width_, height_);
        width_ = image.width();
        height_ = image.height();
        pixels_ = std::move(image.data());
    }
    return pixels_.empty() ? nullptr : &pixels_;
}

void Texture2D::didUpload() {
    if (!path_.empty() || renderTarget_) {
        pixels_.clear();
        pixels_.shrink_to_fit();
    }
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
