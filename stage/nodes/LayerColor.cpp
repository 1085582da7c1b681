/*
 * Draws a layer as one untextured quad in the node's displayed colour and opacity. The creators
 * and init() end in initWithColor(), which splits the colour into the node's own colour and
 * opacity, and draw() reads the resulting displayed values.
 */
#include "stage/nodes/LayerColor.h"

#include "stage/core/Director.h"

namespace stage {

LayerColor* LayerColor::create() {
    auto* l = new LayerColor();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    l->release();
    return nullptr;
}

LayerColor* LayerColor::create(Color4B color) {
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    auto* l = new LayerColor();
    if (l->initWithColor(color, width, height)) {
        l->autorelease();
        return l;
    }
    l->release();
    return nullptr;
}

bool LayerColor::init() {
    const Size win = Director::getInstance()->getWinSize();
    // Alpha 0 makes draw() skip the layer until its opacity is raised.
    return initWithColor(Color4B{0, 0, 0, 0}, win.width, win.height);
}

bool LayerColor::initWithColor(Color4B color, float width, float height) {
    // The qualified call matters: a virtual init() would come back to LayerColor::init() and
    // recurse without end.
    if (!Layer::init()) return false;
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    // Replaces the window size set by Layer::init(); negative sides become 0.
    setContentSize(Size{width < 0 ? 0 : width, height < 0 ? 0 : height});
    return true;
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size{width, contentSize_.height});
}
void LayerColor::changeHeight(float height) {
    setContentSize(Size{contentSize_.width, height});
}
void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size{width, height});
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // The change methods store sizes unclamped, so a negative side is caught here.
    if (displayedOpacity_ == 0 || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    const Color4B c{displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};
    const float w = contentSize_.width, h = contentSize_.height;
    Quad q;
    // The corners are transformed here, so the quad follows the node's rotation and scale.
    q.bl = {nodeToWorld.apply(Vec2{0, 0}), c, 0, 1};
    q.br = {nodeToWorld.apply(Vec2{w, 0}), c, 1, 1};
    q.tl = {nodeToWorld.apply(Vec2{0, h}), c, 0, 0};
    q.tr = {nodeToWorld.apply(Vec2{w, h}), c, 1, 0};
    renderer.drawQuads(nullptr, blend_, &q, 1);
}

}  // namespace stage
