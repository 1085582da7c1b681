#pragma once
// ZavImage: a picture (sprite) with the toolkit's short-named accessors.
//
// Positions in window points, rotation in degrees clockwise, opacity 0..255. The creators return
// autoreleased sprites; those given a parent add the sprite to it as a plain child (z 0, no tag), which
// then owns it. A picture file that cannot be loaded is logged and an empty picture (no texture, size 0)
// stands in, so a scene built around it carries on.

#include <string>

#include "game/toolkit/ZavNodeAccess.h"
#include "stage/nodes/Sprite.h"

namespace stage {
class SpriteFrame;
}

class ZavImage : public ZavNodeAccess<stage::Sprite> {
  public:
    // The picture at (x, y), added to parent.
    static ZavImage* imageAdd(stage::Node* parent, const char* file, float x, float y);
    // The picture at (0, 0), added to parent.
    static ZavImage* imageAdd(stage::Node* parent, const char* file);
    // The picture only, not added anywhere.
    static ZavImage* imageAdd(const char* file);
    // A sprite showing the frame; null when the frame is null or the sprite cannot be made.
    static ZavImage* imageAddWithSpriteFrame(stage::SpriteFrame* frame);
    // Through the sprite-frame cache; an unknown name logs "Invalid spriteFrameName: %s" and gives null.
    static ZavImage* imageAddWithSpriteFrameName(const char* name);

    // Makes the picture this sprite's texture, keeping its texture rectangle, size and every other
    // property (a picture of another size shows cropped or stretched to the old rectangle).
    void imageChange(const char* file);
    void applyFlipX(bool flip) { setFlipX(flip); }
    void applyFlipY(bool flip) { setFlipY(flip); }
    void applyColor(int r, int g, int b);              // tint, channels 0..255 (clamped)
    bool fetchHidden() const { return !isVisible(); }  // true when invisible

  protected:
    ZavImage() = default;

  private:
    static ZavImage* make(const char* file);
};
