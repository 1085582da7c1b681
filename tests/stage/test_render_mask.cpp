// A sprite shown through another sprite's picture (Sprite::setMask, Renderer::drawMaskedQuads): each pixel
// is the sprite's times the mask's alpha there, wherever the mask stands, and nothing outside it.
#include <gtest/gtest.h>

#include "Golden.h"
#include "stage/nodes/Node.h"
#include "stage/nodes/Sprite.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/Texture2D.h"

namespace stage {
namespace {

// 20 x 20: the left half opaque black, the right half transparent.
Image halfMask() {
    Image img(20, 20);
    img.fillRect(0, 0, 10, 20, 0, 0, 0, 255);
    return img;
}

class MaskTest : public test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        useFrame(100, 100, Size(100, 100));
    }
    // The root drawn on grey; the frame, top row first.
    Image draw(Node* root) {
        renderer().beginFrame({0.5f, 0.5f, 0.5f, 1});
        root->visit(renderer(), AffineTransform::identity());
        renderer().endFrame();
        return frame();
    }
};

TEST_F(MaskTest, TheSpriteShowsOnlyWhereTheMaskIsOpaque) {
    Image red(60, 60);
    red.fillRect(0, 0, 60, 60, 255, 0, 0, 255);
    RefPtr<Texture2D> redTexture(Texture2D::createWithImage(red));
    RefPtr<Texture2D> maskTexture(Texture2D::createWithImage(halfMask()));
    // The same mask as a picture inside a larger sheet, drawn from the sheet.
    Image sheetImage(64, 32);
    sheetImage.fillRect(30, 6, 10, 20, 0, 0, 0, 255);
    RefPtr<Texture2D> sheet(Texture2D::createWithImage(sheetImage));
    RefPtr<Texture2D> view(Texture2D::createInAtlas(sheet.get(), Rect(30, 6, 20, 20), ""));
    ASSERT_TRUE(redTexture && maskTexture && view);

    struct Case {
        const char* name;
        Texture2D* mask;
        Vec2 maskAt;        // the mask's centre (it is 20 x 20, scaled 2: 40 x 40 points)
        float parentAngle;  // both sprites under one rotated parent
        bool maskHidden;
        Vec2 red, grey;     // frame points (y up) that must show red, and grey
    };
    const Case cases[] = {
        {"own texture", maskTexture.get(), {50, 50}, 0, false, {40, 50}, {60, 50}},
        {"moved", maskTexture.get(), {30, 40}, 0, false, {20, 40}, {40, 40}},
        {"outside its quad", maskTexture.get(), {50, 50}, 0, false, {40, 50}, {40, 80}},
        {"inside a sheet", view.get(), {50, 50}, 0, false, {40, 50}, {60, 50}},
        {"under a parent turned half round", maskTexture.get(), {50, 50}, 180, false, {60, 50}, {40, 50}},
        {"hidden", maskTexture.get(), {50, 50}, 0, true, {-1, -1}, {40, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> parent(Node::create());
        parent->setContentSize({100, 100});
        parent->setAnchorPoint({0.5f, 0.5f});
        parent->setPosition(50, 50);
        parent->setRotation(c.parentAngle);
        Sprite* shown = Sprite::createWithTexture(redTexture.get());
        Sprite* mask = Sprite::createWithTexture(c.mask);
        mask->setScale(2);
        mask->setBlendFunc({blend::kZero, blend::kOneMinusSrcAlpha});   // it blackens what it covers
        mask->setPosition(c.maskAt);
        mask->setVisible(!c.maskHidden);
        shown->setPosition(50, 50);
        shown->setMask(mask);
        parent->addChild(mask);
        parent->addChild(shown);
        const Image img = draw(parent.get());
        auto at = [&](Vec2 p) { return img.pixel(static_cast<int>(p.x), 99 - static_cast<int>(p.y)); };
        if (c.red.x >= 0) {
            EXPECT_NEAR(at(c.red)[0], 255, 2);
            EXPECT_NEAR(at(c.red)[1], 0, 2);
        }
        EXPECT_NEAR(at(c.grey)[0], 128, 2);
        EXPECT_NEAR(at(c.grey)[1], 128, 2);
        EXPECT_EQ(renderer().stats().drawCalls, c.maskHidden ? 0u : 2u);
    }
}

TEST_F(MaskTest, HalfTheMaskAlphaHalvesTheSpritesCover) {
    Image white(40, 40), half(40, 40);
    white.fillRect(0, 0, 40, 40, 255, 255, 255, 255);
    half.fillRect(0, 0, 40, 40, 0, 0, 0, 128);
    RefPtr<Texture2D> w(Texture2D::createWithImage(white)), m(Texture2D::createWithImage(half));
    RefPtr<Sprite> shown(Sprite::createWithTexture(w.get())), mask(Sprite::createWithTexture(m.get()));
    shown->setPosition(50, 50);
    mask->setPosition(50, 50);
    shown->setMask(mask.get());
    shown->setMask(shown.get());   // refused: it keeps its mask
    EXPECT_EQ(shown->getMask(), mask.get());
    const Image img = draw(shown.get());
    // White at half cover over black: 128 + 128 * (1 - 0.5) on grey.
    EXPECT_NEAR(img.pixel(50, 50)[0], 128 + 64, 3);
    shown->setMask(nullptr);
    EXPECT_NEAR(draw(shown.get()).pixel(50, 50)[0], 255, 2);
}

}  // namespace
}  // namespace stage
