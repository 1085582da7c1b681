/*
 * Creates plain and colour layers and hangs them on a parent. The layerAdd overloads funnel into
 * attach, which passes a failed creation on as null and only warns when the parent is null.
 */
#include "game/toolkit/ZavLayer.h"

#include <algorithm>

#include "game/toolkit/ZavDesign.h"

namespace {

// Limits to the byte range first, so 300 gives 255 instead of wrapping to 44.
uint8_t channel(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// Adds child to parent as a plain child; a null parent leaves the new node unattached (logged).
template <class T>
T* attach(stage::Node* parent, T* child, const char* what) {
    if (!child) return nullptr;
    if (parent) {
        parent->addChild(child);
    } else {
        stage::logWarning("ZavLayer: %s made without a parent", what);
    }
    return child;
}

}  // namespace

ZavLayer* ZavLayer::layerAdd(stage::Node* parent) {
    return attach(parent, ZavLayer::create(), "layer");
}

// Reads the window size at the moment of the call; the layer is not resized here if the window
// changes later.
ZavLayerColor* ZavLayer::layerAdd(stage::Node* parent, int r, int g, int b, int a) {
    const stage::Size win = zav::windowSize();
    return layerAdd(parent, r, g, b, a, win.width, win.height);
}

ZavLayerColor* ZavLayer::layerAdd(stage::Node* parent, int r, int g, int b, int a, float width,
                                  float height) {
    ZavLayerColor* layer =
        ZavLayerColor::create(stage::Color4B{channel(r), channel(g), channel(b), channel(a)}, width, height);
    return attach(parent, layer, "colour layer");
}

// The reference from new is either handed to the autorelease pool or released on failure.
ZavLayerColor* ZavLayerColor::create(stage::Color4B color, float width, float height) {
    auto* layer = new ZavLayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}
