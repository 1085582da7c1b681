// Scene transitions: the kind table, running every kind to its end, and the tiles fade half-way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Golden.h"
#include "stage/actions/grid/TileFade.h"
#include "stage/actions/transitions/Transitions.h"
#include "stage/core/Director.h"
#include "stage/nodes/LayerColor.h"
#include "stage/nodes/Scene.h"

namespace stage {
namespace {

// No reference is added here, so a test that still reads a scene after it has left the stage holds
// it in a RefPtr.
Scene* colourScene(Color4B c) {
    Scene* s = Scene::create();
    s->addChild(LayerColor::create(c));
    return s;
}

// The director is one shared object, so it is reset on both sides of a test: before, against
// leftovers, and after, so that none are passed on.
class TransitionRun : public ::testing::Test {
protected:
    void SetUp() override { Director::resetForTests(); }
    void TearDown() override { Director::resetForTests(); }
};

TEST_F(TransitionRun, KindTable) {
    RefPtr<Scene> in(Scene::create());
    // The loop runs two past both ends, so kinds -2, -1, kTransitionKindCount and
    // kTransitionKindCount + 1 have to give null.
    for (int kind = -2; kind < kTransitionKindCount + 2; ++kind) {
        RefPtr<TransitionScene> t(createTransition(kind, 0.5f, in.get()));
        // Kind 15 lies inside the range yet builds nothing, which is why the run over the kinds
        // below skips it.
        const bool built = kind >= 0 && kind < kTransitionKindCount && kind != 15;
        EXPECT_EQ(static_cast<bool>(t), built) << "kind " << kind;
        if (t) {
            EXPECT_EQ(t->getInScene(), in.get()) << "kind " << kind;
            EXPECT_FLOAT_EQ(t->getDuration(), 0.5f) << "kind " << kind;
        }
    }
    EXPECT_EQ(createTransition(2, 0.5f, nullptr), nullptr);
}

// Every kind, from the first frame to the last: the incoming scene ends up running in its plain state
// and the outgoing one is gone from the stage.
TEST_F(TransitionRun, EveryKindRunsToItsEndAndLeavesTheSceneUntouched) {
    Director* d = Director::getInstance();
    for (int kind = 0; kind < kTransitionKindCount; ++kind) {
        if (kind == 15) continue;
        Director::resetForTests();
        RefPtr<Scene> out(colourScene({255, 0, 0, 255}));
        d->runWithScene(out.get());
        d->mainLoopStep();
        RefPtr<Scene> in(colourScene({0, 0, 255, 255}));
        d->replaceScene(createTransition(kind, 0.5f, in.get()));
        // This step takes the transition up and is not counted, so the count below starts at 0
        // with the transition already running.
        d->mainLoopStep();
        ASSERT_TRUE(d->isInTransition()) << "kind " << kind;
        int frames = 0;
        // The cap of 100 turns a transition that does not end into a failed count instead of a
        // hang.
        while (d->isInTransition() && frames < 100) {
            d->mainLoopStep();
            ++frames;
        }
        EXPECT_EQ(frames, 30) << "kind " << kind << " lasts 0.5 s";
        EXPECT_EQ(d->getRunningScene(), in.get()) << "kind " << kind;
        EXPECT_EQ(in->getPosition(), (Vec2{0, 0})) << "kind " << kind;
        EXPECT_FLOAT_EQ(in->getScaleX(), 1) << "kind " << kind;
        EXPECT_FLOAT_EQ(in->getScaleY(), 1) << "kind " << kind;
        EXPECT_FLOAT_EQ(in->getRotation(), 0) << "kind " << kind;
        EXPECT_TRUE(in->isVisible()) << "kind " << kind;
        EXPECT_EQ(in->getGrid(), nullptr) << "kind " << kind;
        EXPECT_EQ(out->getGrid(), nullptr) << "kind " << kind;
        EXPECT_FALSE(out->isRunning()) << "kind " << kind;
    }
}

// The frame count is the duration times 60: 0.1 s gives 6 and 3 s gives 180. A duration of 0 still
// takes one frame, so that transition too ends by a step.
TEST_F(TransitionRun, TilesFadeLastsAnyDuration) {
    Director* d = Director::getInstance();
    struct Case { float duration; int frames; };
    const Case cases[] = {{0, 1}, {0.1f, 6}, {0.5f, 30}, {3, 180}};
    for (const Case& c : cases) {
        Director::resetForTests();
        d->runWithScene(colourScene({255, 0, 0, 255}));
        d->mainLoopStep();
        Scene* in = colourScene({0, 0, 255, 255});
        d->replaceScene(createTransition(2, c.duration, in));
        d->mainLoopStep();
        int frames = 0;
        while (d->isInTransition() && frames < 1000) {
            d->mainLoopStep();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << c.duration << " s";
        EXPECT_EQ(d->getRunningScene(), in) << c.duration << " s";
    }
}

// tileFadeRemaining() gives 1 for a whole tile and 0 for one that is gone. Column 0, row 0 is the
// bottom left, so in this grid of 12 by 16 the top right is tile 11, 15.
TEST(TileFadeTest, TheWaveRunsFromTheTopRightToTheBottomLeft) {
    const GridSize g{12, 16};
    const auto d = TileFadeDirection::TowardsBottomLeft;
    for (int i = 0; i < g.columns; ++i)
        for (int j = 0; j < g.rows; ++j) {
            EXPECT_FLOAT_EQ(tileFadeRemaining(d, g, i, j, 0), 1) << "all whole at the start";
            EXPECT_FLOAT_EQ(tileFadeRemaining(d, g, i, j, 1), 0) << "all gone at the end";
        }
    EXPECT_LT(tileFadeRemaining(d, g, 11, 15, 0.2f), tileFadeRemaining(d, g, 0, 0, 0.2f)) << "top right goes first";
    EXPECT_FLOAT_EQ(tileFadeRemaining(d, g, 0, 0, 0.5f), 1) << "bottom left still whole half-way";
    EXPECT_FLOAT_EQ(tileFadeRemaining(d, g, 11, 15, 0.5f), 0) << "top right gone half-way";
    struct Case { TileFadeDirection dir; int firstI, firstJ, lastI, lastJ; };
    const Case cases[] = {
        {TileFadeDirection::TowardsTopRight, 0, 0, 11, 15},
        {TileFadeDirection::Up, 5, 0, 5, 15},
        {TileFadeDirection::Down, 5, 15, 5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_LT(tileFadeRemaining(c.dir, g, c.firstI, c.firstJ, 0.3f), tileFadeRemaining(c.dir, g, c.lastI, c.lastJ, 0.3f))
            << static_cast<int>(c.dir);
    }
}

// The base set-up comes first because it may skip the test or fail; the director is then left
// alone and no renderer is asked for.
class TransitionGolden : public test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Director::resetForTests();
        useFrame(160, 240);
        Director::getInstance()->setFrameSize(160, 240);
        Director::getInstance()->setRenderer(&renderer());
    }
    void TearDown() override { Director::resetForTests(); }
};

TEST_F(TransitionGolden, TilesFadeHalfWay) {
    Director* d = Director::getInstance();
    Scene* out = colourScene({255, 160, 0, 255});
    // 160 by 480 units cover the left half, so the scene is 320 units wide and the 160 pixel frame
    // shows it at half size.
    out->addChild(LayerColor::create({120, 0, 160, 255}, 160, 480));   // left half purple
    d->runWithScene(out);
    d->mainLoopStep();
    d->replaceScene(createTransition(2, 0.5f, colourScene({0, 120, 255, 255})));
    d->mainLoopStep();
    // The step above took the transition up, so 15 more of its 30 frames reach the middle.
    for (int i = 0; i < 15; ++i) d->mainLoopStep();
    ASSERT_TRUE(d->isInTransition());
    Image shown = frame();
    // Half-way the top-right corner shows the incoming scene and the bottom-left the outgoing one.
    const uint8_t* topRight = shown.pixel(155, 4);
    const uint8_t* bottomLeft = shown.pixel(4, 235);
    // Blue 255 marks the incoming scene, as the outgoing orange has blue 0. Red 120 in the other
    // corner is the purple half, where the incoming scene has red 0.
    EXPECT_NEAR(topRight[2], 255, 3);
    EXPECT_NEAR(bottomLeft[0], 120, 3);
    EXPECT_TRUE(test::matchesGolden(shown, "transition_tiles_fade_half", 3, 16));
}

}  // namespace
}  // namespace stage
