/*
 * Builds textured quads for a node and hands them to the renderer. The static creators funnel into
 * initWithTexture(), which sets the texture first and the rectangle second. That rectangle is
 * shared state: it fixes the content size, and makeQuad() turns it into texture coordinates.
 * draw() calls makeQuad() for the sprite itself and, when a mask is set, once more for the mask,
 * so both follow the same flip and tint rules. Texture and mask are retained here and released
 * when replaced or in the destructor.
 */
#include "stage/nodes/Sprite.h"

#include "stage/base/Log.h"
#include "stage/nodes/SpriteFrame.h"
#include "stage/nodes/SpriteFrameCache.h"
#include "stage/render/Texture2D.h"
#include "stage/render/TextureCache.h"

namespace stage {

Sprite* Sprite::create() {
    auto* s = new Sprite();
    if (!s->init()) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, Rect rect) {
    if (!texture) return nullptr;
    auto* s = new Sprite();
    if (!s->initWithTexture(texture, rect)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2(0, 0), texture->contentSize()));
}

Sprite* Sprite::create(const std::string& fileName) {
    // A failed load needs no check here, because a null texture makes createWithTexture() return
    // null.
    return createWithTexture(TextureCache::getInstance()->addImage(fileName));
}

Sprite* Sprite::create(const std::string& fileName, Rect rect) {
    return createWithTexture(TextureCache::getInstance()->addImage(fileName), rect);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    return createWithTexture(frame->getTexture(), frame->getRect());
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName(name));
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, Rect rect) {
    if (!init()) return false;
    // The order matters: on a new sprite setTexture() selects the whole texture, and the next call
    // then narrows that to the wanted rectangle. Swapped, the rectangle would be lost.
    setTexture(texture);
    setTextureRect(rect);
    return true;
}

Sprite::~Sprite() {
    if (texture_) texture_->release();
    if (mask_) mask_->release();
}

void Sprite::setMask(Sprite* mask) {
    // The mask is retained, so a sprite masking itself would hold its own reference and never be
    // destroyed.
    if (mask == this) {
        logWarning("SPRITE: a sprite cannot be its own mask");
        return;
    }
    if (mask == mask_) return;
    // Retain comes before release, so the incoming object stays alive even if the outgoing one
    // held the last other reference to it.
    if (mask) mask->retain();
    if (mask_) mask_->release();
    mask_ = mask;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    const bool first = texture_ == nullptr;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    if (first && texture) setTextureRect(Rect(Vec2(0, 0), texture->contentSize()));
}

void Sprite::setTextureRect(Rect rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    Texture2D* t = frame->getTexture();
    // The texture is swapped directly instead of through setTexture(), since the frame's rectangle
    // is applied below in every case. The frame's texture must not be null.
    if (t != texture_) {
        t->retain();
        if (texture_) texture_->release();
        texture_ = t;
    }
    setTextureRect(frame->getRect());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_ && frame->getRect() == rect_;
}

// A function given to setBlendFunc() wins for good; otherwise the choice follows the current
// texture, so it can change with setTexture().
BlendFunc Sprite::getBlendFunc() const {
    if (blendSet_) return blend_;
    return (!texture_ || texture_->hasPremultipliedAlpha()) ? BlendFunc::premultiplied() : BlendFunc::straightAlpha();
}

Quad Sprite::makeQuad(const AffineTransform& m) const {
    const float w = contentSize_.width, h = contentSize_.height;
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;   // v0: top row of the rectangle
    if (texture_ && texture_->width() > 0 && texture_->height() > 0) {
        const float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
        // Pixels become fractions of the texture: a rectangle from x 64 to 96 in a texture 256
        // wide gives u 0.25 to 0.375.
        u0 = rect_.minX() / tw;
        u1 = rect_.maxX() / tw;
        v0 = rect_.minY() / th;
        v1 = rect_.maxY() / th;
    }
    // Swapping the coordinates mirrors the picture while the corners, and so the area covered,
    // stay put.
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(v0, v1);
    const uint8_t a = displayedOpacity_;
    Color4B c{displayedColor_.r, displayedColor_.g, displayedColor_.b, a};
    const bool premultiplied = !texture_ || texture_->hasPremultipliedAlpha();
    // With premultiplied pixels the tint must carry the opacity too, or a fading sprite would stay
    // too bright: red 200 at opacity 128 becomes 200 * 128 / 255 = 100. At 255 nothing would
    // change, so the step is skipped.
    if (premultiplied && a != 255) {
        c.r = static_cast<uint8_t>(c.r * a / 255);
        c.g = static_cast<uint8_t>(c.g * a / 255);
        c.b = static_cast<uint8_t>(c.b * a / 255);
    }
    Quad q;
    // The corners one by one: a = x scale and rotation column, c = y column.
    const Vec2 o{m.tx, m.ty}, ex{m.a * w, m.b * w}, ey{m.c * h, m.d * h};
    // Points grow upwards but texture rows count downwards, so the bottom corners take v1, the
    // rectangle's last row.
    q.bl = {o, c, u0, v1};
    q.br = {o + ex, c, u1, v1};
    q.tl = {o + ey, c, u0, v0};
    q.tr = {o + ex + ey, c, u1, v0};
    return q;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!texture_ || displayedOpacity_ == 0 || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    const Quad q = makeQuad(nodeToWorld);
    if (!mask_) {
        renderer.drawQuads(texture_, getBlendFunc(), &q, 1);
        return;
    }
    // A mask that shows nothing hides the sprite as well, so nothing is submitted.
    if (!mask_->isVisible() || mask_->getDisplayedOpacity() == 0 || !mask_->getTexture()) return;
    // The mask as it stands relative to this sprite, carried through the transform this drawing uses (a
    // render texture's or a transition's as well as the screen's).
    const AffineTransform maskToHere = worldToNodeTransform() * mask_->nodeToWorldTransform();
    // Read right to left: mask space to world, world to this sprite's space, then the transform
    // passed in. Using the mask's own world transform directly would misplace it whenever
    // nodeToWorld differs from the on-screen one.
    const Quad m = mask_->makeQuad(nodeToWorld * maskToHere);
    renderer.drawMaskedQuads(texture_, getBlendFunc(), &q, 1, mask_->getTexture(), m);
}

}  // namespace stage
