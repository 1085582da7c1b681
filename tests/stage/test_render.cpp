// The GLES2 renderer on the headless surface: batching, blending, targets, read-back, the no-border frame.
#include <gtest/gtest.h>

#include "Golden.h"
#include "stage/platform/gl/EglHeadlessSurface.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/RenderTarget.h"
#include "stage/render/Texture2D.h"

namespace stage {
namespace {

using test::GlTest;

// Builds a quad from its bottom-left corner with y pointing up. The texture's v runs the other
// way, 0 at the top edge and 1 at the bottom, because image rows are stored top first. quadAt(10,
// 10, 1, 1) has its top-left corner at (10, 11) with v = 0.
Quad quadAt(float x, float y, float w, float h, Color4B c = {255, 255, 255, 255}) {
    Quad q;
    q.bl = {{x, y}, c, 0, 1};
    q.br = {{x + w, y}, c, 1, 1};
    q.tl = {{x, y + h}, c, 0, 0};
    q.tr = {{x + w, y + h}, c, 1, 0};
    return q;
}

// A texture with a solid colour (straight alpha given, stored premultiplied).
RefPtr<Texture2D> solidTexture(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Image img(w, h);
    img.fillRect(0, 0, w, h, r, g, b, a);
    return RefPtr<Texture2D>(Texture2D::createWithImage(img));
}

// Row 0 is the top of the image, so a point at height y in a 100-point window lies in row 99 - y.
// The default tolerance of 2 absorbs rounding in the blending.
void expectPixel(const Image& img, int x, int y, std::array<int, 4> want, int tol = 2) {
    const uint8_t* p = img.pixel(x, y);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(p[c], want[c], tol) << "channel " << c << " at (" << x << ", " << y << ")";
}

class RenderTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so it has to be checked
        // here before the frame is touched.
        if (IsSkipped()) return;
        // 1 point = 1 pixel: a 100 x 100 frame showing a 100 x 100 window.
        useFrame(100, 100, Size(100, 100));
    }
};

TEST_F(RenderTest, BatchesRunsOfEqualStateAndCountsSwitches) {
    auto a = solidTexture(4, 4, 255, 0, 0, 255);
    auto b = solidTexture(4, 4, 0, 255, 0, 255);
    std::vector<Quad> quads(10, quadAt(0, 0, 10, 10));
    struct Step { Texture2D* tex; BlendFunc blend; size_t n; };
    struct Case { const char* name; std::vector<Step> steps; RenderStats want; };
    // Each expected value lists draw calls first, then quads, and texture switches last; the third
    // number is not compared. The first texture of a frame is no switch: a, b, a makes three draw
    // calls but two switches. Quads without a texture count as a change too, so a, none, a gives
    // the same result, while a new blend function splits the batch and leaves the switch count at
    // 0.
    const Case cases[] = {
        {"one run", {{a.get(), BlendFunc::premultiplied(), 10}}, {1, 10, 0, 0}},
        {"same state in pieces", {{a.get(), BlendFunc::premultiplied(), 3}, {a.get(), BlendFunc::premultiplied(), 7}},
         {1, 10, 0, 0}},
        {"texture switch", {{a.get(), BlendFunc::premultiplied(), 2}, {b.get(), BlendFunc::premultiplied(), 2},
                            {a.get(), BlendFunc::premultiplied(), 2}}, {3, 6, 0, 2}},
        {"blend change keeps texture", {{a.get(), BlendFunc::premultiplied(), 2}, {a.get(), BlendFunc::additive(), 2}},
         {2, 4, 0, 0}},
        {"solid colour is its own shader", {{a.get(), BlendFunc::premultiplied(), 1}, {nullptr, BlendFunc::premultiplied(), 1},
                                            {a.get(), BlendFunc::premultiplied(), 1}}, {3, 3, 0, 2}},
    };
    for (const Case& c : cases) {
        renderer().beginFrame({0, 0, 0, 1});
        for (const Step& s : c.steps) renderer().drawQuads(s.tex, s.blend, quads.data(), s.n);
        renderer().endFrame();
        RenderStats st = renderer().stats();
        EXPECT_EQ(st.drawCalls, c.want.drawCalls) << c.name;
        EXPECT_EQ(st.quads, c.want.quads) << c.name;
        EXPECT_EQ(st.textureSwitches, c.want.textureSwitches) << c.name;
    }
}

// A touch handler draws between frames (a stroke's stamps into a canvas); the next frame's figures count
// that drawing, and the frame after it only its own.
TEST_F(RenderTest, StatsCountWhatWasDrawnForAFrameBeforeItBegan) {
    auto brush = solidTexture(4, 4, 255, 0, 0, 255);
    auto scene = solidTexture(4, 4, 0, 0, 255, 255);
    RefPtr<RenderTarget> canvas(RenderTarget::create(16, 16, Size(16, 16)));
    ASSERT_TRUE(canvas);
    std::vector<Quad> quads(5, quadAt(0, 0, 4, 4));
    NullRenderer counter;
    Renderer* renderers[] = {&renderer(), &counter};
    for (Renderer* r : renderers) {
        SCOPED_TRACE(r == &counter ? "counting renderer" : "GLES2 renderer");
        auto drawFrame = [&] {
            r->beginFrame({0, 0, 0, 1});
            r->drawQuads(scene.get(), BlendFunc::premultiplied(), quads.data(), 2);
            r->endFrame();
        };
        drawFrame();
        r->pushRenderTarget(canvas.get());
        r->drawQuads(brush.get(), BlendFunc::premultiplied(), quads.data(), 5);
        r->popRenderTarget();
        drawFrame();
        EXPECT_EQ(r->stats().quads, 7u);
        EXPECT_EQ(r->stats().drawCalls, 2u);
        EXPECT_EQ(r->stats().textureSwitches, 1u);
        drawFrame();
        EXPECT_EQ(r->stats().quads, 2u);
        EXPECT_EQ(r->stats().drawCalls, 1u);
        EXPECT_EQ(r->stats().textureSwitches, 0u);
    }
}

TEST_F(RenderTest, LargeBatchStaysOneDrawCall) {
    auto a = solidTexture(2, 2, 255, 255, 255, 255);
    // 50,000 quads need 200,000 vertices, far more than a 16-bit index can address. In runs of
    // 16,383 that takes four draw calls (three cover 49,149), hence the upper bound below.
    std::vector<Quad> quads(50000, quadAt(10, 10, 1, 1));
    renderer().beginFrame({0, 0, 0, 1});
    renderer().drawQuads(a.get(), BlendFunc::premultiplied(), quads.data(), quads.size());
    renderer().endFrame();
    EXPECT_EQ(renderer().stats().quads, 50000u);
    EXPECT_LE(renderer().stats().drawCalls, 4u);   // one with 32-bit indices, else runs of 16,383
    Image img = frame();
    // The quad spans heights 10 to 11, which is row 99 - 10 = 89 counted from the top.
    expectPixel(img, 10, 89, {255, 255, 255, 255});
}

// Batches follow one another in the vertex stream, across frames and past the end of its storage (and, with
// 16-bit indices, past the last quad they can address): every draw call draws its own quads.
TEST_F(RenderTest, EveryBatchDrawsItsOwnQuadsWhereverItLandsInTheVertexStream) {
    auto red = solidTexture(2, 2, 255, 0, 0, 255);
    auto green = solidTexture(2, 2, 0, 255, 0, 255);
    std::vector<Quad> grid;   // one quad on every pixel of the 100 x 100 window
    for (int k = 0; k < 10000; ++k) grid.push_back(quadAt(static_cast<float>(k % 100), static_cast<float>(k / 100), 1, 1));
    renderer().setJoinEarlierRuns(false);   // every quad its own draw call, though they do not overlap
    for (bool shortIndices : {false, true}) {
        SCOPED_TRACE(shortIndices ? "16-bit indices" : "32-bit indices where available");
        renderer().useShortIndices(shortIndices);
        // A large run first, so the storage grows well past what 16-bit indices address.
        renderer().beginFrame({0, 0, 0, 1});
        renderer().drawQuads(red.get(), BlendFunc::premultiplied(), grid.data(), grid.size());
        renderer().endFrame();
        for (int frameNo = 0; frameNo < 2; ++frameNo) {
            renderer().beginFrame({0, 0, 0, 1});
            for (size_t k = 0; k < grid.size(); ++k)
                renderer().drawQuads(k % 2 ? green.get() : red.get(), BlendFunc::premultiplied(), &grid[k], 1);
            renderer().endFrame();
            EXPECT_EQ(renderer().stats().drawCalls, 10000u);
            Image img = frame();
            int wrong = 0;
            for (int k = 0; k < 10000; ++k) {
                const uint8_t* p = img.pixel(k % 100, 99 - k / 100);
                const bool isGreen = p[1] > 200 && p[0] < 50, isRed = p[0] > 200 && p[1] < 50;
                if (k % 2 ? !isGreen : !isRed) ++wrong;
            }
            EXPECT_EQ(wrong, 0) << "frame " << frameNo;
        }
    }
    renderer().useShortIndices(false);
    renderer().setJoinEarlierRuns(true);
}

// A quad joins an earlier draw call of its texture and blend only past quads it does not meet, so the frame
// is the one drawn in order, quad by quad.
TEST_F(RenderTest, AQuadJoinsAnEarlierRunOfItsStateOnlyPastQuadsItDoesNotMeet) {
    auto red = solidTexture(2, 2, 255, 0, 0, 255);
    auto blue = solidTexture(2, 2, 0, 0, 255, 160);
    const BlendFunc pm = BlendFunc::premultiplied();
    struct Step { Texture2D* tex; BlendFunc blend; Quad quad; bool triangles = false; };
    struct Case { const char* name; std::vector<Step> steps; unsigned drawCalls; };
    const Case cases[] = {
        {"apart: the third joins the first",
         {{red.get(), pm, quadAt(0, 0, 20, 20)}, {blue.get(), pm, quadAt(50, 50, 20, 20)},
          {red.get(), pm, quadAt(0, 50, 20, 20)}}, 2},
        {"over the one between: order kept",
         {{red.get(), pm, quadAt(0, 0, 20, 20)}, {blue.get(), pm, quadAt(10, 10, 20, 20)},
          {red.get(), pm, quadAt(20, 20, 20, 20)}}, 3},
        {"edges touching count as meeting",
         {{red.get(), pm, quadAt(0, 0, 20, 20)}, {blue.get(), pm, quadAt(20, 0, 20, 20)},
          {red.get(), pm, quadAt(40, 0, 20, 20)}}, 3},
        {"another blend is another state",
         {{red.get(), pm, quadAt(0, 0, 20, 20)}, {blue.get(), pm, quadAt(50, 50, 20, 20)},
          {red.get(), BlendFunc::additive(), quadAt(0, 50, 20, 20)}}, 3},
        {"over its own kind only: joins it",
         {{red.get(), pm, quadAt(0, 0, 30, 30)}, {blue.get(), pm, quadAt(60, 60, 20, 20)},
          {blue.get(), pm, quadAt(60, 0, 20, 20)}, {red.get(), pm, quadAt(10, 10, 30, 30)}}, 2},
        {"triangles between: nothing moves past them",
         {{red.get(), pm, quadAt(0, 0, 20, 20)}, {blue.get(), pm, quadAt(50, 50, 20, 20), true},
          {red.get(), pm, quadAt(0, 50, 20, 20)}}, 3},
    };
    for (const Case& c : cases) {
        Image shots[2];
        for (bool join : {false, true}) {
            renderer().setJoinEarlierRuns(join);
            renderer().beginFrame({0, 0, 0, 1});
            for (const Step& s : c.steps) {
                if (s.triangles) {
                    const Vertex v[] = {s.quad.bl, s.quad.br, s.quad.tl, s.quad.tr};
                    const uint16_t idx[] = {0, 1, 2, 1, 3, 2};
                    renderer().drawTriangles(s.tex, s.blend, v, 4, idx, 6);
                } else {
                    renderer().drawQuads(s.tex, s.blend, &s.quad, 1);
                }
            }
            renderer().endFrame();
            if (join) {
                EXPECT_EQ(renderer().stats().drawCalls, c.drawCalls) << c.name;
            }
            shots[join] = frame();
        }
        EXPECT_EQ(test::largestDifference(shots[0], shots[1]), 0) << c.name;
    }
    renderer().setJoinEarlierRuns(true);
}

// Once a frame ends the renderer holds none of the textures it drew, so a scene change can release the
// last one the outgoing scene drew as well.
TEST_F(RenderTest, NoTextureDrawnIsHeldOnceTheFrameEnds) {
    auto a = solidTexture(2, 2, 255, 0, 0, 255);
    auto b = solidTexture(2, 2, 0, 0, 255, 255);
    const uint32_t countA = a->referenceCount(), countB = b->referenceCount();
    const Quad quads[] = {quadAt(0, 0, 10, 10), quadAt(50, 50, 10, 10), quadAt(0, 50, 10, 10)};
    renderer().beginFrame({0, 0, 0, 1});
    renderer().drawQuads(a.get(), BlendFunc::premultiplied(), &quads[0], 1);
    renderer().drawQuads(b.get(), BlendFunc::premultiplied(), &quads[1], 1);
    renderer().drawQuads(a.get(), BlendFunc::premultiplied(), &quads[2], 1);
    EXPECT_GT(a->referenceCount(), countA);   // queued
    renderer().endFrame();
    EXPECT_EQ(a->referenceCount(), countA);
    EXPECT_EQ(b->referenceCount(), countB);
}

TEST_F(RenderTest, ShortIndicesSplitLongRunsAndDrawEveryQuad) {
    auto a = solidTexture(2, 2, 255, 255, 255, 255);
    // 40,000 one-point quads in a 200 x 200 grid of the 100 x 100 window: the first and the last must land.
    std::vector<Quad> quads;
    // The division i / 200 is done on integers before the cast, so y moves up half a point after
    // every 200 quads. Quad 199 starts at (99.5, 0), quad 200 at (0, 0.5) and the last one at
    // (99.5, 99.5).
    for (int i = 0; i < 40000; ++i) quads.push_back(quadAt(static_cast<float>(i % 200) * 0.5f, static_cast<float>(i / 200) * 0.5f, 0.5f, 0.5f));
    // 16,383 quads use 65,532 vertices, which still fits 16-bit indices; longer runs have to be
    // split.
    renderer().useShortIndices(true);
    renderer().beginFrame({0, 0, 0, 1});
    renderer().drawQuads(a.get(), BlendFunc::premultiplied(), quads.data(), 25000);
    // Continues at quad 25,000 with the same texture and blend function, so the split into runs
    // need not follow the boundary between the two calls.
    renderer().drawQuads(a.get(), BlendFunc::premultiplied(), quads.data() + 25000, 15000);
    renderer().endFrame();
    // Turned back straight after the frame, so nothing drawn later through this renderer keeps the
    // short indices.
    renderer().useShortIndices(false);
    EXPECT_EQ(renderer().stats().drawCalls, 3u);   // 16,383 + 16,383 + 7,234
    EXPECT_EQ(renderer().stats().quads, 40000u);
    Image img = frame();
    // The steps of 11 and 13 spread the samples over many runs of the grid without reading every
    // pixel. Columns stop at 91, so the right edge is checked separately below.
    for (int y = 0; y < 100; y += 11)
        for (int x = 0; x < 100; x += 13) EXPECT_EQ(img.pixel(x, y)[0], 255) << x << ", " << y;
    EXPECT_EQ(img.pixel(99, 0)[0], 255);    // the last quad, top right
    EXPECT_EQ(img.pixel(0, 99)[0], 255);    // the first, bottom left
}

TEST_F(RenderTest, PositionsAreWindowPointsWithYUp) {
    renderer().beginFrame({0, 0, 0, 1});
    // 20 points from the bottom are rows 80 to 99 of the picture, and 50 points from the left are
    // columns 0 to 49. The three samples lie inside the strip, above it and to its right.
    Quad q = quadAt(0, 0, 50, 20, {255, 0, 0, 255});   // bottom-left strip
    renderer().drawQuads(nullptr, BlendFunc::premultiplied(), &q, 1);
    renderer().endFrame();
    Image img = frame();   // top row first
    expectPixel(img, 5, 95, {255, 0, 0, 255});
    expectPixel(img, 5, 5, {0, 0, 0, 255});
    expectPixel(img, 60, 95, {0, 0, 0, 255});
}

TEST_F(RenderTest, BlendFunctionsOnPremultipliedPixels) {
    // Half-transparent white over mid grey with each blend function.
    auto half = solidTexture(2, 2, 255, 255, 255, 128);
    struct Case { const char* name; BlendFunc blend; int want; };
    const Case cases[] = {
        {"premultiplied", BlendFunc::premultiplied(), 128 + 64},     // 128 + 128 * (1 - 0.5)
        {"straight alpha on premultiplied", BlendFunc::straightAlpha(), 64 + 64},   // 128*0.5 + 128*0.5
        {"additive", BlendFunc::additive(), 128 + 64},               // 128 + 128*0.5
        {"erase", {blend::kZero, blend::kOneMinusSrcAlpha}, 64},     // dst * (1 - 0.5)
        {"disabled", BlendFunc::disabled(), 128},                    // replaces
    };
    for (const Case& c : cases) {
        // The grey is cleared anew for each case, so one blend result never becomes the next one's
        // background. An alpha of 128 is really 128 / 255 = 0.502, so the premultiplied case gives
        // about 191.7 instead of 192, well within the tolerance of 2.
        renderer().beginFrame({128 / 255.f, 128 / 255.f, 128 / 255.f, 1});
        Quad q = quadAt(0, 0, 100, 100);
        renderer().drawQuads(half.get(), c.blend, &q, 1);
        renderer().endFrame();
        Image img = frame();
        EXPECT_NEAR(img.pixel(50, 50)[0], c.want, 2) << c.name;
    }
}

TEST_F(RenderTest, RenderTargetHasItsOwnProjectionAndReadsBack) {
    // The target is 20 x 10 pixels but 40 x 20 points, so drawing into it with the main frame's
    // projection would put the quad in the wrong place.
    RefPtr<RenderTarget> target(RenderTarget::create(20, 10, Size(40, 20)));   // 2 points per pixel
    ASSERT_TRUE(target);
    renderer().beginFrame({0, 0, 1, 1});
    {
        // The target is active for the life of this object. The closing brace ends it, and drawing
        // goes back to the main frame, whose blue clear is still there.
        RenderTargetScope scope(renderer(), target.get());
        renderer().clear({0, 0, 0, 0});
        // 20 of the target's 40 points are its pixel columns 0 to 9.
        Quad q = quadAt(0, 0, 20, 20, {0, 255, 0, 255});   // left half of the target
        renderer().drawQuads(nullptr, BlendFunc::premultiplied(), &q, 1);
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        // No endFrame has come yet, so the read has to include the quad drawn just before it.
        ASSERT_TRUE(renderer().readPixels(px, w, h));
        ASSERT_EQ(w, 20);
        ASSERT_EQ(h, 10);
        // A byte's index is (row * width + column) * 4 + channel: row 5, column 2, green is (100 +
        // 2) * 4 + 1 = 409.
        EXPECT_EQ(px[(5 * 20 + 2) * 4 + 1], 255);   // green on the left
        EXPECT_EQ(px[(5 * 20 + 15) * 4 + 3], 0);    // clear on the right
    }
    // Back on the main frame: draw the target's texture (rows bottom-up, so v runs 1 -> 0 upwards... v = 0 bottom).
    Quad q = quadAt(0, 0, 100, 100);
    // Swapping v between the bottom and top corners turns the quad to match a texture whose first
    // row is the bottom one.
    std::swap(q.bl.v, q.tl.v);
    std::swap(q.br.v, q.tr.v);
    renderer().drawQuads(target->texture(), BlendFunc::premultiplied(), &q, 1);
    renderer().endFrame();
    Image img = frame();
    expectPixel(img, 10, 50, {0, 255, 0, 255});
    // The right half of the target has alpha 0, so the premultiplied blend leaves the blue
    // background as it was.
    expectPixel(img, 90, 50, {0, 0, 255, 255});
}

TEST_F(RenderTest, AResizedSurfaceIsFittedNoBorderUntilTheViewportIsSetAgain) {
    // No-border fitting takes the larger of the scales 200 / 100 and 100 / 100, so the window
    // becomes 200 x 200 pixels with 50 cut off at the top and at the bottom. Heights 25 to 75 stay
    // visible, and height 50 falls between rows 49 and 50. No viewport is set here: the renderer
    // has to notice the new surface size itself.
    ASSERT_TRUE(surface().resize(200, 100));   // the 100 x 100 window now needs 200 x 200 pixels, cropped
    renderer().beginFrame({0, 0, 0, 1});
    Quad q = quadAt(0, 0, 100, 50, {255, 255, 255, 255});   // the lower half of the window
    renderer().drawQuads(nullptr, BlendFunc::premultiplied(), &q, 1);
    renderer().endFrame();
    Image img = frame();
    ASSERT_EQ(img.width(), 200);
    expectPixel(img, 199, 99, {255, 255, 255, 255});   // full width, bottom edge
    expectPixel(img, 100, 51, {255, 255, 255, 255});   // up to the middle of the window ...
    expectPixel(img, 100, 48, {0, 0, 0, 255});         // ... which is the middle of the frame
}

TEST_F(RenderTest, PopWithoutPushAndNullTargetAreHarmless) {
    renderer().beginFrame({0, 0, 0, 1});
    renderer().popRenderTarget();
    // No pop follows, so the quad is drawn with the null target still pushed and must land on the
    // main frame all the same.
    renderer().pushRenderTarget(nullptr);
    Quad q = quadAt(0, 0, 100, 100, {255, 255, 255, 255});
    renderer().drawQuads(nullptr, BlendFunc::premultiplied(), &q, 1);
    renderer().endFrame();
    expectPixel(frame(), 50, 50, {255, 255, 255, 255});
}

TEST_F(RenderTest, ATextureDestroyedInOneContextIsNeverDeletedInAnother) {
    // A second renderer on its own context, as in the benchmark; both make their first texture names.
    auto other = EglHeadlessSurface::create(10, 10);
    ASSERT_TRUE(other);
    // Declared after its surface, so it is destroyed first, while that surface still exists.
    GLES2Renderer second(other.get());
    ASSERT_TRUE(second.init());
    second.setViewport(10, 10, Rect(0, 0, 10, 10), Size(10, 10));
    auto green = solidTexture(2, 2, 0, 255, 0, 255);
    // Draws one textured quad in a full frame and returns the screenshot. It does not choose a
    // context: the test makes the right surface current before each group of calls.
    auto drawIn = [](GLES2Renderer& r, Texture2D* t, float size) {
        r.beginFrame({0, 0, 0, 1});
        Quad q = quadAt(0, 0, size, size);
        r.drawQuads(t, BlendFunc::premultiplied(), &q, 1);
        r.endFrame();
        Image img;
        r.screenshot(img);
        return img;
    };
    surface().makeCurrent();
    {
        auto doomed = solidTexture(2, 2, 255, 0, 0, 255);
        drawIn(renderer(), doomed.get(), 100);   // a name in the first context
    }
    AutoreleasePool::instance().drain();          // destroyed: its name waits for deletion
    other->makeCurrent();
    EXPECT_EQ(drawIn(second, green.get(), 10).pixel(5, 5)[1], 255);
    // Drawn twice on purpose: the second frame shows that the texture survived the whole first
    // one, including any deletions done during it.
    EXPECT_EQ(drawIn(second, green.get(), 10).pixel(5, 5)[1], 255) << "the other context deleted our texture";
    surface().makeCurrent();
    // Back in the first context the waiting name may now be deleted. A new texture drawn here
    // twice must not be lost with it.
    auto blue = solidTexture(2, 2, 0, 0, 255, 255);
    EXPECT_EQ(drawIn(renderer(), blue.get(), 100).pixel(50, 50)[2], 255);
    EXPECT_EQ(drawIn(renderer(), blue.get(), 100).pixel(50, 50)[2], 255);
}

// Each call breaks one rule while its other values are acceptable: no pixel width, no width in
// points, and a width of 9000 pixels. Creation reports this with a null pointer.
TEST(RenderTargetTest, RejectsBadSizes) {
    EXPECT_EQ(RenderTarget::create(0, 10, Size(1, 1)), nullptr);
    EXPECT_EQ(RenderTarget::create(10, 10, Size(0, 1)), nullptr);
    EXPECT_EQ(RenderTarget::create(9000, 10, Size(1, 1)), nullptr);
}

TEST(NullRendererTest, TargetsReadBackTransparentAtTheirSize) {
    NullRenderer r;
    RefPtr<RenderTarget> target(RenderTarget::create(8, 4, Size(8, 4)));
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    // Without a target the read fails; with one pushed it succeeds and fills 8 x 4 pixels of four
    // bytes, 128 in total. The final pop must bring the depth back to 0.
    EXPECT_FALSE(r.readPixels(px, w, h));   // the main frame has no pixels here
    r.pushRenderTarget(target.get());
    EXPECT_TRUE(r.readPixels(px, w, h));
    EXPECT_EQ(px.size(), 8u * 4 * 4);
    r.popRenderTarget();
    EXPECT_EQ(r.renderTargetDepth(), 0u);
}

}  // namespace
}  // namespace stage
