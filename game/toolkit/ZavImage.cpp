/*
 * Creates picture sprites from a file or a sprite frame and swaps or tints their pictures later.
 * The file-based creators end in make, which gets the texture from the shared texture cache; the
 * frame-based ones end in imageAddWithSpriteFrame, which reuses the frame's texture and rectangle.
 * A missing file gives an empty sprite, but a missing frame gives null, so callers of the frame
 * creators must test the result.
 */
#include "game/toolkit/ZavImage.h"

#include <algorithm>

#include "stage/base/Log.h"
#include "stage/nodes/SpriteFrame.h"
#include "stage/nodes/SpriteFrameCache.h"
#include "stage/render/Texture2D.h"
#include "stage/render/TextureCache.h"

namespace {

// Limits before narrowing; a bare cast would wrap, turning 256 into 0 and -1 into 255.
uint8_t channel(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

stage::Rect wholeTexture(const stage::Texture2D* texture) {
    return stage::Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}

}  // namespace

ZavImage* ZavImage::make(const char* file) {
    stage::Texture2D* texture = file ? stage::TextureCache::getInstance()->addImage(file) : nullptr;
    auto* image = new ZavImage();
    const bool ok = texture ? image->initWithTexture(texture, wholeTexture(texture)) : image->init();
    if (!ok) {
        // Drops the reference that new gave, since the object was not yet handed to the
        // autorelease pool.
        image->release();
        return nullptr;
    }
    if (!texture)
        stage::logWarning("ZavImage: picture %s missing; an empty picture stands in", file ? file : "(null)");
    image->autorelease();
    return image;
}

// Null comes back only when the sprite itself fails to initialise; a null parent is logged and the
// sprite is still returned, to be added or retained by the caller.
ZavImage* ZavImage::imageAdd(stage::Node* parent, const char* file, float x, float y) {
    ZavImage* image = make(file);
    if (!image) return nullptr;
    image->setPosition(stage::Vec2{x, y});
    if (parent) {
        parent->addChild(image);
    } else {
        stage::logWarning("ZavImage: %s made without a parent", file ? file : "(null)");
    }
    return image;
}

ZavImage* ZavImage::imageAdd(stage::Node* parent, const char* file) {
    return imageAdd(parent, file, 0, 0);
}

ZavImage* ZavImage::imageAdd(const char* file) {
    return make(file);
}

ZavImage* ZavImage::imageAddWithSpriteFrame(stage::SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return nullptr;
    auto* image = new ZavImage();
    if (!image->initWithTexture(frame->getTexture(), frame->getRect())) {
        image->release();
        return nullptr;
    }
    image->autorelease();
    return image;
}

ZavImage* ZavImage::imageAddWithSpriteFrameName(const char* name) {
    // The cache logs an unknown name itself.
    stage::SpriteFrame* frame = stage::SpriteFrameCache::getInstance()->spriteFrameByName(name ? name : "");
    return imageAddWithSpriteFrame(frame);
}

void ZavImage::imageChange(const char* file) {
    stage::Texture2D* texture = file ? stage::TextureCache::getInstance()->addImage(file) : nullptr;
    if (!texture) {
        stage::logWarning("ZavImage: picture %s missing; picture not changed", file ? file : "(null)");
        return;
    }
    // A sprite that had a picture keeps its rectangle; an empty stand-in takes the whole new picture.
    setTexture(texture);
}

void ZavImage::applyColor(int r, int g, int b) {
    setColor(stage::Color3B{channel(r), channel(g), channel(b)});
}
