#pragma once
// LayerColor: a layer filled with one colour. The colour and opacity are the node's own (so fades and
// tints act on it); the fill covers the content size, drawn as one solid quad with straight alpha.

#include "stage/nodes/Layer.h"
#include "stage/render/Renderer.h"

namespace stage {

class LayerColor : public Layer {
  public:
    static LayerColor* create();                                          // transparent black, window-sized
    static LayerColor* create(Color4B color);                             // window-sized
    static LayerColor* create(Color4B color, float width, float height);  // size in points
    bool init() override;
    virtual bool initWithColor(Color4B color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    const char* typeName() const override { return "LayerColor"; }

  protected:
    LayerColor() = default;

  private:
    BlendFunc blend_ = BlendFunc::straightAlpha();
};

}  // namespace stage
