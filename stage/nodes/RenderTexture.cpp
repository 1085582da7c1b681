#include "stage/nodes/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cassert>

#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/nodes/Sprite.h"
#include "stage/render/Image.h"
#include "stage/render/RenderTarget.h"

namespace stage {

namespace {
constexpr int kMaxSide = 8192;

// The live render textures that keep their contents; each removes itself when it goes.
std::vector<RenderTexture*>& keepers() {
    // Plain pointers: being listed does not keep a render texture alive.
    static std::vector<RenderTexture*> list;
    return list;
}
}  // namespace

RenderTexture* RenderTexture::create(int widthPoints, int heightPoints, float pixelsPerPoint) {
    const double w = std::round(widthPoints * static_cast<double>(pixelsPerPoint));
    const double h = std::round(heightPoints * static_cast<double>(pixelsPerPoint));
    if (widthPoints <= 0 || heightPoints <= 0 || !(w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide)) {
        logError("RENDERTEXTURE: bad size %d x %d at %g pixels a point", widthPoints, heightPoints,
                 static_cast<double>(pixelsPerPoint));
        return nullptr;
    }
    auto* rt = new RenderTexture();
    if (!rt->init() || !rt->initWithSize(widthPoints, heightPoints, static_cast<int>(w), static_cast<int>(h))) {
        rt->release();
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

RenderTexture::~RenderTexture() {
    // A texture dropped while drawing into it would leave the renderer on a dead target.
    assert(depth_ == 0 && "RenderTexture destroyed between begin() and end()");
    // Takes this object off the keepers() list, so that keepAllContents() does not follow a
    // pointer to a destroyed texture.
    setKeepsContents(false);
    if (target_) target_->release();
}

bool RenderTexture::initWithSize(int width, int height, int pixelWidth, int pixelHeight) {
    const Size points(static_cast<float>(width), static_cast<float>(height));
    target_ = RenderTarget::create(pixelWidth, pixelHeight, points);
    if (!target_) return false;
    target_->retain();
    sprite_ = Sprite::createWithTexture(target_->texture());
    if (!sprite_) return false;
    // The target's rows are in GL order (bottom first); the sprite shows them upright.
    sprite_->setFlipY(true);
    sprite_->setBlendFunc(BlendFunc::premultiplied());
    setContentSize(points);
    setAnchorPoint({0.5f, 0.5f});
    sprite_->setPosition(points.width / 2, points.height / 2);
    addChild(sprite_);
    return true;
}

Renderer& RenderTexture::renderer() const { return *Director::getInstance()->getRenderer(); }

void RenderTexture::begin() {
    blank_ = false;
    renderer().pushRenderTarget(target_);
    ++depth_;
}

void RenderTexture::beginWithClear(Color4F color) {
    begin();
    renderer().clear(color);
}

void RenderTexture::end() {
    // Popping without a matching push would take away a target that some other code had set.
    if (depth_ == 0) {
        logWarning("RENDERTEXTURE: end() without begin()");
        return;
    }
    --depth_;
    renderer().popRenderTarget();
}

void RenderTexture::clear(Color4F color) {
    // Only a clear of its own (not one between a begin and an end, with drawing around it) is known to
    // leave the texture blank.
    const bool alone = !isDrawing();
    {
        Scope scope(alone ? this : nullptr);
        renderer().clear(color);
    }
    if (alone && color.a <= 0) blank_ = true;
}

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    Scope scope(isDrawing() ? nullptr : this);
    Node* parent = node->getParent();
    // The node gets its parent's world transform, which places it as on screen; without a parent
    // it starts from the identity.
    node->visit(renderer(), parent ? parent->nodeToWorldTransform() : AffineTransform::identity());
}

void RenderTexture::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (depth_ > 0) return;
    if (blank_ && getChildren().size() == 1) return;   // its sprite alone, showing nothing
    Node::visit(renderer, parentToWorld);
}

void RenderTexture::setBlendFunc(BlendFunc blend) { sprite_->setBlendFunc(blend); }

void RenderTexture::setKeepsContents(bool on) {
    // This test also keeps the list free of a second entry for the same texture.
    if (on == keepsContents_) return;
    keepsContents_ = on;
    std::vector<RenderTexture*>& list = keepers();
    if (on) {
        list.push_back(this);
    } else {
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

bool RenderTexture::keepContents() {
    if (!target_ || depth_ > 0) return false;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // Declared outside the block so that Scope has popped the target before the result is checked.
    bool ok;
    {
        // Pushing the target puts back contents kept earlier that were never uploaded since, so what is
        // read is what the texture shows.
        Scope scope(this);
        ok = renderer().readPixels(rgba, w, h);
    }
    if (!ok || w != target_->pixelWidth() || h != target_->pixelHeight()) return false;
    // The rows go back in the order they were read, without the flip that makeImage() applies.
    return target_->texture()->keepRenderTargetPixels(std::move(rgba));
}

int RenderTexture::keepAllContents() {
    int kept = 0;
    // A texture that is being drawn into right now refuses and is not counted. The loop walks the
    // live list, so nothing called from it may add or remove a keeper.
    for (RenderTexture* rt : keepers()) kept += rt->keepContents() ? 1 : 0;
    if (!keepers().empty())
        logInfo("RENDERTEXTURE: kept the contents of %d of %zu render textures", kept, keepers().size());
    return kept;
}

bool RenderTexture::makeImage(Image& out) {
    // Emptied first, so that a failed read leaves no earlier picture in out.
    out = Image();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    bool ok;
    {
        Scope scope(this);
        ok = renderer().readPixels(rgba, w, h);
    }
    // The product is formed in size_t, and the buffer must hold exactly four bytes per pixel
    // before Image takes it over.
    if (!ok || w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * h * 4) {
        logError("RENDERTEXTURE: cannot read the texture's pixels");
        return false;
    }
    out = Image(w, h, std::move(rgba), true);
    out.flipVertical();
    return true;
}

bool RenderTexture::saveToFile(const std::string& fullPath, bool withAlpha) {
    if (fullPath.empty()) {
        logError("RENDERTEXTURE: empty file name");
        return false;
    }
    Image image;
    if (!makeImage(image)) return false;
    if (!withAlpha) {
        // What the texture shows over black: the premultiplied colour as it is, fully opaque.
        std::vector<uint8_t> rgb = image.data();
        // Alpha is every fourth byte from index 3. Over black a premultiplied colour stays as it
        // is: (128, 0, 0, 128) becomes (128, 0, 0, 255).
        for (size_t i = 3; i < rgb.size(); i += 4) rgb[i] = 255;
        image = Image(image.width(), image.height(), std::move(rgb), false);
    }
    if (!image.saveToPng(fullPath, withAlpha)) return false;
    return true;
}

}  // namespace stage
