// Scene changes through ZavNavigation, and callbacks of replaced scenes.
#include "GameTestSupport.h"
#include "game/app/ZavNavigation.h"
#include "game/app/ZavTransition.h"
#include "game/toolkit/ZavSound.h"
#include "game/toolkit/ZavTimer.h"
#include "stage/actions/transitions/TransitionTiles.h"
#include "stage/audio/RecordingBackend.h"
#include "stage/core/TransitionScene.h"
#include "stage/nodes/Layer.h"

namespace {

// A scene layer whose set-up plays a sound and starts a timer, as the game's scenes do in init().
class ProbeLayer : public stage::Layer {
  public:
    STAGE_CREATE_FUNC(ProbeLayer)
    static stage::Scene* scene(ProbeLayer** out = nullptr) {
        // By the time this returns, the layer's init() has run, so its sound is recorded and its
        // timer set although the scene is not on screen. The optional out pointer lets a test read
        // firedCount later.
        stage::Scene* s = stage::Scene::create();
        ProbeLayer* l = ProbeLayer::create();
        s->addChild(l);
        if (out) *out = l;
        return s;
    }
    bool init() override {
        if (!stage::Layer::init()) return false;
        ZavSound::playEffect("probe.m4a");
        ZavTimer::ZavScheduleOnce(this, schedule_selector(ProbeLayer::fired), 0.2f);
        return true;
    }
    void fired(float) { ++firedCount; }
    int firedCount = 0;
};

// Each test starts with first already running, so one effect is on record and one 0.2 s timer is
// pending before the test's own steps.
class Navigation : public gametest::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        first = ProbeLayer::scene(&firstLayer);
        runScene(first);
    }
    stage::Scene* first = nullptr;
    ProbeLayer* firstLayer = nullptr;
};

TEST_F(Navigation, CodesOutsideTheTableChangeNothing) {
    for (int code : {34, -1, 1000}) {
        SCOPED_TRACE(code);
        // Marked again for each code, so a line logged for an earlier code cannot satisfy a later
        // one.
        const uint64_t mark = logMark();
        ZavNavigation::presentView(ProbeLayer::scene(), code, 0.5f);
        frames(2);
        EXPECT_EQ(director()->getRunningScene(), first);
        EXPECT_FALSE(director()->isInTransition());
        EXPECT_TRUE(loggedSince(mark, "unknown transition"));
    }
}

TEST_F(Navigation, TilesFadeRunsHalfASecondAfterTheIncomingSetUp) {
    ProbeLayer* nextLayer = nullptr;
    // This makes the second recorded effect; the first came from the scene started in SetUp.
    stage::Scene* next = ProbeLayer::scene(&nextLayer);
    // The incoming scene's set-up is done before the transition even exists.
    ASSERT_EQ(stage::Audio::instance().recording()->effects().size(), 2u);

    ZavNavigation::presentView(next, TilesFadeToBottomLeft, 0.5f);
    frames(1);
    ASSERT_TRUE(director()->isInTransition());
    // While the change lasts, the running scene is the transition itself, and the incoming scene
    // is reached through getInScene().
    auto* t = dynamic_cast<stage::TransitionScene*>(director()->getRunningScene());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getInScene(), next);
    EXPECT_FLOAT_EQ(t->getDuration(), 0.5f);
    auto* tiles = dynamic_cast<stage::TransitionTilesFade*>(t);
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->getDirection(), stage::TileFadeDirection::TowardsBottomLeft);

    // At 60 frames a second, this and the frame above make 29 frames, about 0.48 s; the three that
    // follow reach 32, about 0.53 s, past the 0.5 s duration.
    frames(28);  // just under half a second in
    EXPECT_TRUE(director()->isInTransition());
    frames(3);
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(director()->getRunningScene(), next);
    // The incoming scene's timer ran during the fade; the outgoing one's never fired after it left.
    EXPECT_EQ(nextLayer->firedCount, 1);
}

TEST_F(Navigation, EveryCodeEndsOnTheIncomingScene) {
    for (int code = kZavTransitionFirst; code <= kZavTransitionLast; ++code) {
        SCOPED_TRACE(code);
        const uint64_t mark = logMark();
        stage::Scene* next = ProbeLayer::scene();
        ZavNavigation::presentView(next, code, 0.25f);
        frames(1);
        if (code == ProgressBase) {
            // No look of its own: replaced at once, with a log line.
            EXPECT_FALSE(director()->isInTransition());
            EXPECT_TRUE(loggedSince(mark, "transition 15 not available"));
        } else {
            EXPECT_TRUE(director()->isInTransition());
        }
        // 0.25 s is 15 frames, so 21 in all end every transition before the next code starts from
        // this scene.
        frames(20);
        EXPECT_FALSE(director()->isInTransition());
        EXPECT_EQ(director()->getRunningScene(), next);
    }
}

TEST_F(Navigation, PlainPresentReplacesAtOnce) {
    stage::Scene* next = ProbeLayer::scene();
    ZavNavigation::presentView(next);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), next);
    EXPECT_FALSE(director()->isInTransition());
}

TEST_F(Navigation, OneShotOfAReplacedSceneNeverRuns) {
    // Keeps the layer alive after its scene is replaced, so firedCount can still be read; the
    // release at the end balances it.
    firstLayer->retain();
    frames(3);  // 0.05 s of the 0.2 s delay
    ZavNavigation::presentView(ProbeLayer::scene());
    // Half a second, well past the 0.15 s left on the timer, so a callback that survived the
    // change would show.
    frames(30);
    EXPECT_EQ(firstLayer->firedCount, 0);
    firstLayer->release();
}

TEST_F(Navigation, PushAndPopKeepTheSuspendedScene) {
    stage::Scene* pushed = ProbeLayer::scene();
    ZavNavigation::pushView(pushed);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), pushed);
    ZavNavigation::popView();
    frames(1);
    // The same pointer must come back, which shows that first was kept and not rebuilt.
    EXPECT_EQ(director()->getRunningScene(), first);
}

TEST_F(Navigation, NullScenesAreRefused) {
    const uint64_t mark = logMark();
    ZavNavigation::presentView(nullptr);
    ZavNavigation::presentView(nullptr, TilesFadeToBottomLeft, 0.5f);
    ZavNavigation::pushView(nullptr);
    // Gives a scene change that was queued by mistake a frame to take effect before the running
    // scene is checked.
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_TRUE(loggedSince(mark, "ZavNavigation: null scene"));
}

}  // namespace
