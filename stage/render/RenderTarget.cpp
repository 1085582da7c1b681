/*
 * Creates off-screen targets with their textures and collects the framebuffer names of destroyed
 * ones. The destructor makes no GL call; it queues the name with its generation until
 * takePendingDeletes hands the queue over, and requeuePendingDeletes puts names back. One mutex
 * guards the queue.
 */
#include "stage/render/RenderTarget.h"

#include <mutex>

#include "stage/base/Log.h"

namespace stage {

namespace {
std::mutex gDeleteMutex;
std::vector<RenderTarget::PendingDelete> gPendingDeletes;
constexpr int kMaxTargetSize = 8192;
}  // namespace

RenderTarget* RenderTarget::create(int pixelWidth, int pixelHeight, Size pointSize) {
    // Written as !(x > 0) so that a NaN size is refused too.
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > kMaxTargetSize || pixelHeight > kMaxTargetSize ||
        !(pointSize.width > 0) || !(pointSize.height > 0)) {
        logError("RENDER: bad render target size %d x %d pixels, %g x %g points", pixelWidth, pixelHeight,
                 static_cast<double>(pointSize.width), static_cast<double>(pointSize.height));
        return nullptr;
    }
    auto* t = new RenderTarget();
    t->width_ = pixelWidth;
    t->height_ = pixelHeight;
    t->points_ = pointSize;
    t->texture_ = Texture2D::createRenderTargetTexture(pixelWidth, pixelHeight);
    // This reference keeps the texture alive until the destructor releases it.
    t->texture_->retain();
    t->autorelease();
    return t;
}

RenderTarget::~RenderTarget() {
    if (framebuffer_ != 0) {
        std::lock_guard<std::mutex> lock(gDeleteMutex);
        gPendingDeletes.push_back({framebuffer_, generation_});
    }
    if (texture_) texture_->release();
}

std::vector<RenderTarget::PendingDelete> RenderTarget::takePendingDeletes() {
    std::lock_guard<std::mutex> lock(gDeleteMutex);
    std::vector<PendingDelete> out;
    // Swapping under the lock empties the queue, so a name is handed out once unless it is
    // requeued.
    out.swap(gPendingDeletes);
    return out;
}

void RenderTarget::requeuePendingDeletes(const std::vector<PendingDelete>& names) {
    if (names.empty()) return;
    std::lock_guard<std::mutex> lock(gDeleteMutex);
    gPendingDeletes.insert(gPendingDeletes.end(), names.begin(), names.end());
}

}  // namespace stage
