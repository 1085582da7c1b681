// The treatment frame as the phase-1 scene has it: menu states and which item works when, the sound item,
// a drag hiding the menu, the flight back into the box, taking a finished tool, the sixth celebration and
// the back key. Everything goes through the runner's finger path on the virtual clock.
#include "test_phase1_support.h"

#include "game/toolkit/ZavDesign.h"
#include "stage/actions/ActionManager.h"
#include "stage/nodes/ParticleSystem.h"

namespace {

using phase1test::Phase1Test;
using stage::Vec2;

class TreatmentFrameTest : public Phase1Test {
  protected:
    void SetUp() override { startScene(1); }
    Vec2 at(const ZavImage* item) { return scene()->scenePoint(item); }
    Vec2 toggle() { return at(scene()->menuToggle); }
    // Some point on the face where no dust lies in the soap's way is not needed: any point off the box.
    static Vec2 offTheFace() { return zav::designPoint(150, 400); }
};

TEST_F(TreatmentFrameTest, MenuOpensAndClosesInSixTenthsAndIgnoresTapsWhileMoving) {
    HelloWorld* s = scene();
    EXPECT_EQ(s->menuState, 0);
    tap(toggle());
    EXPECT_EQ(s->menuState, 2);
    // Home while opening: nothing, not even after its move has ended.
    tap(at(s->menuItems[0]));
    tap(toggle());
    EXPECT_EQ(s->menuState, 2);
    wait(0.6);
    EXPECT_EQ(s->menuState, 1);
    EXPECT_EQ(runningLayer(), "HelloWorld");
    // Opened: the items stand at their open points at full size.
    EXPECT_NEAR(at(s->menuItems[0]).x, zav::designX(500), 0.5f);
    EXPECT_NEAR(at(s->menuItems[1]).x, zav::designX(370), 0.5f);
    EXPECT_NEAR(at(s->menuItems[3]).y, zav::designY(300), 0.5f);
    EXPECT_NEAR(at(s->menuItems[5]).y, zav::designY(190), 0.5f);
    EXPECT_NEAR(s->menuItems[0]->getScale(), zav::designScale(1), 1e-3f);

    tap(toggle());
    EXPECT_EQ(s->menuState, -2);
    tap(toggle());
    EXPECT_EQ(s->menuState, -2);
    wait(0.6);
    EXPECT_EQ(s->menuState, 0);
    EXPECT_NEAR(at(s->menuItems[0]).x, zav::designX(650), 0.5f);
    EXPECT_NEAR(s->menuItems[0]->getScale(), zav::designScale(0.4f), 1e-3f);
    // The next item folds back to its closed place, still full size.
    EXPECT_NEAR(at(s->menuItems[3]).y, zav::designY(190), 0.5f);
    EXPECT_NEAR(s->menuItems[3]->getScale(), zav::designScale(1), 1e-3f);
}

// Which item leads where, and in which menu state it works.
struct NavCase {
    int slot;
    bool openFirst;
    const char* expected;  // layer class after the fade; "HelloWorld" for a tap that does nothing
};

void PrintTo(const NavCase& c, std::ostream* os) {
    *os << "slot " << c.slot << (c.openFirst ? " of the open menu" : " of the closed menu") << " to "
        << c.expected;
}

class MenuNavigation : public TreatmentFrameTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(MenuNavigation, LeadsToItsSceneOnlyInTheStatesItWorksIn) {
    const NavCase c = GetParam();
    HelloWorld* s = scene();
    if (c.openFirst) {
        tap(toggle());
        wait(0.7);
        ASSERT_EQ(s->menuState, 1);
    }
    const size_t mark = effectMark();
    tap(at(s->menuItems[c.slot]));
    const bool leaves = std::string(c.expected) != "HelloWorld";
    // Home folded under the toggle: the toggle takes the tap (and clicks), so only a leaving tap is checked.
    if (leaves) {
        EXPECT_EQ(started("Fezzy_Button.m4a", mark), 1);
    }
    wait(0.7);
    EXPECT_EQ(runningLayer(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Slots, MenuNavigation,
                         ::testing::Values(NavCase{0, true, "MainView"}, NavCase{1, true, "SelectView"},
                                           NavCase{3, true, "BandageView"}, NavCase{3, false, "BandageView"},
                                           NavCase{0, false, "HelloWorld"}));

TEST_F(TreatmentFrameTest, NextWorksWhileTheMenuIsOpening) {
    tap(toggle());
    ASSERT_EQ(scene()->menuState, 2);
    tap(at(scene()->menuItems[3]));
    wait(0.7);
    EXPECT_NE(runningLayer(), "HelloWorld");
}

TEST_F(TreatmentFrameTest, SoundItemMutesAndUnmutesOnlyWhileOpen) {
    HelloWorld* s = scene();
    ASSERT_EQ(all_sound, 1);
    ZavImage* sound = s->menuItems[5];
    // Folded under the toggle: the toggle takes the tap.
    tap(toggle());
    wait(0.7);
    tap(at(sound));
    EXPECT_EQ(all_sound, 0);
    EXPECT_FLOAT_EQ(stage::Audio::instance().recording()->effectsVolume(), 0.0f);
    EXPECT_FLOAT_EQ(stage::Audio::instance().recording()->musicVolume(), 0.0f);
    wait(0.5);
    tap(at(sound));
    EXPECT_EQ(all_sound, 1);
    EXPECT_FLOAT_EQ(stage::Audio::instance().recording()->effectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(stage::Audio::instance().recording()->musicVolume(), 0.3f);
}

TEST_F(TreatmentFrameTest, DraggingHidesTheMenuAndItsTapsAreIgnored) {
    HelloWorld* s = scene();
    take(0);
    slide(at(s->icons[0]), offTheFace());
    EXPECT_EQ(s->dragHidesMenu, 1);
    EXPECT_FALSE(s->menuToggle->isVisible());
    for (ZavImage* item : s->menuItems) EXPECT_FALSE(item->isVisible());
    // A second finger on the toggle and on next while the first drags: nothing happens.
    runner_->touch(stage::TouchPhase::Began, dx(toggle().x), dy(toggle().y), 1);
    frames(1);
    runner_->touch(stage::TouchPhase::Ended, dx(toggle().x), dy(toggle().y), 1);
    frames(1);
    EXPECT_EQ(s->menuState, 0);
    up(offTheFace());
    frames(1);
    EXPECT_EQ(s->dragHidesMenu, 0);
    EXPECT_TRUE(s->menuToggle->isVisible());
    for (ZavImage* item : s->menuItems) EXPECT_TRUE(item->isVisible());
    wait(0.7);
    EXPECT_EQ(runningLayer(), "HelloWorld");
}

// Released left of x 200 points the tool is back in 0.1 s, elsewhere in 0.3 s.
struct FlightCase {
    float x;  // window points
    float seconds;
};

void PrintTo(const FlightCase& c, std::ostream* os) {
    *os << "let go at x " << c.x << ", back in " << c.seconds << " s";
}

class ReturnFlight : public TreatmentFrameTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(ReturnFlight, TakesItsTimeThenTheIconComesBack) {
    const FlightCase c = GetParam();
    HelloWorld* s = scene();
    take(0);
    EXPECT_EQ(s->toolState, 1);
    const Vec2 release{c.x, 100};
    slide(at(s->icons[0]), release);
    up(release);
    EXPECT_EQ(s->toolState, 10);
    EXPECT_TRUE(s->returnSprite[0]->isVisible());
    EXPECT_LT(s->soap->getPosition().x, 0);  // parked off screen
    const int flightFrames = static_cast<int>(std::lround(c.seconds * 60));
    frames(flightFrames - 1);
    EXPECT_EQ(s->toolState, 10);
    frames(2);
    EXPECT_EQ(s->toolState, 0);
    EXPECT_FALSE(s->returnSprite[0]->isVisible());
    EXPECT_EQ(s->currentTool, 0);
    wait(1);
    EXPECT_NEAR(s->icons[0]->getScale(), zav::designScale(1), 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Releases, ReturnFlight,
                         ::testing::Values(FlightCase{150, 0.1f}, FlightCase{199, 0.1f},
                                           FlightCase{200, 0.3f}, FlightCase{290, 0.3f}));

TEST_F(TreatmentFrameTest, TakingAToolPlaysItsVoiceAndPulsesItsArrowUnlessItIsFinished) {
    HelloWorld* s = scene();
    size_t mark = effectMark();
    take(1);  // the ice pack
    wait(0.6);
    EXPECT_EQ(started("Tool Selection.m4a", mark), 1);
    EXPECT_EQ(started("apply the ice its birning.m4a", mark), 1);
    EXPECT_NEAR(s->indicatorArrow[1]->getScale(), zav::designScale(0.8f), 0.05f);
    wait(1.0);  // indicating_fun, 1 s after the take, folds it away again
    EXPECT_NEAR(s->indicatorArrow[1]->getScale(), 0, 1e-3f);
    up(at(s->icons[1]));
    wait(0.5);
    ASSERT_EQ(s->toolState, 0);

    s->star[1]->applyHidden(false);  // the ice pack's star, as its finishing step shows it
    mark = effectMark();
    take(1);
    wait(0.5);
    EXPECT_EQ(started("Tool Selection.m4a", mark), 1);
    EXPECT_EQ(started("apply the ice its birning.m4a", mark), 0);
    EXPECT_NEAR(s->indicatorArrow[1]->getScale(), 0, 1e-3f);
    EXPECT_EQ(s->toolState, 2);
}

TEST_F(TreatmentFrameTest, SixthCelebrationMakesNextPulseForEver) {
    HelloWorld* s = scene();
    ZavImage* next = s->menuItems[3];
    for (int i = 1; i <= 5; ++i) s->completion_particle();
    EXPECT_EQ(s->completedCount, 5);
    EXPECT_EQ(next->getNumberOfRunningActions(), 0u);
    s->completion_particle();
    EXPECT_EQ(s->completedCount, 7);
    ASSERT_EQ(next->getNumberOfRunningActions(), 1u);
    float low = 10, high = 0;
    for (int i = 0; i < 240; ++i) {
        frames(1);
        low = std::min(low, next->getScale());
        high = std::max(high, next->getScale());
    }
    EXPECT_NEAR(low, zav::designScale(0.9f), 0.01f);
    EXPECT_NEAR(high, zav::designScale(1), 0.01f);
    s->completion_particle();  // a later one leaves the pulse as it is
    EXPECT_EQ(s->completedCount, 8);
    EXPECT_EQ(next->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(started("Shoe Change.m4a"), 7);
}

TEST_F(TreatmentFrameTest, BackKeyGoesHomeAtOnceAndStopsALoopingToolSound) {
    HelloWorld* s = scene();
    take(0);
    slide(at(s->icons[0]), s->scenePoint(s->face));
    ASSERT_TRUE(playing("01 shope.m4a"));
    runner_->back();
    frames(1);
    EXPECT_EQ(runningLayer(), "MainView");
    EXPECT_FALSE(playing("01 shope.m4a"));
}

}  // namespace

namespace {

// A frame with five tools whose sixth celebration is the scene's own, as a later phase builds it.
class FiveToolScene : public TreatmentFrame {
  public:
    STAGE_CREATE_FUNC(FiveToolScene)
    static TreatmentTable fiveTools() {
        TreatmentTable t = HelloWorld::phaseTable();
        t.toolCount = 5;
        t.sixth = SixthCompletion::Celebrate;
        t.returnStart = {70, 885};
        t.burstAt = {400, 420};
        return t;
    }
    bool init() override {
        if (!MonsterScene::init()) return false;
        setTouchEnabled(true);
        buildRig();
        buildFrame();
        startResting();
        buildMenu();
        return true;
    }
    void sixthCelebration() override { ++celebrations; }
    void toolEnded() override {
        if (toolState >= 1 && toolState <= 5) button_start();
    }
    int celebrations = 0;

  protected:
    FiveToolScene() : TreatmentFrame(MonsterSceneConfig::phase2(), fiveTools()) {}
};

class FiveToolFrame : public Phase1Test {
  protected:
    void SetUp() override {
        startScene(3);
        if (HasFatalFailure()) return;
        stage::Scene* next = stage::Scene::create();
        frame = FiveToolScene::create();
        next->addChild(frame);
        stage::Director::getInstance()->replaceScene(next);
        frames(1);
        wait(3.5);
    }
    FiveToolScene* frame = nullptr;
};

TEST_F(FiveToolFrame, BoxHoldsItsToolsAndTheSixthCelebrationIsTheScenes) {
    for (int k = 0; k < 5; ++k) {
        ASSERT_NE(frame->icons[k], nullptr);
        EXPECT_TRUE(frame->icons[k]->isVisible());
        EXPECT_NEAR(frame->scenePoint(frame->icons[k]).y, zav::designY(770 - 120 * k), 1);
    }
    EXPECT_EQ(frame->icons[5], nullptr);
    EXPECT_EQ(frame->returnSprite[5], nullptr);
    EXPECT_NEAR(frame->returnSprite[0]->getPosition().x, zav::designX(70), 0.5f);
    // A take and a release still work with the fifth tool.
    const Vec2 icon = frame->scenePoint(frame->icons[4]);
    down(icon);
    frames(1);
    EXPECT_EQ(frame->toolState, 5);
    up(icon);
    wait(0.2);
    EXPECT_EQ(frame->toolState, 0);
    for (int i = 0; i < 6; ++i) frame->completion_particle();
    EXPECT_EQ(frame->celebrations, 1);
    EXPECT_EQ(frame->completedCount, 7);
    EXPECT_EQ(frame->menuItems[3]->getNumberOfRunningActions(), 0u);
    ASSERT_NE(frame->starBurst, nullptr);
    EXPECT_EQ(frame->starBurst->getPosition(), zav::designPoint(400, 420));
}

}  // namespace
