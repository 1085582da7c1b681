#pragma once
// SpriteFrame: a rectangle of a texture that a sprite can show (one frame of an animation, an atlas cell).

#include <string>

#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"
#include "stage/render/Texture2D.h"

namespace stage {

class SpriteFrame : public Ref {
public:
    // The rectangle is in texture pixels with a top-left origin. Autoreleased; null for a null texture.
    static SpriteFrame* create(Texture2D* texture, Rect rect);
    // The whole picture of a file (through the texture cache). Autoreleased; null when it cannot be loaded.
    static SpriteFrame* createWithFile(const std::string& fileName);

    Texture2D* getTexture() const { return texture_.get(); }   // retained by the frame
    Rect getRect() const { return rect_; }
    Size getOriginalSize() const { return rect_.size; }

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
};

}  // namespace stage
