// What the renderer counts of the pixels it covers, and what it leaves out: quads hidden under an opaque
// quad over the whole target are not drawn, and the frame is the same.
#include <gtest/gtest.h>

#include "Golden.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/RenderTarget.h"
#include "stage/render/Texture2D.h"

namespace stage {
namespace {

Quad rect(float x, float y, float w, float h, Color4B c) {
    Quad q;
    q.bl = {{x, y}, c, 0, 1};
    q.br = {{x + w, y}, c, 1, 1};
    q.tl = {{x, y + h}, c, 0, 0};
    q.tr = {{x + w, y + h}, c, 1, 0};
    return q;
}

class OverdrawTest : public test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        useFrame(200, 200, Size(100, 100));   // 2 x 2 pixels a point
    }
};

TEST_F(OverdrawTest, CoveredPixelsAreTheDrawnAreasOverTheFrame) {
    RefPtr<RenderTarget> target(RenderTarget::create(20, 10, Size(40, 20)));   // a quarter pixel a point
    ASSERT_TRUE(target);
    renderer().beginFrame({0, 0, 0, 1});
    {
        RenderTargetScope scope(renderer(), target.get());
        const Quad q = rect(0, 0, 20, 20, {0, 255, 0, 255});   // 400 points: 100 pixels
        renderer().drawQuads(nullptr, BlendFunc::premultiplied(), &q, 1);
    }
    const Quad half = rect(0, 0, 50, 100, {255, 0, 0, 128});   // 5,000 points: 20,000 pixels
    renderer().drawQuads(nullptr, BlendFunc::premultiplied(), &half, 1);
    const Vertex tri[3] = {{{0, 0}, {0, 0, 255, 255}, 0, 0}, {{10, 0}, {0, 0, 255, 255}, 0, 0},
                           {{0, 10}, {0, 0, 255, 255}, 0, 0}};   // 50 points: 200 pixels
    const uint16_t idx[3] = {0, 1, 2};
    renderer().drawTriangles(nullptr, BlendFunc::premultiplied(), tri, 3, idx, 3);
    renderer().endFrame();
    const RenderStats s = renderer().stats();
    EXPECT_DOUBLE_EQ(s.framePixels, 40000.0);
    EXPECT_NEAR(s.coveredPixels, 100 + 20000 + 200, 0.5);
    EXPECT_NEAR(s.overdraw(), 20300.0 / 40000.0, 1e-6);
}

// What is queued before an opaque quad over the whole target is dropped; anything less (part of the
// target, some transparency, a blend that does not replace) keeps it. The frame is the same either way.
TEST_F(OverdrawTest, QuadsUnderAnOpaqueQuadOverTheWholeTargetAreNotDrawn) {
    struct Case {
        const char* name;
        Quad cover;
        BlendFunc blend;
        bool hides;
    };
    const Color4B blue{0, 0, 255, 255};
    const Case cases[] = {
        {"opaque over the whole window", rect(0, 0, 100, 100, blue), BlendFunc::premultiplied(), true},
        {"opaque and larger than the window", rect(-10, -10, 130, 120, blue), BlendFunc::straightAlpha(), true},
        {"opaque over part of it", rect(0, 0, 100, 99, blue), BlendFunc::premultiplied(), false},
        {"see-through", rect(0, 0, 100, 100, {0, 0, 128, 128}), BlendFunc::premultiplied(), false},
        {"added, not laid over", rect(0, 0, 100, 100, blue), BlendFunc::additive(), false},
    };
    Quad turned = rect(0, 0, 100, 100, blue);   // a diamond whose bounds cover the window
    turned.bl.position = {50, -60};
    turned.br.position = {160, 50};
    turned.tl.position = {-60, 50};
    turned.tr.position = {50, 160};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer().beginFrame({0, 0, 0, 1});
        // See-through and straight alpha, so they stay blended and in runs of their own.
        const Quad under[2] = {rect(10, 10, 20, 20, {200, 0, 0, 200}), rect(60, 60, 20, 20, {0, 200, 0, 200})};
        renderer().drawQuads(nullptr, BlendFunc::straightAlpha(), under, 2);
        renderer().drawQuads(nullptr, c.blend, &c.cover, 1);
        renderer().endFrame();
        const Image shown = frame();
        const RenderStats s = renderer().stats();
        EXPECT_EQ(s.drawCalls, c.hides ? 1u : 2u);
        EXPECT_EQ(s.quads, 3u);   // submitted
        // The frame drawn without the quads underneath, for comparison, where they are hidden.
        if (c.hides) {
            renderer().beginFrame({0, 0, 0, 1});
            renderer().drawQuads(nullptr, c.blend, &c.cover, 1);
            renderer().endFrame();
            EXPECT_EQ(frame().data(), shown.data());
        } else {
            EXPECT_GT(s.coveredPixels, 2 * 1600.0);
        }
    }
    renderer().beginFrame({0, 0, 0, 1});
    const Quad under = rect(10, 10, 20, 20, {200, 0, 0, 200});
    renderer().drawQuads(nullptr, BlendFunc::straightAlpha(), &under, 1);
    renderer().drawQuads(nullptr, BlendFunc::premultiplied(), &turned, 1);
    renderer().endFrame();
    EXPECT_EQ(renderer().stats().drawCalls, 2u) << "a turned quad does not fill its bounds";
}

}  // namespace
}  // namespace stage
