// Render textures (drawing nodes in, blend functions, read-back, saving) and progress timers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "Golden.h"
#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/nodes/ProgressTimer.h"
#include "stage/nodes/RenderTexture.h"
#include "stage/nodes/Sprite.h"
#include "stage/render/Image.h"
#include "stage/render/Texture2D.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

// The Image lives until the return; the RefPtr keeps the texture alive for the caller, so hold the
// result for as long as a sprite draws with it.
RefPtr<Texture2D> solidTexture(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Image img(w, h);
    img.fillRect(0, 0, w, h, r, g, b, a);
    return RefPtr<Texture2D>(Texture2D::createWithImage(img));
}

// An opaque disc of diameter d on transparency.
RefPtr<Texture2D> discTexture(int d) {
    Image img(d, d);
    // A pixel counts as inside when its centre, hence the + 0.5, is within the radius. For d = 24,
    // pixel (12, 0) is 11.5 from the middle and gets filled, while the corner (0, 0) is 16.3 away
    // and stays transparent.
    for (int y = 0; y < d; ++y)
        for (int x = 0; x < d; ++x)
            if (std::hypot(x + 0.5f - d / 2.f, y + 0.5f - d / 2.f) <= d / 2.f) img.fillRect(x, y, 1, 1, 255, 255, 255, 255);
    return RefPtr<Texture2D>(Texture2D::createWithImage(img));
}

// Compares red, green, blue and alpha in that order, each within tol to absorb rounding. y counts
// rows from the top of the image, so a caller thinking in window coordinates passes 63 - y for a
// 64-pixel frame. EXPECT rather than ASSERT reports all wrong channels and lets the test go on.
// Nothing here checks x and y against the image size.
void expectPixel(const Image& img, int x, int y, std::array<int, 4> want, const char* what, int tol = 2) {
    const uint8_t* p = img.pixel(x, y);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(p[c], want[c], tol) << what << ": channel " << c << " at (" << x << ", " << y << ")";
}

// Drawing through the Director's renderer, which is the headless GL one here.
class EffectsGl : public test::GlTest {
protected:
    // A skip or a fatal failure in the base SetUp returns from that function alone, so it is asked
    // for again here before the renderer is touched. The Director is reset first and given the
    // renderer afterwards, so nothing from an earlier test is carried in. With 64 x 64 pixels for
    // a 64 x 64 size, node positions can be read as pixels.
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Director::resetForTests();
        Director::getInstance()->setRenderer(&renderer());
        useFrame(64, 64, Size(64, 64));
    }
    // The Director is shared by the whole test program, so the renderer set in SetUp is dropped
    // before another test begins.
    void TearDown() override { Director::resetForTests(); }

    // Draws one frame holding just this node and reads it back after endFrame. The visit starts
    // from the identity transform, so a parent's transform is not applied here, unlike in
    // RenderTexture::drawNode.
    Image show(Node* node, Color4F background) {
        renderer().beginFrame(background);
        node->visit(renderer(), AffineTransform::identity());
        renderer().endFrame();
        return frame();
    }
};

TEST_F(EffectsGl, DrawsNodesWithTheirWorldTransformWithoutClearing) {
    RefPtr<RenderTexture> rt(RenderTexture::create(64, 64));
    ASSERT_TRUE(rt);
    Image img;
    // Read before anything is drawn: a new texture has to hold transparent pixels, not whatever
    // was in memory.
    ASSERT_TRUE(rt->makeImage(img));
    expectPixel(img, 10, 10, {0, 0, 0, 0}, "starts transparent");

    auto red = solidTexture(8, 8, 255, 0, 0, 255);
    auto green = solidTexture(8, 8, 0, 255, 0, 255);
    RefPtr<Node> parent(Node::create());
    parent->setPosition(20, 0);
    // A plain pointer is enough for a, because parent owns it after addChild. The sprites b and
    // hidden have no parent at this point and need a RefPtr.
    Sprite* a = Sprite::createWithTexture(red.get());
    a->setAnchorPoint({0, 0});
    a->setPosition(10, 10);   // world (30, 10)
    parent->addChild(a);
    RefPtr<Sprite> b(Sprite::createWithTexture(green.get()));
    b->setAnchorPoint({0, 0});
    b->setPosition(0, 0);
    RefPtr<Sprite> hidden(Sprite::createWithTexture(green.get()));
    hidden->setAnchorPoint({0, 0});
    // Right on top of the red square, so if visibility were ignored the probe at (33, 13) would
    // turn green.
    hidden->setPosition(30, 10);
    hidden->setVisible(false);

    rt->beginWithClear({0, 0, 1, 1});
    // The child alone is passed, yet its parent's offset of (20, 0) must count. The square then
    // covers x 30 to 38 and y 10 to 18. With the local position it would start at x = 10, and the
    // probe at (33, 13) would find the blue clear colour.
    rt->drawNode(a);
    rt->end();
    {
        RenderTexture::Scope scope(rt.get());   // a second pass keeps what the first drew
        rt->drawNode(b.get());
        rt->drawNode(hidden.get());
    }
    // Leaving the Scope's block has to end the pass just as an explicit end() does.
    EXPECT_FALSE(rt->isDrawing());
    ASSERT_TRUE(rt->makeImage(img));
    // makeImage is top row first: window y maps to row 63 - y.
    expectPixel(img, 33, 63 - 13, {255, 0, 0, 255}, "child drawn at its world position");
    expectPixel(img, 3, 63 - 3, {0, 255, 0, 255}, "second pass");
    // (50, 50) lies outside both squares, so it still shows the blue from beginWithClear; the
    // second pass must not have cleared it.
    expectPixel(img, 50, 63 - 50, {0, 0, 255, 255}, "cleared colour kept");

    // Called with no begin around it: clear has to work as a pass of its own.
    rt->clear({0, 0, 0, 0});
    ASSERT_TRUE(rt->makeImage(img));
    expectPixel(img, 33, 63 - 13, {0, 0, 0, 0}, "clear empties it");

    // The whole scene, the render texture's own sprite among it, drawn into the texture.
    RefPtr<Node> scene(Node::create());
    scene->addChild(parent.get());
    scene->addChild(rt.get());
    rt->setPosition(32, 32);
    // OpenGL leaves the result undefined when a texture is sampled while it is being rendered to,
    // so drawScene has to leave out the sprite of rt itself. The texture was emptied just above,
    // so red at the probe can come from this call alone. The stroke test below proves the omission
    // by counting quads.
    rt->drawScene(scene.get());
    ASSERT_TRUE(rt->makeImage(img));
    expectPixel(img, 33, 63 - 13, {255, 0, 0, 255}, "scene drawn into its own render texture");
    rt->removeFromParent();

    // Emptied first, so the message found below must come from this unmatched end().
    LogTail::instance().clear();
    rt->end();
    EXPECT_TRUE(LogTail::instance().contains("RENDERTEXTURE: end() without begin()"));
    // A zero or oversized side is refused with a null result, which callers have to check before
    // use.
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, 100000), nullptr);
}

// The x-ray and the eraser: a picture drawn with (zero, one minus source alpha) makes a hole.
TEST_F(EffectsGl, EraseBlendCutsAHole) {
    RefPtr<RenderTexture> rt(RenderTexture::create(64, 64));
    // Centres the 64 x 64 texture on the 64 x 64 frame, so a point has the same coordinates in the
    // texture and on screen.
    rt->setPosition(32, 32);
    auto orange = solidTexture(40, 40, 255, 128, 0, 255);
    auto disc = discTexture(24);
    RefPtr<Sprite> paint(Sprite::createWithTexture(orange.get()));
    paint->setPosition(32, 32);
    RefPtr<Sprite> eraser(Sprite::createWithTexture(disc.get()));
    // The result is source * 0 + destination * (1 - source alpha). Where the disc is opaque that
    // is destination * 0, which clears alpha as well as colour. Where the disc is transparent it
    // is destination * 1, and the paint stays.
    eraser->setBlendFunc({blend::kZero, blend::kOneMinusSrcAlpha});
    eraser->setPosition(40, 40);

    rt->beginWithClear({0, 0, 0, 0});
    // The order matters, since the eraser acts on what is already there. The paint covers 12 to 52
    // on both axes and the disc reaches 12 around (40, 40), so (16, 16) keeps its orange.
    rt->drawNode(paint.get());
    rt->drawNode(eraser.get());
    rt->end();

    Image img;
    ASSERT_TRUE(rt->makeImage(img));
    expectPixel(img, 40, 63 - 40, {0, 0, 0, 0}, "erased centre");
    expectPixel(img, 16, 63 - 16, {255, 128, 0, 255}, "paint outside the brush");

    Image shown = show(rt.get(), {0.2f, 0.2f, 0.8f, 1});
    // 0.2 * 255 = 51 and 0.8 * 255 = 204. The hole has zero alpha, so it adds nothing to the
    // background; a hole that was merely black would darken it.
    expectPixel(shown, 40, 63 - 40, {51, 51, 204, 255}, "the background shows through the hole");
    EXPECT_TRUE(test::matchesGolden(shown, "effects_erase_blend", 3, 8));

    // Redrawn the next frame with the eraser elsewhere: the old hole is painted over, the new one cut.
    eraser->setPosition(20, 20);
    // Both sprites are drawn anew after the clear. The eraser now reaches 12 around (20, 20), so
    // (40, 40) is paint again, while (20, 20) is inside both the paint and the new hole.
    rt->beginWithClear({0, 0, 0, 0});
    rt->drawNode(paint.get());
    rt->drawNode(eraser.get());
    rt->end();
    ASSERT_TRUE(rt->makeImage(img));
    expectPixel(img, 40, 63 - 40, {255, 128, 0, 255}, "old hole filled again");
    expectPixel(img, 20, 63 - 20, {0, 0, 0, 0}, "new hole");
}

// A fast stroke: hundreds of stamps of one brush between one begin and end go out as one draw call.
TEST(RenderTextureBatchTest, AStrokeOfFiveHundredStampsIsOneDrawCall) {
    Director::resetForTests();
    // Counts quads and draw calls in place of drawing, so this test needs no GL context and does
    // not use the EffectsGl fixture.
    NullRenderer counter;
    Director::getInstance()->setRenderer(&counter);
    RefPtr<RenderTexture> canvas(RenderTexture::create(320, 480));
    auto brushPicture = discTexture(16);
    RefPtr<Sprite> brush(Sprite::createWithTexture(brushPicture.get()));
    struct Case { const char* name; BlendFunc blend; };
    const Case cases[] = {{"paint", BlendFunc::premultiplied()}, {"eraser", {blend::kZero, blend::kOneMinusSrcAlpha}}};
    for (const Case& c : cases) {
        // Set once, before the stroke. One texture, one blend function and one target for all the
        // stamps let them share a batch.
        brush->setBlendFunc(c.blend);
        // The counts have to restart with the frame, or the second case would read 1000 quads
        // instead of 500.
        counter.beginFrame({});
        {
            RenderTexture::Scope stroke(canvas.get());
            EXPECT_EQ(counter.renderTargetDepth(), 1u);
            for (int k = 0; k < 500; ++k) {
                // The last stamp, k = 499, lands at (259.5, 419.2). With a brush radius of 8 the
                // whole stroke stays within the 320 x 480 canvas, so no stamp could be dropped for
                // lying outside.
                brush->setPosition(10.f + k * 0.5f, 20.f + k * 0.8f);
                canvas->drawNode(brush.get());
            }
        }
        counter.endFrame();
        EXPECT_EQ(counter.renderTargetDepth(), 0u) << c.name;
        EXPECT_EQ(counter.stats().quads, 500u) << c.name;
        EXPECT_EQ(counter.stats().drawCalls, 1u) << c.name;
    }

    // A scene holding the canvas drawn into the canvas: the brush goes in, the canvas's own sprite not.
    RefPtr<Node> scene(Node::create());
    scene->addChild(brush.get());
    scene->addChild(canvas.get());
    counter.beginFrame({});
    canvas->drawScene(scene.get());
    counter.endFrame();
    // One quad is the brush. A second one would mean the canvas had been drawn into itself.
    EXPECT_EQ(counter.stats().quads, 1u);
    counter.beginFrame({});
    scene->visit(counter, AffineTransform::identity());
    counter.endFrame();
    EXPECT_EQ(counter.stats().quads, 2u) << "on screen the canvas shows";
    // The Director was given a pointer to the local counter and has to let go of it before the
    // function returns.
    Director::resetForTests();
}

// After the surface was re-created (the app came back from the background) a render texture starts empty
// and takes drawing again.
TEST_F(EffectsGl, RenderTextureWorksAfterALostSurface) {
    RefPtr<RenderTexture> rt(RenderTexture::create(16, 16));
    auto red = solidTexture(16, 16, 255, 0, 0, 255);
    RefPtr<Sprite> s(Sprite::createWithTexture(red.get()));
    s->setAnchorPoint({0, 0});
    // No begin or end here: drawNode on its own has to open and close a pass, and the pixels must
    // be there for makeImage.
    rt->drawNode(s.get());
    Image img;
    ASSERT_TRUE(rt->makeImage(img));
    expectPixel(img, 8, 8, {255, 0, 0, 255}, "before");

    // A new context has none of the old one's GL objects. The surface comes first, then the
    // renderer rebuilds what it needs, and the frame is set up again last.
    ASSERT_TRUE(surface().recreateContext());
    ASSERT_TRUE(surface().resize(64, 64));
    ASSERT_TRUE(renderer().reloadAfterContextLoss());
    useFrame(64, 64, Size(64, 64));
    ASSERT_TRUE(rt->makeImage(img));
    expectPixel(img, 8, 8, {0, 0, 0, 0}, "empty after the loss");
    // Drawing red again needs more than a working target: the sprite's own texture must have got
    // its pixels back too.
    rt->drawNode(s.get());
    ASSERT_TRUE(rt->makeImage(img));
    expectPixel(img, 8, 8, {255, 0, 0, 255}, "drawable again");
    // The 16 x 16 texture centred on (8, 8) covers 0 to 16 of the frame, so the probe at (4, 4)
    // falls inside it.
    rt->setPosition(8, 8);
    Image shown = show(rt.get(), {0, 0, 0, 1});
    expectPixel(shown, 4, 63 - 4, {255, 0, 0, 255}, "and shown on screen");
}

TEST_F(EffectsGl, SavesRgbUprightAndAtomically) {
    RefPtr<RenderTexture> rt(RenderTexture::create(16, 8));
    auto red = solidTexture(16, 4, 255, 0, 0, 255);
    RefPtr<Sprite> top(Sprite::createWithTexture(red.get()));
    top->setAnchorPoint({0, 0});
    top->setPosition(0, 4);   // the upper half of the texture
    // Alpha 128 tells flattening from plain dropping of alpha: over black the green becomes 255 *
    // 128 / 255 = 128, and the file reads back as opaque.
    auto half = solidTexture(16, 4, 0, 255, 0, 128);
    RefPtr<Sprite> bottom(Sprite::createWithTexture(half.get()));
    bottom->setAnchorPoint({0, 0});
    rt->beginWithClear({0, 0, 0, 0});
    rt->drawNode(top.get());
    rt->drawNode(bottom.get());
    rt->end();

    // The process id keeps test runs going on at the same time out of each other's folder, which
    // matters for the file count below.
    const fs::path dir = fs::temp_directory_path() / ("fezzy_rt_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "Image_Save.png").string();
    ASSERT_TRUE(rt->saveToFile(path));
    ASSERT_TRUE(rt->saveToFile(path)) << "replaces an older file";
    Image back;
    ASSERT_TRUE(back.initWithFile(path));
    ASSERT_EQ(back.width(), 16);
    ASSERT_EQ(back.height(), 8);
    // Files start with the top row while the texture's y grows upwards. File row 1 of 8 is texture
    // row 6, in the red half; file row 6 is texture row 1, in the green half.
    expectPixel(back, 2, 1, {255, 0, 0, 255}, "top row of the file is the top of the picture");
    expectPixel(back, 2, 6, {0, 128, 0, 255}, "half-transparent green over black, opaque");
    size_t files = 0;
    // After two saves to one name there must be a single entry, so a leftover from either save
    // would show.
    for (const auto& e : fs::directory_iterator(dir)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no temporary file left behind";

    LogTail::instance().clear();
    // A missing folder is not created; the save reports false, as it does for an empty name.
    EXPECT_FALSE(rt->saveToFile((dir / "missing-dir" / "x.png").string()));
    EXPECT_FALSE(rt->saveToFile(""));
    EXPECT_TRUE(LogTail::instance().contains("RENDERTEXTURE: empty file name"));
    fs::remove_all(dir);
}

TEST(ProgressTimerTest, BarShowsTheFractionAroundTheMidpoint) {
    RefPtr<Texture2D> tex(Texture2D::createWithImage(Image(40, 10)));
    // mid is the point the bar grows from, as a fraction of the picture. A rate of 1 lets that
    // axis shrink with the percentage, a rate of 0 keeps it full. want is the part shown, also in
    // fractions.
    struct Case { const char* name; Vec2 mid, rate; float percent; Rect want; };
    // The expected rectangles follow one rule: centre the shown length on the midpoint, then shift
    // it back inside 0 to 1. At 40 % around 0.9 that gives 0.7 to 1.1, shifted by 0.1 to 0.6 to 1.
    // At 37 % around 1 it gives 0.815 to 1.185, shifted to 0.63 to 1.
    const Case cases[] = {
        {"game bar from the right", {1, 1}, {1, 0}, 37, Rect(0.63f, 0, 0.37f, 1)},
        {"from the left", {0, 0}, {1, 0}, 37, Rect(0, 0, 0.37f, 1)},
        {"from the centre both ways", {0.5f, 0.5f}, {1, 1}, 50, Rect(0.25f, 0.25f, 0.5f, 0.5f)},
        {"vertical from the top", {0, 1}, {0, 1}, 25, Rect(0, 0.75f, 1, 0.25f)},
        {"near an edge shifts inside", {0.9f, 0.5f}, {1, 0}, 40, Rect(0.6f, 0, 0.4f, 1)},
        {"empty", {1, 1}, {1, 0}, 0, Rect(1, 0, 0, 1)},
        {"full", {1, 1}, {1, 0}, 100, Rect(0, 0, 1, 1)},
        {"clamped above", {0, 0}, {1, 0}, 150, Rect(0, 0, 1, 1)},
        {"clamped below", {0, 0}, {1, 0}, -5, Rect(0, 0, 0, 1)},
        {"not a number", {0, 0}, {1, 0}, std::nanf(""), Rect(0, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        RefPtr<ProgressTimer> t(ProgressTimer::create(Sprite::createWithTexture(tex.get())));
        t->setType(ProgressTimerType::Bar);
        t->setMidpoint(c.mid);
        t->setBarChangeRate(c.rate);
        // NaN compares false with both limits, so an ordinary clamp would pass it on; the table
        // expects it to count as 0.
        t->setPercentage(c.percent);
        const Rect f = t->barFraction();
        EXPECT_NEAR(f.minX(), c.want.minX(), 1e-5) << c.name;
        EXPECT_NEAR(f.minY(), c.want.minY(), 1e-5) << c.name;
        EXPECT_NEAR(f.size.width, c.want.size.width, 1e-5) << c.name;
        EXPECT_NEAR(f.size.height, c.want.size.height, 1e-5) << c.name;
        // The size stays that of the full picture whatever the percentage, so layout does not move
        // as the bar fills.
        EXPECT_EQ(t->getContentSize(), Size(40, 10)) << c.name;
    }
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

TEST_F(EffectsGl, ProgressBarsAtZeroThirtySevenAndHundred) {
    // A horizontal gradient picture so the shown part is recognisable.
    Image img(40, 8);
    // x * 6 reaches 234 at x = 39, so neither cast to a byte wraps. Red rises and blue falls to
    // the right, which tells the two ends apart.
    for (int x = 0; x < 40; ++x) img.fillRect(x, 0, 1, 8, static_cast<uint8_t>(x * 6), 200, static_cast<uint8_t>(255 - x * 6), 255);
    RefPtr<Texture2D> tex(Texture2D::createWithImage(img));
    RefPtr<Node> root(Node::create());
    const float percents[] = {0, 37, 100};
    std::vector<ProgressTimer*> bars;
    for (int i = 0; i < 3; ++i) {
        // The game's bar: rotated 90 degrees, change rate (1, 0), midpoint (1, 1).
        ProgressTimer* t = ProgressTimer::create(Sprite::createWithTexture(tex.get()));
        t->setType(ProgressTimerType::Bar);
        t->setRotation(90);
        t->setBarChangeRate({1, 0});
        t->setMidpoint({1, 1});
        t->setPercentage(percents[i]);
        // Rotated, each bar is 8 wide and 40 high, from y = 12 to 52. Centres 20 apart leave black
        // gaps between them.
        t->setPosition(12.f + 20 * i, 32);
        root->addChild(t);
        bars.push_back(t);
    }
    Image shown = show(root.get(), {0, 0, 0, 1});
    // Rotated clockwise, the picture's right edge (where the bar grows from) is at the bottom.
    expectPixel(shown, 32, 63 - 30, {0, 0, 0, 255}, "37 %: nothing above 37 % of the height", 3);
    expectPixel(shown, 32, 63 - 40, {0, 0, 0, 255}, "37 %: top empty");
    // 37 % of 40 is 14.8, so the middle bar is lit from y = 12 to 26.8, and the probes at 30 and
    // 40 are black. Row 16 lies 4.5 above the bottom, at x = 35.5 of the picture: red 35.5 * 6 =
    // 213, blue 255 - 213 = 42. The wide tolerance allows for neighbouring columns, which differ
    // by 6.
    expectPixel(shown, 32, 63 - 16, {213, 200, 42, 255}, "37 %: bottom shows the right end", 12);
    expectPixel(shown, 12, 63 - 20, {0, 0, 0, 255}, "0 %: nothing");
    expectPixel(shown, 52, 63 - 50, {0, 200, 255, 255}, "100 %: the left end at the top", 12);
    EXPECT_TRUE(test::matchesGolden(shown, "effects_progress_bars", 3, 8));
}

TEST_F(EffectsGl, RadialSweepsClockwiseFromTwelve) {
    RefPtr<Texture2D> tex = solidTexture(40, 40, 255, 255, 255, 255);
    struct Case { const char* name; float percent; bool reverse; std::vector<std::pair<Vec2, bool>> probes; };
    // Probes around the centre (32, 32): up-right, down-right, down-left, up-left of it.
    const Vec2 ur{42, 48}, dr{42, 18}, dl{22, 18}, ul{22, 48};
    const Case cases[] = {
        {"quarter", 25, false, {{ur, true}, {dr, false}, {dl, false}, {ul, false}}},
        {"three quarters", 75, false, {{ur, true}, {dr, true}, {dl, true}, {ul, false}}},
        {"quarter counter-clockwise", 25, true, {{ur, false}, {ul, true}}},
        {"none", 0, false, {{ur, false}, {dl, false}}},
        {"full", 100, false, {{ur, true}, {dr, true}, {dl, true}, {ul, true}}},
    };
    for (const Case& c : cases) {
        // No type is set, so this also relies on radial being the default of a new timer.
        RefPtr<ProgressTimer> t(ProgressTimer::create(Sprite::createWithTexture(tex.get())));
        t->setPosition(32, 32);
        t->setReverseDirection(c.reverse);
        t->setPercentage(c.percent);
        Image shown = show(t.get(), {0, 0, 0, 1});
        for (const auto& [p, lit] : c.probes) {
            // The picture is white on black, so the red channel alone tells lit from unlit; 128 is
            // halfway between them.
            const uint8_t* px = shown.pixel(static_cast<int>(p.x), 63 - static_cast<int>(p.y));
            EXPECT_EQ(px[0] > 128, lit) << c.name << " at (" << p.x << ", " << p.y << ")";
        }
    }
}

}  // namespace
}  // namespace stage
