#pragma once
// Sprite: a node showing a rectangle of a texture.
//
// The content size is the texture rectangle's size in points (= pixels). Flip x / y mirror the picture
// within its rectangle; the colour tints it and the opacity (0..255) fades it, both multiplied into the
// premultiplied pixels. Each sprite has its own blend function, by default (one, one minus source alpha)
// for premultiplied textures and (source alpha, one minus source alpha) for straight ones. The anchor
// point starts at the centre.

#include <string>

#include "stage/nodes/Node.h"
#include "stage/render/Renderer.h"

namespace stage {

class Texture2D;
class SpriteFrame;

class Sprite : public Node {
public:
    static Sprite* create();                                        // no texture; autoreleased
    // The picture file through the texture cache; null (the cache logs) when it cannot be loaded.
    static Sprite* create(const std::string& fileName);
    static Sprite* create(const std::string& fileName, Rect rect); // rect in texture pixels, top-left origin
    static Sprite* createWithTexture(Texture2D* texture);           // whole texture; null for null
    static Sprite* createWithTexture(Texture2D* texture, Rect rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);      // null for a null frame
    // Through the sprite-frame cache; an unknown name logs "Invalid spriteFrameName: %s" and gives null.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithTexture(Texture2D* texture, Rect rect);

    // Swaps the texture (retained) and keeps the rectangle and size; a sprite without a texture so far
    // takes the whole new texture as its rectangle.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    // Sets the rectangle (texture pixels, top-left origin) and the content size to its size.
    void setTextureRect(Rect rect);
    Rect getTextureRect() const { return rect_; }
    // Shows the frame: its texture and rectangle.
    void setDisplayFrame(SpriteFrame* frame);
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void setBlendFunc(BlendFunc blend) { blend_ = blend; blendSet_ = true; }
    BlendFunc getBlendFunc() const;

    // Shows this sprite only through another sprite's picture, in the same pass as everything else: each of
    // its pixels is drawn times the mask's alpha there, with the mask where it is now (in the same tree), and
    // nothing shows outside the mask or while the mask is hidden, fully transparent or without a texture.
    // The mask is retained; null shows the sprite plainly again. A sprite cannot be its own mask.
    void setMask(Sprite* mask);
    Sprite* getMask() const { return mask_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    const char* typeName() const override { return "Sprite"; }

    // The quad draw() would submit (window points), for tests and batching nodes.
    Quad makeQuad(const AffineTransform& nodeToWorld) const;

protected:
    Sprite() = default;
    ~Sprite() override;

    Texture2D* texture_ = nullptr;   // retained
    Sprite* mask_ = nullptr;         // retained
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_;
    bool blendSet_ = false;
};

}  // namespace stage
