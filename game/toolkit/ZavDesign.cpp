#include "game/toolkit/ZavDesign.h"

#include <cmath>

#include "stage/core/Director.h"
#include "stage/nodes/Node.h"

namespace zav {

stage::Size windowSize() {
    return stage::Director::getInstance()->getWinSize();
}

float designX(float x) {
    return windowSize().width / kDesignWidth * x;
}
float designY(float y) {
    return windowSize().height / kDesignHeight * y;
}
stage::Vec2 designPoint(float x, float y) {
    return {designX(x), designY(y)};
}

float designScale(float s) {
    // In a 320 x 480 window the ratios are 0.4167 and 0.46875, so s = 1 gives about 0.443.
    const stage::Size w = windowSize();
    return s * (w.width / kDesignWidth + w.height / kDesignHeight) / 2.0f;
}

float designScaleX(float s) {
    return s * windowSize().width / kDesignWidth;
}
float designScaleY(float s) {
    return s * windowSize().height / kDesignHeight;
}

void coverScreen(stage::Node* node) {
    if (!node) return;
    node->setCoversSurface(true);
    const stage::Size c = node->getContentSize();
    if (!(c.width > 0) || !(c.height > 0)) return;
    // About the window's centre: the visible rectangle is centred on it too. A point of slack for rounding.
    const stage::Rect visible = stage::Director::getInstance()->getVisibleRect();
    // The scales of the parents it hangs in (an alert drawn at half size) shrink it on the screen too.
    float parentX = 1, parentY = 1;
    for (const stage::Node* p = node->getParent(); p; p = p->getParent()) {
        parentX *= std::fabs(p->getScaleX());
        parentY *= std::fabs(p->getScaleY());
    }
    if (!(parentX > 0) || !(parentY > 0)) return;
    const float sx = node->getScaleX(), sy = node->getScaleY();
    const float needX = (visible.size.width + 2) / (c.width * parentX);
    const float needY = (visible.size.height + 2) / (c.height * parentY);
    if (std::fabs(sx) < needX) node->setScaleX(sx < 0 ? -needX : needX);
    if (std::fabs(sy) < needY) node->setScaleY(sy < 0 ? -needY : needY);
}

void coverScreenLayer(stage::Node* layer) {
    if (!layer) return;
    layer->setCoversSurface(true);
    const stage::Rect visible = stage::Director::getInstance()->getVisibleRect();
    layer->setContentSize(visible.size);
    layer->setPosition(visible.origin);
}

}  // namespace zav
