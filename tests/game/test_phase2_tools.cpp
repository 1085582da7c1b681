// The phase-2 scene BandageView played through the runner's finger path on the virtual clock: what it builds
// per monster, each tool's flow (for monsters 1 and 4), the attached tools blocking the box, the mask's x
// limit, the transfusion's bar, the cotton's move count, the band-aid chooser, a finished tool reused, and
// the sounds that must stop with their tool, the menu and the back key.
#include "test_phase2_support.h"

#include "stage/actions/ActionManager.h"
#include "stage/actions/ActionProgress.h"
#include "stage/core/Scheduler.h"
#include "stage/render/Texture2D.h"

namespace {

using phase2test::Phase2Test;
using stage::Vec2;

constexpr float kNear = 0.5f;  // window points

void expectNear(const Vec2& got, const Vec2& want) {
    EXPECT_NEAR(got.x, want.x, kNear);
    EXPECT_NEAR(got.y, want.y, kNear);
}

void expectAt(const Vec2& got, float designX, float designY) {
    EXPECT_NEAR(got.x, zav::designX(designX), kNear);
    EXPECT_NEAR(got.y, zav::designY(designY), kNear);
}

// --- Assembly per monster
// -----------------------------------------------------------------------------------

struct LayoutCase {
    int monster;
    Vec2 injury;  // design, on faceLayer
    Vec2 drop0, drop1;
    float maskArrowY;
    Vec2 faceMask;
    Vec2 checkArrow0;
    Vec2 particle0;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << "monster " << c.monster;
}

class Phase2Layout : public Phase2Test, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Phase2Layout, WoundMaskAndArrowsSitWhereTheMonsterNeedsThem) {
    const LayoutCase c = GetParam();
    startBandage(c.monster);
    if (HasFatalFailure()) return;
    BandageView* s = bandage();
    expectAt(s->injury->getPosition(), c.injury.x, c.injury.y);
    expectAt(s->bandageOnInjury->getPosition(), c.injury.x, c.injury.y);
    EXPECT_FALSE(s->bandageOnInjury->isVisible());
    EXPECT_FLOAT_EQ(s->bandageOnInjury->getRotation(), 40);
    expectAt(s->bloodDrops[0]->getPosition(), c.drop0.x, c.drop0.y);
    expectAt(s->bloodDrops[1]->getPosition(), c.drop1.x, c.drop1.y);
    expectAt(s->indicatorArrow[0]->getPosition(), 591, c.maskArrowY);
    expectAt(s->indicatorArrow[4]->getPosition(), c.injury.x - 50, c.injury.y);
    EXPECT_FLOAT_EQ(s->indicatorArrow[1]->getRotation(), -90);
    EXPECT_FLOAT_EQ(s->indicatorArrow[4]->getRotation(), -90);
    EXPECT_FLOAT_EQ(s->indicatorArrow[2]->getRotation(), 90);
    expectAt(s->faceMask->getPosition(), c.faceMask.x, c.faceMask.y);
    // The check arrow bobs up to design 10 above its place.
    EXPECT_NEAR(s->checkArrows[0]->getPosition().x, zav::designX(c.checkArrow0.x), kNear);
    EXPECT_GE(s->checkArrows[0]->getPosition().y, zav::designY(c.checkArrow0.y) - kNear);
    EXPECT_LE(s->checkArrows[0]->getPosition().y, zav::designY(c.checkArrow0.y + 10) + kNear);
    ASSERT_NE(s->maskParticles[0], nullptr);
    expectAt(s->maskParticles[0]->getPosition(), c.particle0.x, c.particle0.y);
    EXPECT_LT(s->maskParticles[0]->getLife(), 0);
    // Five tools in a box of six stars; the hand, the sixth star and the sixth arrow never show.
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(s->icons[k]->isVisible());
    EXPECT_EQ(s->icons[5], nullptr);
    EXPECT_FALSE(s->hand->isVisible());
    EXPECT_FALSE(s->star[5]->isVisible());
    EXPECT_EQ(s->indicatorArrow[5]->getScale(), 0);
    EXPECT_EQ(s->toolState, 0);
    EXPECT_NEAR(s->bloodLevelBar->getPercentage(), 100, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Monsters, Phase2Layout,
    ::testing::Values(
        LayoutCase{1, {403, 440}, {420, 418}, {385, 453}, 508, {504, 500}, {560, 548}, {419, 408}},
        LayoutCase{2, {403, 440}, {420, 418}, {385, 453}, 508, {524, 500}, {560, 548}, {419, 408}},
        LayoutCase{3, {403, 440}, {420, 418}, {385, 453}, 460, {524, 470}, {540, 448}, {439, 370}},
        LayoutCase{4, {383, 420}, {400, 398}, {365, 433}, 408, {495, 470}, {540, 448}, {419, 408}}),
    [](const auto& p) { return "monster" + std::to_string(p.param.monster); });

// --- Tool flows, for monsters 1 and 4 ----------------------------------------------------------------------

class Phase2Tools : public Phase2Test, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override { startBandage(GetParam()); }
};

TEST_P(Phase2Tools, MaskGoesOnAtTheFingerBlocksTheBoxAndComesOffWithItsStar) {
    BandageView* s = bandage();
    size_t mark = effectMark();
    takeTool(0);
    EXPECT_EQ(started("time for oxygen.m4a", mark), 1);
    slide(icon(0), faceCentre());
    ASSERT_EQ(s->maskOn, 1);
    EXPECT_EQ(s->toolState, 1);
    EXPECT_TRUE(s->faceMask->isVisible());
    EXPECT_FALSE(s->mask->isVisible());
    EXPECT_EQ(s->normalAllowed, 0);
    EXPECT_GT(s->maskParticles[0]->getLife(), 0);
    EXPECT_EQ(started("13 mask.m4a", mark), 1);
    up(faceCentre());
    wait(1);
    EXPECT_EQ(s->maskOn, 1);  // the lift leaves it on
    EXPECT_NEAR(s->checkArrows[0]->getScale(), zav::designScale(0.8f), 0.05f);
    // Every icon is ignored while the mask is on.
    for (int k = 1; k < 5; ++k) {
        tap(icon(k));
        EXPECT_EQ(s->toolState, 1);
    }
    // A tap off the face does nothing either; one on the face takes the mask off.
    tap(zav::designPoint(700, 950));
    EXPECT_EQ(s->maskOn, 1);
    tap(faceCentre());
    EXPECT_EQ(s->maskOn, 0);
    EXPECT_EQ(s->toolState, 10);
    EXPECT_FALSE(s->faceMask->isVisible());
    EXPECT_LT(s->maskParticles[0]->getLife(), 0);
    EXPECT_EQ(s->normalAllowed, 1);
    wait(0.4);
    EXPECT_EQ(s->toolState, 0);
    EXPECT_TRUE(s->star[0]->isVisible());
    EXPECT_EQ(s->completedCount, 1);
}

TEST_P(Phase2Tools, BottleHangsEmptiesInFiveSecondsAndComesBackFull) {
    BandageView* s = bandage();
    takeTool(1);
    const Vec2 hook = s->bottleHook->getPosition();
    slide(icon(1), hook);
    ASSERT_EQ(s->toolState, 50);
    EXPECT_TRUE(s->bottleHandle->isVisible());
    expectAt(s->bottleLayer->getPosition(), 644, 713);
    EXPECT_EQ(started("14 bottle.m4a"), 1);
    up(hook);
    // Icons do nothing during the transfusion.
    tap(icon(4));
    EXPECT_EQ(s->toolState, 50);
    wait(2.5);
    EXPECT_NEAR(s->bloodLevelBar->getPercentage(), 50, 5);
    waitUntil([&] { return s->toolState != 50; }, 200);
    EXPECT_EQ(s->toolState, 10);
    // The same frame the emptying ended: the bar is full again, the bottle gone from the hook.
    EXPECT_NEAR(s->bloodLevelBar->getPercentage(), 100, 1e-3f);
    EXPECT_FALSE(s->bottleLayer->isVisible());
    EXPECT_EQ(s->bottleLayer->getZOrder(), 6);
    frames(1);
    EXPECT_NEAR(s->bloodLevelBar->getPercentage(), 100, 1e-3f);
    wait(0.5);
    EXPECT_TRUE(s->star[1]->isVisible());
    EXPECT_EQ(s->toolState, 0);
    // Taken again, the bottle shows full.
    takeTool(1);
    move(zav::designPoint(500, 600));
    frames(1);
    EXPECT_TRUE(s->bottleLayer->isVisible());
    EXPECT_NEAR(s->bloodLevelBar->getPercentage(), 100, 1e-3f);
}

TEST_P(Phase2Tools, ElectrodeBeatsOnTheChestWithTheMonitorUntilTappedOff) {
    BandageView* s = bandage();
    size_t mark = effectMark();
    takeTool(2);
    EXPECT_EQ(started("check my heartbeat ecg moniter.m4a", mark), 1);
    const Vec2 p = electrodeFingerFor(chest());
    slide(icon(2), p);
    ASSERT_EQ(s->ecgOn, 1);
    expectAt(s->electrode->getPosition(), s->character == 1 ? 530 : 515, 320);
    EXPECT_TRUE(playing("15 ECG monitor.m4a"));
    up(p);
    wait(0.6);
    EXPECT_NEAR(s->ecgMonitor->getScale(), zav::designScale(0.5f), 0.02f);
    EXPECT_EQ(s->ecgMonitor->getNumberOfRunningActions(), 1u);  // the trace, for ever
    // The heartbeat: after its pause the pad shrinks to 0.97 and back.
    float low = 10;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        low = std::min(low, s->electrode->getScale());
    }
    EXPECT_NEAR(low, zav::designScale(0.97f), 0.005f);
    tap(icon(0));
    EXPECT_EQ(s->toolState, 3);  // the box waits for the electrode to come off
    mark = effectMark();
    tap(centre(s->electrode->boundingBox()));
    EXPECT_EQ(s->ecgOn, 0);
    EXPECT_FALSE(playing("15 ECG monitor.m4a"));
    EXPECT_EQ(started("hhhmmmm better.m4a", mark), 1);
    wait(0.6);
    EXPECT_NEAR(s->ecgMonitor->getScale(), 0, 0.01f);
    EXPECT_TRUE(s->star[2]->isVisible());
    EXPECT_EQ(s->toolState, 0);
}

TEST_P(Phase2Tools, ShockMachineAttachesOnlyWhileTheMonsterRestsAndFlinchesTwice) {
    BandageView* s = bandage();
    waitUntil([&] { return s->normalAllowed == 1; });
    takeTool(3);
    slide(icon(3), chest());
    // The pick made the monster look up: over the chest it only follows until the face rests again.
    if (s->normalAllowed == 0) {
        EXPECT_EQ(s->shockOn, 0);
        EXPECT_TRUE(s->shockLayer->isVisible());
        expectNear(s->shockLayer->getPosition(), chest());
    }
    const size_t mark = effectMark();
    rubUntil(
        chest(), [&] { return s->shockOn == 1; }, 120, 0);
    ASSERT_EQ(s->shockOn, 1);
    expectAt(s->shockLayer->getPosition(), 431, 256);
    EXPECT_TRUE(playing("16 electric machine.m4a"));
    EXPECT_GT(s->wireTailParticle->getLife(), 0);
    up(chest());
    wait(2.5);
    EXPECT_EQ(started("Pain (4).m4a", mark), 2);
    tap(icon(4));
    EXPECT_EQ(s->toolState, 4);
    tap(s->scenePoint(s->shockBody));
    EXPECT_EQ(s->shockOn, 0);
    EXPECT_FALSE(s->shockLayer->isVisible());
    EXPECT_FALSE(playing("16 electric machine.m4a"));
    wait(0.5);
    EXPECT_TRUE(s->star[3]->isVisible());
}

TEST_P(Phase2Tools, ShockMachineFollowsButDoesNotAttachWhileAnExpressionRuns) {
    BandageView* s = bandage();
    waitUntil([&] { return s->normalAllowed == 1; });
    takeTool(3);
    slide(icon(3), chest() + Vec2{0, 40});
    s->khansi_expression();  // a cough holds the face for 4 s
    ASSERT_EQ(s->normalAllowed, 0);
    for (int i = 0; i < 60; ++i) {
        move(chest());
        frames(1);
    }
    EXPECT_EQ(s->shockOn, 0);
    expectNear(s->shockLayer->getPosition(), chest());
    up(chest());
    frames(1);
    EXPECT_EQ(s->toolState, 10);
    EXPECT_FALSE(s->shockLayer->isVisible());
}

TEST_P(Phase2Tools, CottonNeeds225MovesAcrossALiftThenTheChooserOpensOnce) {
    BandageView* s = bandage();
    takeTool(4);
    slide(icon(4), scrape());
    // The slide's last moves already reach the scrape: each one counts.
    const int slid = 255 - static_cast<int>(s->bloodDrops[0]->fetchAlpha());
    ASSERT_LT(slid, 20);
    rub(scrape(), 100 - slid);
    EXPECT_TRUE(playing("17.1 Cotton.m4a"));
    EXPECT_EQ(s->bloodDrops[0]->fetchAlpha(), 155);
    EXPECT_EQ(s->bloodDrops[1]->fetchAlpha(), 155);
    EXPECT_EQ(s->cottonBlood->fetchAlpha(), 100);
    EXPECT_EQ(s->cottonButtonBlood->fetchAlpha(), 101);
    // Lifted: the cotton goes back, its loop stops, the progress stays.
    up(scrape());
    EXPECT_FALSE(playing("17.1 Cotton.m4a"));
    wait(0.5);
    ASSERT_EQ(s->toolState, 0);
    takeTool(4);
    slide(icon(4), scrape());
    // The slide's own moves over the scrape count too; rub the rest of the 225.
    const int done = 255 - static_cast<int>(s->bloodDrops[0]->fetchAlpha());
    rub(scrape(), 225 - done);
    EXPECT_EQ(s->bloodDrops[0]->fetchAlpha(), 30);
    EXPECT_EQ(s->bloodDrops[1]->fetchAlpha(), 30);
    EXPECT_EQ(s->toolState, 5);
    const size_t mark = effectMark();
    rub(scrape(), 1);  // the next move finds it clean
    EXPECT_EQ(s->bloodDrops[0]->fetchAlpha(), 0);
    EXPECT_EQ(s->cottonBlood->fetchAlpha(), 255);
    EXPECT_EQ(s->toolState, 10);
    EXPECT_FALSE(playing("17.1 Cotton.m4a"));
    // In the 0.4 s before the chooser opens the box refuses a tool.
    up(scrape());
    frames(10);
    tap(icon(0));
    EXPECT_NE(s->toolState, 1);
    wait(0.5);
    EXPECT_EQ(s->toolState, 101);
    EXPECT_TRUE(s->dimmer->isVisible());
    EXPECT_EQ(started("its time for bandage.m4a", mark), 1);
    EXPECT_TRUE(s->star[4]->isVisible());
    // The cotton cannot clean twice, so the chooser opens only this once.
    EXPECT_EQ(s->cottonButtonBlood->fetchAlpha(), 255);
}

TEST_P(Phase2Tools, EveryToolThenTheBandAidIsTheSixthCompletionWithoutAStar) {
    BandageView* s = bandage();
    playAllPhase2();
    EXPECT_EQ(shownStars(), 5);
    EXPECT_EQ(s->completedCount, 7);
    EXPECT_EQ(s->toolState, 0);
    EXPECT_TRUE(s->bandageOnInjury->isVisible());
    EXPECT_NEAR(s->bandageOnInjury->getScale(), zav::designScale(0.6f), 0.01f);
    EXPECT_FALSE(s->dimmer->isVisible());
    EXPECT_NEAR(s->bandagePanelLayer->getScale(), 0, 1e-3f);
    EXPECT_EQ(s->menuItems[3]->getNumberOfRunningActions(), 1u);  // next pulses
    EXPECT_EQ(started("Shoe Change.m4a"), 6);
    // The chosen band-aid is the fifth picture.
    const std::string shown =
        s->bandageOnInjury->getTexture() ? s->bandageOnInjury->getTexture()->path() : "";
    EXPECT_NE(shown.find("bandaid_inj_1 (5).png"), std::string::npos) << shown;
    // Touches on the folded chooser choose nothing more.
    tap(s->scenePoint(s->bandageChoices[0]));
    wait(1.5);
    EXPECT_EQ(s->completedCount, 7);
}

TEST_P(Phase2Tools, AFinishedToolUsedAgainGivesNoSecondStar) {
    BandageView* s = bandage();
    finishMask();
    ASSERT_TRUE(s->star[0]->isVisible());
    ASSERT_EQ(s->completedCount, 1);
    size_t mark = effectMark();
    waitUntil([&] { return s->normalAllowed == 1; });
    finishMask();
    EXPECT_EQ(s->completedCount, 1);
    EXPECT_EQ(started("Shoe Change.m4a", mark), 0);
    EXPECT_EQ(started("time for oxygen.m4a", mark), 1);  // the voice plays on every take
    finishEcg();
    mark = effectMark();
    finishEcg();
    EXPECT_EQ(s->completedCount, 2);
    EXPECT_EQ(started("Shoe Change.m4a", mark), 0);
    EXPECT_EQ(shownStars(), 2);
}

INSTANTIATE_TEST_SUITE_P(Monsters, Phase2Tools, ::testing::Values(1, 4),
                         [](const auto& p) { return "monster" + std::to_string(p.param); });

// --- Single rules
// ----------------------------------------------------------------------------------------------

class Phase2Rules : public Phase2Test {
  protected:
    void SetUp() override { startBandage(1); }
};

TEST_F(Phase2Rules, MaskStaysLeftOfDesign504AndGoesOnByTheFingerNotItsBox) {
    BandageView* s = bandage();
    takeTool(0);
    // Right of the face: the mask stops at x 504 while the finger goes on.
    const Vec2 right = zav::designPoint(700, 850);
    slide(icon(0), right);
    EXPECT_NEAR(s->mask->getPosition().x, zav::designX(504), kNear);
    EXPECT_NEAR(s->mask->getPosition().y, right.y, kNear);
    EXPECT_EQ(s->maskOn, 0);
    move(zav::designPoint(502, 850));
    frames(1);
    EXPECT_NEAR(s->mask->getPosition().x, zav::designX(502), kNear);
    // The mask's own box over the face does not put it on while the finger is off the face.
    const stage::Rect face = s->sceneBox(s->face);
    const Vec2 above{face.origin.x + face.size.width / 2, face.origin.y + face.size.height + 20};
    move(above);
    frames(1);
    ASSERT_TRUE(s->mask->boundingBox().intersectsRect(face));
    EXPECT_EQ(s->maskOn, 0);
    up(above);
    frames(1);
    EXPECT_EQ(s->toolState, 10);
}

TEST_F(Phase2Rules, TheBarResetSurvivesTheEmptyingsLastStepInEitherOrder) {
    BandageView* s = bandage();
    takeTool(1);
    slide(icon(1), s->bottleHook->getPosition());
    ASSERT_EQ(s->toolState, 50);
    wait(4.7);
    // The transfusion ends early while the emptying still has steps to run: its last one must not land.
    ASSERT_EQ(s->bloodLevelBar->getNumberOfRunningActions(), 1u);
    s->blooding();
    frames(20);
    EXPECT_NEAR(s->bloodLevelBar->getPercentage(), 100, 1e-3f);
}

TEST_F(Phase2Rules, TouchEndRearmsTheBlinkAlwaysAndTheIdleOnlyWithNothingAttached) {
    BandageView* s = bandage();
    stage::Scheduler* sched = stage::Director::getInstance()->getScheduler();
    takeTool(2);
    slide(icon(2), electrodeFingerFor(chest()));
    ASSERT_EQ(s->ecgOn, 1);
    up(electrodeFingerFor(chest()));
    frames(1);
    EXPECT_TRUE(sched->isScheduled(schedule_selector(MonsterScene::blinkingEyeExpression), s));
    EXPECT_FALSE(sched->isScheduled(schedule_selector(MonsterScene::idel_expression), s));
    tap(centre(s->electrode->boundingBox()));
    EXPECT_TRUE(sched->isScheduled(schedule_selector(MonsterScene::idel_expression), s));
}

TEST_F(Phase2Rules, BackKeyGoesHomeAtOnceAndStopsTheAttachedToolsLoop) {
    takeTool(2);
    slide(icon(2), electrodeFingerFor(chest()));
    ASSERT_TRUE(playing("15 ECG monitor.m4a"));
    runner_->back();
    frames(1);
    EXPECT_EQ(runningLayer(), "MainView");
    EXPECT_FALSE(playing("15 ECG monitor.m4a"));
}

TEST_F(Phase2Rules, MenuNextStopsTheRubbingLoopAndLeadsOnWhileLaterTouchesAreIgnored) {
    BandageView* s = bandage();
    takeTool(4);
    slide(icon(4), scrape());
    rub(scrape(), 5);
    ASSERT_TRUE(playing("17.1 Cotton.m4a"));
    // A second finger on next while the first rubs: the menu is hidden, so nothing happens.
    const Vec2 next = s->scenePoint(s->menuItems[3]);
    runner_->touch(stage::TouchPhase::Began, dx(next.x), dy(next.y), 1);
    frames(1);
    runner_->touch(stage::TouchPhase::Ended, dx(next.x), dy(next.y), 1);
    frames(1);
    EXPECT_EQ(runningLayer(), "BandageView");
    up(scrape());
    wait(0.5);
    tap(next);
    EXPECT_FALSE(playing("17.1 Cotton.m4a"));
    const int state = s->toolState;
    down(s->scenePoint(s->icons[4]));  // after the change has started
    frames(1);
    EXPECT_EQ(s->toolState, state);
    wait(0.7);
    EXPECT_EQ(runningLayer(), "XrayView");
}

// Which item leads where once the menu is open.
struct NavCase {
    int slot;
    const char* expected;
};

void PrintTo(const NavCase& c, std::ostream* os) {
    *os << "slot " << c.slot << " to " << c.expected;
}

class Phase2Menu : public Phase2Test, public ::testing::WithParamInterface<NavCase> {
  protected:
    void SetUp() override { startBandage(2); }
};

TEST_P(Phase2Menu, OpenMenuItemsLeadToTheirScenes) {
    const NavCase c = GetParam();
    BandageView* s = bandage();
    tap(s->scenePoint(s->menuToggle));
    wait(0.7);
    ASSERT_EQ(s->menuState, 1);
    expectAt(s->scenePoint(s->menuItems[0]), 510, 70);
    expectAt(s->scenePoint(s->menuItems[1]), 400, 70);
    expectAt(s->scenePoint(s->menuItems[2]), 280, 70);
    tap(s->scenePoint(s->menuItems[c.slot]));
    wait(0.7);
    EXPECT_EQ(runningLayer(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Slots, Phase2Menu,
                         ::testing::Values(NavCase{0, "MainView"}, NavCase{1, "SelectView"},
                                           NavCase{2, "HelloWorld"}, NavCase{3, "XrayView"}),
                         [](const auto& p) { return "slot" + std::to_string(p.param.slot); });

}  // namespace
