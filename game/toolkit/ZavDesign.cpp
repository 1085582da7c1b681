/*
 * Converts design coordinates and scales to the window by per-axis ratios. The window size is
 * asked from the director on every call, so no result depends on a cached size.
 */
#include "game/toolkit/ZavDesign.h"

#include "stage/core/Director.h"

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

}  // namespace zav
