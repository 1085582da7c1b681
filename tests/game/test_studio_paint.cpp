// Painting in the studio on a headless GL frame: where strokes stamp, the eraser against the background and
// the stickers, the multicolour cycle, the canvas across a lost surface, and goldens of a painted canvas
// with stickers. FEZZY_UPDATE_GOLDEN=1 rewrites the references (look at them before committing).
#include "tests/game/test_studio_support.h"
#include "tests/stage/Golden.h"

#include <cmath>

namespace {

using stage::Vec2;
using studiotest::StudioTest;
namespace golden = stage::test;

constexpr int kTolerance = 8;
constexpr size_t kMaxBadPixels = 3000;

class StudioPaint : public StudioTest {
  protected:
    // A pixel of a 640 x 960 shot at a window point.
    static const uint8_t* shotPixel(const stage::Image& image, Vec2 p) {
        const float scale = static_cast<float>(image.width()) / 320.0f;
        const int x = static_cast<int>(p.x * scale), y = image.height() - 1 - static_cast<int>(p.y * scale);
        return &image.data()[(static_cast<size_t>(y) * image.width() + x) * 4];
    }
    // A stroke: down at a, one move a frame in `steps` steps to b, up.
    void stroke(Vec2 a, Vec2 b, int steps) {
        down(a);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            move(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)));
            frames(1);
        }
        up(b);
        frames(1);
    }
};

TEST_F(StudioPaint, ATapOnEmptyCanvasLeavesOneStampThere) {
    openStudio();
    if (HasFatalFailure() || IsSkipped()) return;
    Design* s = studio();
    const Vec2 p{160, 300};
    down(p);
    EXPECT_EQ(s->stampCount, 1);
    ASSERT_EQ(s->lastStamps.size(), 1u);
    EXPECT_NEAR(s->lastStamps[0].x, p.x, 0.05f);
    EXPECT_NEAR(s->lastStamps[0].y, p.y, 0.05f);
    frames(1);
    up(p);
    frames(1);
    EXPECT_EQ(s->stampCount, 1);
    const stage::Image canvas = canvasImage();
    EXPECT_GT(alphaAt(canvas, p), 200);
    EXPECT_EQ(alphaAt(canvas, p + Vec2{40, 0}), 0);  // the brush is about 33 points across
    EXPECT_EQ(alphaAt(canvas, p + Vec2{0, -40}), 0);
}

TEST_F(StudioPaint, MovesStampOneAWindowUnitFromThePreviousPointToTheCurrentOne) {
    openStudio();
    if (HasFatalFailure() || IsSkipped()) return;
    Design* s = studio();
    struct Case {
        const char* name;
        Vec2 to;  // from (100, 300)
    };
    const Case cases[] = {
        {"short horizontal", {110.5f, 300}},
        {"diagonal 3-4-5", {115, 320}},
        {"no movement", {100, 300}},
        {"fast stroke in one move", {300, 420}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        down({100, 300});
        const Vec2 from = s->lastStamps.back();  // the point as delivered
        const int before = s->stampCount;
        move(c.to);
        const Vec2 to = s->lastStamps.back();
        const float d = std::hypot(to.x - from.x, to.y - from.y);
        const size_t expected = d > 0 ? static_cast<size_t>(d) + 1 : 1;
        ASSERT_EQ(s->lastStamps.size(), expected);
        EXPECT_EQ(s->stampCount - before, static_cast<int>(expected));
        if (d > 0) {
            const float m = std::floor(d);
            const Vec2 first = to + (from - to) * (m / d);
            EXPECT_NEAR(s->lastStamps.front().x, first.x, 1e-3f);
            EXPECT_NEAR(s->lastStamps.front().y, first.y, 1e-3f);
            for (size_t k = 1; k < s->lastStamps.size(); ++k) {
                const Vec2 step = s->lastStamps[k] - s->lastStamps[k - 1];
                EXPECT_NEAR(std::hypot(step.x, step.y), 1.0f, 1e-3f) << k;
            }
        }
        frames(1);
        up(c.to);
        frames(1);
    }
    // The long stroke left paint all along its line.
    const stage::Image canvas = canvasImage();
    for (float t = 0; t <= 1.0f; t += 0.125f)
        EXPECT_GT(alphaAt(canvas, Vec2{100, 300} + Vec2{200, 120} * t), 100) << t;
}

TEST_F(StudioPaint, TheEraserTakesPaintFromTheCanvasOnly) {
    openStudio(true, Snapshot::Picture);
    if (HasFatalFailure() || IsSkipped()) return;
    Design* s = studio();
    placeSticker(1, 0);
    ZavImage* sticker = s->stickerWithTag(Design::kFirstStickerTag);
    ASSERT_NE(sticker, nullptr);
    const Vec2 onSticker = sticker->getPosition();
    const Vec2 onBackground{250, 330};
    const stage::Image clean = shotImage("clean");

    // Red across the background, then the eraser over all of it: the canvas is empty again and the screen
    // shows the background as it was; the sticker stays as it was all along.
    choosePaint(3);
    stroke({200, 330}, {300, 330}, 10);
    const stage::Image paintedCanvas = canvasImage();
    EXPECT_GT(alphaAt(paintedCanvas, onBackground), 200);
    const stage::Image painted = shotImage("painted");
    const uint8_t* red = shotPixel(painted, onBackground);
    EXPECT_GT(red[0], 150);
    choosePaint(1);
    stroke({195, 330}, {305, 330}, 11);
    const stage::Image afterCanvas = canvasImage();
    // Where the eraser is opaque nothing is left; only a faint rim where both brushes were nearly clear.
    for (float x = 200; x <= 300; x += 5) {
        for (float y = 322; y <= 338; y += 4) EXPECT_EQ(alphaAt(afterCanvas, {x, y}), 0) << x << "," << y;
    }
    EXPECT_EQ(paintedPixels(afterCanvas), 0u);
    EXPECT_GT(paintedPixels(paintedCanvas), 1000u);
    const stage::Image erased = shotImage("erased");
    for (const Vec2 p : {onBackground, onSticker}) {
        const uint8_t* before = shotPixel(clean, p);
        const uint8_t* after = shotPixel(erased, p);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(after[ch], before[ch], 2) << p.x << "," << p.y << " ch " << ch;
    }
    // The eraser over the sticker: the sticker is not touched (the touch moves it instead; see the sticker
    // tests), and a stroke next to it erases nothing of it.
    stroke(onSticker + Vec2{60, 0}, onSticker + Vec2{60, -40}, 4);
    const stage::Image last = shotImage("sticker");
    const uint8_t* stickerAfter = shotPixel(last, onSticker);
    const uint8_t* stickerBefore = shotPixel(clean, onSticker);
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(stickerAfter[ch], stickerBefore[ch], 2) << ch;
}

class StudioHue : public gametest::GameTest {};

TEST_F(StudioHue, TheMulticolourCycleTakes1530StepsThroughSixPhases) {
    // The cycle on its own: a bare studio object is enough.
    struct Mark {
        int steps;
        stage::Color3B colour;
        int phase;
    };
    const Mark marks[] = {
        {0, {255, 0, 0}, 1},    {1, {255, 0, 1}, 1},     {254, {255, 0, 254}, 1}, {255, {255, 0, 255}, 2},
        {510, {0, 0, 255}, 3},  {765, {0, 255, 255}, 4}, {1020, {0, 255, 0}, 5},  {1275, {255, 255, 0}, 6},
        {1529, {255, 1, 0}, 6}, {1530, {255, 0, 0}, 1},  {1531, {255, 0, 1}, 1},
    };
    Design* d = Design::create();
    ASSERT_NE(d, nullptr);
    d->retain();
    int done = 0;
    for (const Mark& m : marks) {
        for (; done < m.steps; ++done) d->Change_Color_Scheduler();
        EXPECT_EQ(d->hueColour, m.colour) << m.steps;
        EXPECT_EQ(d->huePhase, m.phase) << m.steps;
        EXPECT_EQ(d->brush->getColor(), m.colour) << m.steps;
    }
    d->release();
}

TEST_F(StudioPaint, MulticolourStepsOncePerStampKeepsTheBrushAndResumes) {
    openStudio();
    if (HasFatalFailure() || IsSkipped()) return;
    Design* s = studio();
    tapTab(2);
    frames(2);
    tapItem(s->brushStrip, 3);
    stage::Texture2D* brushPicture = s->brush->getTexture();
    choosePaint(2);
    EXPECT_EQ(s->multicolorOn, 1);
    EXPECT_EQ(s->brush->getTexture(), brushPicture);
    ASSERT_EQ(s->hueColour, (stage::Color3B{255, 0, 0}));

    const int before = s->stampCount;
    stroke({60, 300}, {260, 300}, 20);
    const int stamps = s->stampCount - before;
    EXPECT_GE(stamps, 200);
    // Blue rises first: one step a stamp.
    EXPECT_EQ(s->hueColour, (stage::Color3B{255, 0, static_cast<uint8_t>(stamps)}));
    EXPECT_EQ(s->brush->getColor(), s->hueColour);

    // A pencil stops the cycle; multicolour again carries on where it stopped.
    choosePaint(11);  // pencil 9, black
    stroke({60, 350}, {100, 350}, 4);
    EXPECT_EQ(s->hueColour, (stage::Color3B{255, 0, static_cast<uint8_t>(stamps)}));
    EXPECT_EQ(s->brush->getColor(), (stage::Color3B{0, 0, 0}));
    choosePaint(2);
    tap({200, 380});
    EXPECT_EQ(s->hueColour, (stage::Color3B{255, 0, static_cast<uint8_t>(stamps + 1)}));
    EXPECT_EQ(s->brush->getTexture(), brushPicture);
}

TEST_F(StudioPaint, TheCanvasComesBackAfterALostSurface) {
    openStudio();
    if (HasFatalFailure() || IsSkipped()) return;
    choosePaint(13);
    stroke({60, 250}, {260, 380}, 12);
    stroke({80, 400}, {250, 260}, 12);
    const stage::Image before = canvasImage();
    ASSERT_GT(paintedPixels(before), 5000u);
    const stage::Image shownBefore = shotImage("before-loss");

    // Beside the canvas, a render texture that does not keep its contents comes back transparent.
    stage::RefPtr<stage::RenderTexture> scratch(stage::RenderTexture::create(32, 32));
    scratch->clear({1, 0, 0, 1});

    ASSERT_TRUE(runner_->runScript("background\nsurface-lost\nforeground\nframes 2\n")) << runner_->error();
    const stage::Image after = canvasImage();
    ASSERT_EQ(after.data().size(), before.data().size());
    EXPECT_TRUE(after.data() == before.data());
    EXPECT_TRUE(
        golden::matchesGolden(shotImage("after-loss"), "studio_painted_plain", kTolerance, kMaxBadPixels));
    EXPECT_TRUE(golden::matchesGolden(shownBefore, "studio_painted_plain", kTolerance, kMaxBadPixels));
    stage::Image lost;
    ASSERT_TRUE(scratch->makeImage(lost));
    EXPECT_EQ(paintedPixels(lost), 0u);

    // Painting goes on on the restored canvas, and a second loss keeps both.
    stroke({60, 120 + 200}, {260, 320}, 10);
    const stage::Image more = canvasImage();
    ASSERT_TRUE(runner_->runScript("background\nsurface-lost\nsurface-lost\nforeground\nframes 1\n"))
        << runner_->error();
    EXPECT_TRUE(canvasImage().data() == more.data());

    // A script that loses the surface without going to the background first keeps the painting too.
    stroke({60, 200}, {260, 200}, 10);
    const stage::Image third = canvasImage();
    ASSERT_TRUE(runner_->runScript("surface-lost\nframes 1\n")) << runner_->error();
    EXPECT_TRUE(canvasImage().data() == third.data());
}

TEST_F(StudioPaint, GoldenOfAPaintedCanvasWithStickers) {
    openStudio(true, Snapshot::None);
    if (HasFatalFailure() || IsSkipped()) return;
    Design* s = studio();
    choosePaint(3);  // red
    stroke({50, 380}, {270, 300}, 16);
    tapTab(2);
    frames(2);
    tapItem(s->brushStrip, 5);
    choosePaint(13);  // blue
    stroke({60, 260}, {250, 420}, 16);
    choosePaint(2);  // multicolour
    stroke({40, 330}, {280, 330}, 24);
    placeSticker(1, 2);
    ZavImage* first = s->stickerWithTag(Design::kFirstStickerTag);
    ASSERT_NE(first, nullptr);
    // Drag the first sticker up and to the left (it faces left), then place one of the second set.
    const Vec2 at = first->getPosition();
    down(at);
    frames(1);
    slide(at, {90, 380});
    up({90, 380});
    frames(1);
    placeSticker(2, 4);
    tapTab(1);
    wait(0.3);
    EXPECT_TRUE(
        golden::matchesGolden(shotImage("studio_painted"), "studio_painted", kTolerance, kMaxBadPixels));
}

}  // namespace
