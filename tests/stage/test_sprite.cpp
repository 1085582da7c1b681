// Sprites: texture rectangle, flips, tint, opacity, blend function, texture swaps and frames.
#include <gtest/gtest.h>

#include "Golden.h"
#include "stage/base/Log.h"
#include "stage/nodes/Sprite.h"
#include "stage/nodes/SpriteFrame.h"
#include "stage/nodes/SpriteFrameCache.h"
#include "stage/render/Texture2D.h"

namespace stage {
namespace {

using test::GlTest;

// 32 x 32: red top-left, green top-right, blue bottom-left, half-transparent white bottom-right.
RefPtr<Texture2D> quadrantTexture() {
    // Four different quadrants make every flip recognisable from two sample points. The
    // half-transparent white shows as 128, 128, 128 on a black frame, which is what the tests
    // below expect of it.
    Image img(32, 32);
    img.fillRect(0, 0, 16, 16, 255, 0, 0, 255);
    img.fillRect(16, 0, 16, 16, 0, 255, 0, 255);
    img.fillRect(0, 16, 16, 16, 0, 0, 255, 255);
    img.fillRect(16, 16, 16, 16, 255, 255, 255, 128);
    return RefPtr<Texture2D>(Texture2D::createWithImage(img));
}

std::array<int, 3> rgb(const Image& img, int x, int y) {
    const uint8_t* p = img.pixel(x, y);
    return {p[0], p[1], p[2]};
}

// Shares one quadrant texture and a 320 x 480 frame among the drawing tests. The texture is made
// after the base class has set up, because drawing it needs the graphics context.
class SpriteDrawTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be asked for here before anything uses the context.
        if (IsSkipped() || HasFatalFailure()) return;
        useFrame(320, 480);
        tex_ = quadrantTexture();
    }
    // Draws the sprites (already placed) on a black frame and returns the frame.
    Image drawAll(const std::vector<Sprite*>& sprites) {
        renderer().beginFrame({0, 0, 0, 1});
        // The order of the list is the drawing order: later sprites land on top of earlier ones.
        for (Sprite* s : sprites) s->visit(renderer(), AffineTransform::identity());
        renderer().endFrame();
        return frame();
    }
    RefPtr<Texture2D> tex_;
};

TEST_F(SpriteDrawTest, FlipsMirrorThePictureWithinItsRectangle) {
    struct Case { const char* name; bool fx, fy; std::array<int, 3> topLeft, bottomLeft; };
    // The two points lie on the left side, one above the other. Flipping x brings the right-hand
    // quadrants there, green over half white; flipping y swaps red and blue; both together put
    // half white over green.
    const Case cases[] = {
        {"none", false, false, {255, 0, 0}, {0, 0, 255}},
        {"x", true, false, {0, 255, 0}, {128, 128, 128}},
        {"y", false, true, {0, 0, 255}, {255, 0, 0}},
        {"both", true, true, {128, 128, 128}, {0, 255, 0}},
    };
    for (const Case& c : cases) {
        RefPtr<Sprite> s(Sprite::createWithTexture(tex_.get()));
        s->setPosition(100, 380);        // centre; the frame shows window y 380 at image row 100
        s->setFlipX(c.fx);
        s->setFlipY(c.fy);
        Image img = drawAll({s.get()});
        // Sprite spans x 84..116, image rows 84..116.
        auto tl = rgb(img, 88, 88), bl = rgb(img, 88, 112);
        // The samples lie 4 pixels inside the sprite's edges and 12 from its middle at 100, so
        // edge filtering does not reach them. The tolerance of 3 covers rounding in the blend.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(tl[i], c.topLeft[i], 3) << c.name << " top-left channel " << i;
            EXPECT_NEAR(bl[i], c.bottomLeft[i], 3) << c.name << " bottom-left channel " << i;
        }
    }
}

TEST_F(SpriteDrawTest, TintAndOpacityMultiplyThePicture) {
    RefPtr<Sprite> s(Sprite::createWithTexture(tex_.get()));
    s->setPosition(100, 380);
    s->setColor({255, 128, 0});
    s->setOpacity(128);
    Image img = drawAll({s.get()});
    auto red = rgb(img, 88, 88);      // red * tint (1, .5, 0) * half opacity over black
    EXPECT_NEAR(red[0], 128, 3);
    EXPECT_NEAR(red[1], 0, 3);
    auto white = rgb(img, 112, 112);  // half-transparent white, tinted, at half opacity: 255 * .5 * .5
    EXPECT_NEAR(white[0], 64, 3);
    EXPECT_NEAR(white[1], 32, 3);
    EXPECT_NEAR(white[2], 0, 3);
}

TEST_F(SpriteDrawTest, GoldenFlipsTintOpacityAndTransform) {
    std::vector<RefPtr<Sprite>> keep;
    // keep owns the sprites; add hands out a plain pointer that stays good while keep lives, so a
    // call can be chained or its result kept for more than one change.
    auto add = [&](float x, float y) {
        RefPtr<Sprite> s(Sprite::createWithTexture(tex_.get()));
        s->setPosition(x, y);
        keep.push_back(s);
        return s.get();
    };
    add(40, 440);
    add(100, 440)->setFlipX(true);
    add(160, 440)->setFlipY(true);
    Sprite* both = add(220, 440);
    both->setFlipX(true);
    both->setFlipY(true);
    add(40, 360)->setColor({255, 128, 0});
    add(100, 360)->setOpacity(100);
    Sprite* blended = add(160, 360);
    blended->setBlendFunc(BlendFunc::additive());
    Sprite* turned = add(240, 340);
    turned->setRotation(30);
    turned->setScale(2);
    Sprite* cut = add(60, 260);
    // A 16 x 16 cut across all four quadrants, then stretched to 48 x 16 by the scale, so the
    // golden picture also covers a partial rectangle.
    cut->setTextureRect(Rect(8, 8, 16, 16));   // the middle of the four quadrants
    cut->setScaleX(3);
    Sprite* anchored = add(160, 240);
    // With the anchor at zero the position is the sprite's corner instead of its centre, so this
    // one covers x 160 to 192 and y 240 to 272.
    anchored->setAnchorPoint({0, 0});
    std::vector<Sprite*> all;
    for (auto& s : keep) all.push_back(s.get());
    EXPECT_TRUE(test::matchesGolden(drawAll(all), "sprites_flips_tint_opacity", 6, 40));
    // The premultiplied sprites drawn after the additive one do not meet it: they join the first draw call.
    EXPECT_EQ(renderer().stats().drawCalls, 2u);
}

TEST(SpriteTest, TextureSwapKeepsRectangleAndSize) {
    RefPtr<Texture2D> small(Texture2D::createWithImage(Image(20, 10)));
    RefPtr<Texture2D> big(Texture2D::createWithImage(Image(64, 64)));
    RefPtr<Sprite> s(Sprite::createWithTexture(small.get()));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    s->setTexture(big.get());
    EXPECT_EQ(s->getTexture(), big.get());
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 20, 10));
    // The old rectangle of the bigger picture is shown (cropped, not resized).
    Quad q = s->makeQuad(AffineTransform::identity());
    // The rectangle stays 20 x 10 while the picture is now 64 x 64, so the right edge falls at u =
    // 0.3125 and the bottom at v = 0.15625. Coordinates kept from the small picture would still be
    // 1 and show the whole big one.
    EXPECT_FLOAT_EQ(q.tr.u, 20.f / 64);
    EXPECT_FLOAT_EQ(q.bl.v, 10.f / 64);
    // A sprite without a texture takes the whole first one.
    RefPtr<Sprite> empty(Sprite::create());
    empty->setTexture(big.get());
    EXPECT_EQ(empty->getContentSize(), Size(64, 64));
}

TEST(SpriteTest, DefaultBlendFollowsThePremultiplication) {
    RefPtr<Texture2D> pre(Texture2D::createWithImage(Image(2, 2)));
    Image straightImg(2, 2);
    // A new image counts as premultiplied, so this call is what makes the second texture a
    // straight one.
    straightImg.unpremultiply();
    RefPtr<Texture2D> straight(Texture2D::createWithImage(straightImg));
    RefPtr<Sprite> a(Sprite::createWithTexture(pre.get()));
    RefPtr<Sprite> b(Sprite::createWithTexture(straight.get()));
    EXPECT_EQ(a->getBlendFunc(), BlendFunc::premultiplied());
    EXPECT_EQ(b->getBlendFunc(), BlendFunc::straightAlpha());
    // A blend function set by hand replaces the one chosen from the texture.
    a->setBlendFunc({blend::kZero, blend::kOneMinusSrcAlpha});
    EXPECT_EQ(a->getBlendFunc(), (BlendFunc{blend::kZero, blend::kOneMinusSrcAlpha}));
    // Opacity premultiplies the vertex colour of a premultiplied texture, not of a straight one.
    a->setOpacity(128);
    b->setOpacity(128);
    // Premultiplied blending does not multiply the source colour by its alpha, so the fade has to
    // be in the colour already: 255 becomes 128 in all four channels. For the straight texture the
    // blend does that itself, and only alpha changes.
    EXPECT_EQ(a->makeQuad({}).bl.color, (Color4B{128, 128, 128, 128}));
    EXPECT_EQ(b->makeQuad({}).bl.color, (Color4B{255, 255, 255, 128}));
}

TEST(SpriteTest, FramesAndTheFrameCache) {
    RefPtr<Texture2D> t(Texture2D::createWithImage(Image(64, 32)));
    SpriteFrame* right = SpriteFrame::create(t.get(), Rect(32, 0, 32, 32));
    // The cache is one for the whole process, so the name is taken out again at the end; otherwise
    // other tests would find it.
    SpriteFrameCache::getInstance()->addSpriteFrame(right, "right_half");
    RefPtr<Sprite> s(Sprite::createWithSpriteFrameName("right_half"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getTextureRect(), Rect(32, 0, 32, 32));
    EXPECT_TRUE(s->isFrameDisplayed(right));
    RefPtr<Sprite> other(Sprite::createWithTexture(RefPtr<Texture2D>(Texture2D::createWithImage(Image(8, 8))).get()));
    // Unlike setTexture on a sprite that already has a picture, showing a frame brings its
    // rectangle and size along: the 8 x 8 sprite becomes 32 x 32.
    other->setDisplayFrame(right);
    EXPECT_EQ(other->getTexture(), t.get());
    EXPECT_EQ(other->getContentSize(), Size(32, 32));

    // The log is shared too, so only lines after this mark are counted.
    uint64_t mark = LogTail::instance().lastSequence();
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame"), nullptr);
    auto lines = LogTail::instance().since(mark);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].text, "Invalid spriteFrameName: no_such_frame");
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("right_half");
    EXPECT_EQ(SpriteFrameCache::getInstance()->findSpriteFrame("right_half"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
}

}  // namespace
}  // namespace stage
