// The logical screen on the frame: 320 x 480 points fitted no-border (centred, cropped), and screenshots.
#include <gtest/gtest.h>

#include "Golden.h"
#include "stage/core/Director.h"
#include "stage/nodes/LayerColor.h"
#include "stage/nodes/Scene.h"
#include "stage/nodes/Sprite.h"
#include "stage/render/Texture2D.h"

namespace stage {
namespace {

// A window-sized scene with marks on every edge: cyan strips 20 points high along the top and the
// bottom, orange strips 20 points wide along the left and the right, a red square at the centre.
Scene* edgeScene() {
    // Children draw in the order they are added, so the orange strips cover the cyan ones in the
    // four corners; edge samples must be taken mid-edge. The red square starts at (140, 220) and
    // is 40 points wide and high, which puts its middle at (160, 240), the centre of the screen.
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({40, 40, 120, 255}));
    auto strip = [&](Color4B c, float x, float y, float w, float h) {
        LayerColor* l = LayerColor::create(c, w, h);
        l->setPosition(x, y);
        scene->addChild(l);
    };
    strip({0, 255, 255, 255}, 0, 0, 320, 20);
    strip({0, 255, 255, 255}, 0, 460, 320, 20);
    strip({255, 128, 0, 255}, 0, 0, 20, 480);
    strip({255, 128, 0, 255}, 300, 0, 20, 480);
    strip({255, 0, 0, 255}, 140, 220, 40, 40);
    return scene;
}

class FrameTest : public test::GlTest {
protected:
    void TearDown() override {
        // The director was given a pointer to the fixture's renderer and still holds the scene, so
        // it is reset before the base class tears down.
        Director::resetForTests();
        GlTest::TearDown();
    }
};

TEST_F(FrameTest, NoBorderCropsTwoOppositeEdgesAndScreenshotsTopDown) {
    struct Case {
        const char* golden;
        int w, h;
        bool topBottomVisible, leftRightVisible;
    };
    // The larger scale wins. For 240 x 320 it is 0.75: 480 points become 360 pixels, 40 too many,
    // so 20 go at each end, more than the 15 pixels of a cyan strip. For 180 x 320 it is 2/3: 320
    // points become 213.3 pixels, so about 16.7 go at each side, more than the 13.3 of an orange
    // strip. The cropped strips thus vanish completely.
    const Case cases[] = {
        {"frame_3x4_no_border", 240, 320, false, true},   // scale 0.75: 20 pixels cut at the top and the bottom
        {"frame_9x16_no_border", 180, 320, true, false},  // scale 2/3: about 17 pixels cut at each side
    };
    for (const Case& c : cases) {
        // Each case starts with a new director, so neither the scene nor the frame size of the
        // previous one carries over.
        Director::resetForTests();
        ASSERT_TRUE(surface().resize(c.w, c.h));
        Director* d = Director::getInstance();
        d->setRenderer(&renderer());
        d->setFrameSize(static_cast<float>(c.w), static_cast<float>(c.h));
        d->setDesignResolutionSize(320, 480);
        // The window size stays in design points whatever the frame size is, so scene code never
        // sees the crop.
        EXPECT_EQ(d->getWinSize(), Size(320, 480)) << c.golden;
        d->runWithScene(edgeScene());
        // The scene is taken up and drawn by a loop step, so one has to run before the screenshot.
        d->mainLoopStep();
        Image shot;
        ASSERT_TRUE(renderer().screenshot(shot));
        ASSERT_EQ(shot.width(), c.w);
        ASSERT_EQ(shot.height(), c.h);
        auto isCyan = [&](int x, int y) { const uint8_t* p = shot.pixel(x, y); return p[0] < 30 && p[1] > 220 && p[2] > 220; };
        auto isOrange = [&](int x, int y) { const uint8_t* p = shot.pixel(x, y); return p[0] > 220 && p[1] > 100 && p[1] < 160 && p[2] < 30; };
        // One pixel in from the border, halfway along the edge, which keeps clear of the corners
        // where both colours meet.
        EXPECT_EQ(isCyan(c.w / 2, 1), c.topBottomVisible) << c.golden << " top edge";
        EXPECT_EQ(isCyan(c.w / 2, c.h - 2), c.topBottomVisible) << c.golden << " bottom edge";
        EXPECT_EQ(isOrange(1, c.h / 2), c.leftRightVisible) << c.golden << " left edge";
        EXPECT_EQ(isOrange(c.w - 2, c.h / 2), c.leftRightVisible) << c.golden << " right edge";
        const uint8_t* centre = shot.pixel(c.w / 2, c.h / 2);   // centred
        EXPECT_EQ(centre[0], 255) << c.golden;
        EXPECT_EQ(centre[1], 0) << c.golden;
        EXPECT_EQ(centre[3], 255) << c.golden;
        EXPECT_TRUE(test::matchesGolden(shot, c.golden, 4, 8));
        // The saved screenshot reads back as the same picture.
        test::ScratchDir dir("screenshot");
        const std::string path = dir.path() + "/" + c.golden + ".png";
        ASSERT_TRUE(shot.saveToPng(path));
        Image back;
        ASSERT_TRUE(back.initWithFile(path));
        // PNG is lossless, so the bytes must match exactly, with no tolerance.
        EXPECT_EQ(back.data(), shot.data());
    }
}

TEST_F(FrameTest, SpritesDrawIntoARunningScene) {
    Director::resetForTests();
    ASSERT_TRUE(surface().resize(320, 480));
    Director* d = Director::getInstance();
    d->setRenderer(&renderer());
    d->setFrameSize(320, 480);
    d->setDesignResolutionSize(320, 480);
    Image img(8, 8);
    img.fillRect(0, 0, 8, 8, 0, 255, 0, 255);
    Scene* scene = Scene::create();
    // All five sprites share this texture and the default blending, which is what lets them go out
    // as five quads in one draw call.
    RefPtr<Texture2D> tex(Texture2D::createWithImage(img));
    for (int i = 0; i < 5; ++i) {
        Sprite* s = Sprite::createWithTexture(tex.get());
        s->setPosition(20.f + 40 * i, 100);
        scene->addChild(s);
    }
    d->runWithScene(scene);
    d->mainLoopStep();
    EXPECT_EQ(renderer().stats().drawCalls, 1u);
    EXPECT_EQ(renderer().stats().quads, 5u);
    Image shot;
    ASSERT_TRUE(renderer().screenshot(shot));
    // The last sprite, i = 4, sits at x = 20 + 160 = 180 and 100 points up. The screenshot counts
    // rows from the top, hence 480 - 100 = 380.
    EXPECT_EQ(shot.pixel(180, 480 - 100)[1], 255);
}

}  // namespace
}  // namespace stage
