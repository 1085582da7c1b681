/*
 * Makes autoreleased frames that pair a texture with a rectangle; a null texture, or a file that
 * cannot be loaded, gives null, so a finished frame has a texture.
 */
#include "stage/nodes/SpriteFrame.h"

#include "stage/render/TextureCache.h"

namespace stage {

SpriteFrame* SpriteFrame::create(Texture2D* texture, Rect rect) {
    if (!texture) return nullptr;
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = rect;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::createWithFile(const std::string& fileName) {
    Texture2D* t = TextureCache::getInstance()->addImage(fileName);
    if (!t) return nullptr;
    return create(t, Rect(Vec2(0, 0), t->contentSize()));
}

}  // namespace stage
