#pragma once
// ZavLayer: layers (plain and colour) with the toolkit's short-named accessors.
//
// Sizes and positions in window points; colour channels and opacity 0..255. The creators add the new layer
// to the parent as a plain child (z 0, no tag) and return it, autoreleased (owned by the parent).

#include "game/toolkit/ZavNodeAccess.h"
#include "stage/nodes/Layer.h"
#include "stage/nodes/LayerColor.h"

// The layer operations on top of the node accessors, for a plain or a colour layer.
template <class Base>
class ZavLayerAccess : public ZavNodeAccess<Base> {
  public:
    void applyContentSize(float width, float height) { this->setContentSize(stage::Size{width, height}); }
    // The engine's visible flag as is: true when VISIBLE, despite the name.
    bool checkHidden() const { return this->isVisible(); }
    bool checkTouchEnabled() const { return this->isTouchEnabled(); }
    // A world (window) point expressed in this layer's own coordinates.
    stage::Vec2 ZavconvertToNodeSpace(const stage::Vec2& point) const {
        return this->convertToNodeSpace(point);
    }

  protected:
    using ZavNodeAccess<Base>::ZavNodeAccess;
};

class ZavLayerColor;

class ZavLayer : public ZavLayerAccess<stage::Layer> {
  public:
    STAGE_CREATE_FUNC(ZavLayer)
    // An empty full-window layer added to parent.
    static ZavLayer* layerAdd(stage::Node* parent);
    // A full-window solid-colour layer of that colour and opacity added to parent.
    static ZavLayerColor* layerAdd(stage::Node* parent, int r, int g, int b, int a);
    // The same with a content size of width x height points, set before it is added.
    static ZavLayerColor* layerAdd(stage::Node* parent, int r, int g, int b, int a, float width,
                                   float height);

  protected:
    ZavLayer() = default;
};

class ZavLayerColor : public ZavLayerAccess<stage::LayerColor> {
  public:
    STAGE_CREATE_FUNC(ZavLayerColor)
    // A colour layer of width x height points; autoreleased, or null.
    static ZavLayerColor* create(stage::Color4B color, float width, float height);

  protected:
    ZavLayerColor() = default;
};
