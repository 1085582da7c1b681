// Golden screenshots of phase 3 on a 640 x 960 headless GL frame: the x-ray half-way across the monster (the
// skeleton shows only through the screen) and the plaster panel. FEZZY_UPDATE_GOLDEN=1 rewrites them.

#include "tests/stage/Golden.h"

#include "test_phase3_support.h"

namespace {

using phase3test::Phase3Test;
using stage::Vec2;
namespace golden = stage::test;

constexpr int kTolerance = 8;
constexpr size_t kMaxBadPixels = 3000;

class Phase3Golden : public Phase3Test {
  protected:
    // The screen steered n steps left from where it arrives (one step is 10 points), the finger lifted.
    void screenLeft(int n) {
        XrayView* s = xray();
        const Vec2 c = s->joystickCentre;
        const float goal = s->xrayScreen->getPosition().x - 10 * n;
        down(c);
        frames(1);
        move(c + Vec2{-30, 0});
        waitUntil([&] { return s->xrayScreen->getPosition().x <= goal + 0.01f; }, 60);
        up(c + Vec2{-30, 0});
        wait(1.0);
    }
};

// Frame pixels of a node's box (window points, 2 pixels a point), top-left origin as the shot has it.
struct PixelBox {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

PixelBox pixels(const stage::Rect& r, float scale, int height) {
    return {static_cast<int>(r.minX() * scale), height - static_cast<int>(r.maxY() * scale),
            static_cast<int>(r.maxX() * scale), height - static_cast<int>(r.minY() * scale)};
}

TEST_F(Phase3Golden, XrayHalfWayAcrossTheMonsterShowsTheSkeletonOnlyThroughTheScreen) {
    startXray(2, true);
    if (IsSkipped() || HasFatalFailure()) return;
    XrayView* s = xray();
    pickXray();
    ASSERT_NE(s->xrayTexture, nullptr);
    s->fractureTarget->setScale(0);  // the picture, not the plaster choice
    screenLeft(5);
    ASSERT_EQ(s->toolState, 51);
    const stage::Image withBones = shotImage("phase3_xray_half");
    EXPECT_TRUE(golden::matchesGolden(withBones, "phase3_xray_half", kTolerance, kMaxBadPixels));

    // The same frame without the skeleton: the pictures differ inside the screen only.
    s->skeleton->setVisible(false);
    frames(1);
    const stage::Image without = shotImage("phase3_xray_half_no_bones");
    s->skeleton->setVisible(true);
    ASSERT_EQ(withBones.width(), without.width());
    const float scale = withBones.width() / zav::windowSize().width;
    const PixelBox screen = pixels(s->xrayScreen->boundingBox(), scale, withBones.height());
    const PixelBox bones = pixels(s->skeleton->boundingBox(), scale, withBones.height());
    size_t inside = 0, outside = 0, bonesOutside = 0;
    for (int y = 0; y < withBones.height(); ++y) {
        for (int x = 0; x < withBones.width(); ++x) {
            const uint8_t* a = withBones.pixel(x, y);
            const uint8_t* b = without.pixel(x, y);
            const bool differs = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
            if (screen.contains(x, y)) {
                inside += differs;
            } else {
                outside += differs;
                bonesOutside += bones.contains(x, y);
            }
        }
    }
    EXPECT_GT(bonesOutside, 20000u) << "the skeleton picture reaches well outside the screen";
    EXPECT_GT(inside, 5000u) << "bones show through the screen";
    EXPECT_LT(outside, 200u) << "no bone shows anywhere else";
}

TEST_F(Phase3Golden, PlasterPanel) {
    startXray(1, true);
    if (IsSkipped() || HasFatalFailure()) return;
    XrayView* s = xray();
    pickXray();
    ASSERT_TRUE(steerToFracture());
    wait(2.0);
    EXPECT_TRUE(s->darkOverlay->isVisible());
    EXPECT_TRUE(golden::matchesGolden(shotImage("phase3_plaster_panel"), "phase3_plaster_panel", kTolerance,
                                      kMaxBadPixels));
}

}  // namespace
