// Phase 3's five hand-held tools through the runner's finger path, for every monster: whole flows, the
// rest-only tools, the plunger in the syringe's own space, the stethoscope's limit, the hot bag's heights,
// the ointment's squeeze and finish, the medicine's return, and the sixth star.
#include "game/toolkit/ZavSound.h"
#include "test_phase3_support.h"

namespace {

using phase3test::Phase3Test;
using stage::Vec2;

class Phase3Whole : public Phase3Test, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override { startXray(GetParam()); }
};

TEST_P(Phase3Whole, SixToolsEarnSixStarsAndTheSixthCelebrates) {
    XrayView* s = xray();
    playAll();
    EXPECT_EQ(starsShown(), 6);
    EXPECT_EQ(s->completedCount, 6);
    EXPECT_EQ(s->toolState, 0);
    EXPECT_FALSE(s->bruise->isVisible());
    EXPECT_TRUE(s->plasterOnMonster->isVisible());
    ASSERT_NE(s->finalParticle, nullptr);
    EXPECT_EQ(s->finalParticle->getParent(), s);
    // The sixth star: the voice, then the final particle's sound and the star burst's.
    const auto all = effects();
    size_t voice = all.size();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].file == "its feel good now.m4a") voice = i;
    }
    ASSERT_LT(voice, all.size());
    EXPECT_EQ(started("its feel good now.m4a"), 1);
    ASSERT_LT(voice + 2, all.size());
    EXPECT_EQ(all[voice + 1].file, "Shoe Change.m4a");
    EXPECT_EQ(all[voice + 2].file, "Shoe Change.m4a");
}

TEST_P(Phase3Whole, FinishedToolsUsedAgainEarnNothing) {
    XrayView* s = xray();
    finishStethoscope();
    finishHotBag();
    ASSERT_EQ(starsShown(), 2);
    finishStethoscope();
    finishHotBag();
    EXPECT_EQ(starsShown(), 2);
    EXPECT_EQ(s->completedCount, 2);
    EXPECT_EQ(s->toolState, 0);
}

INSTANTIATE_TEST_SUITE_P(Monsters, Phase3Whole, ::testing::Values(1, 2, 3, 4));

class Phase3Tools : public Phase3Test {
  protected:
    void SetUp() override { startXray(2); }
};

TEST_F(Phase3Tools, InjectionAndMedicineActOnlyWhileTheMonsterRests) {
    XrayView* s = xray();
    // During an expression the needle passes over the arm without effect.
    waitResting();
    takeTool(0);
    s->happyExpression();
    ASSERT_EQ(s->normalAllowed, 0);
    slide(icon(0), needleFinger());
    rub(needleFinger(), 5);
    EXPECT_EQ(s->injectionStep, 0);
    EXPECT_FALSE(playing("Crying 1.m4a"));
    // Once it rests, the same needle in the same place goes in.
    waitResting();
    rub(needleFinger(), 1);
    EXPECT_EQ(s->injectionStep, 1);
    EXPECT_TRUE(playing("Crying 1.m4a"));
    up(needleFinger());
    frames(1);
    EXPECT_EQ(s->toolState, 1) << "the needle stays in the arm after the finger lifts";
    tap(plungerPoint());
    wait(1.6);
    EXPECT_EQ(s->injectionStep, 0);
    EXPECT_FALSE(playing("Crying 1.m4a"));
    EXPECT_TRUE(s->star[0]->isVisible());

    // The medicine likewise.
    waitResting();
    takeTool(5);
    s->happyExpression();
    slide(icon(5), spoonFinger());
    rub(spoonFinger(), 5);
    EXPECT_EQ(s->medicineStep, 0);
    EXPECT_FALSE(s->spoon->isVisible());
    waitResting();
    rub(spoonFinger(), 1);
    EXPECT_EQ(s->medicineStep, 1);
    EXPECT_TRUE(s->spoon->isVisible());
    up(spoonFinger());
    wait(1.6);
    EXPECT_TRUE(s->star[5]->isVisible());
    EXPECT_EQ(s->toolState, 0);
}

TEST_F(Phase3Tools, PlungerAnswersInTheSyringesOwnSpace) {
    XrayView* s = xray();
    injectionIntoArm();
    ASSERT_EQ(s->injectionStep, 1);
    // The syringe is turned 145 degrees: the plunger's box as if unturned, in scene points, misses it.
    const stage::Rect unturned = s->injectionPlunger->boundingBox();
    const Vec2 naive = s->injectionLayer->getPosition() + centre(unturned);
    ASSERT_FALSE(
        s->injectionPlunger->boundingBox().containsPoint(s->injectionLayer->convertToNodeSpace(naive)));
    tap(naive);
    wait(0.2);
    EXPECT_EQ(s->injectionStep, 1);
    const Vec2 before = s->injectionPlunger->getPosition();
    tap(plungerPoint());
    EXPECT_EQ(s->injectionStep, 2);
    wait(0.6);
    const Vec2 pressed = s->injectionPlunger->getPosition() - before;
    EXPECT_NEAR(pressed.x, zav::designX(1), 0.01);
    EXPECT_NEAR(pressed.y, zav::designY(50), 0.01);
    EXPECT_NEAR(s->injectionFluid->getPercentage(), 0, 0.01);
    wait(1.0);
    EXPECT_FALSE(s->injectionLayer->isVisible());
    EXPECT_NEAR(s->injectionPlunger->getPosition().x, before.x, 0.01) << "back for the next use";
    EXPECT_TRUE(s->star[0]->isVisible());
}

TEST_F(Phase3Tools, StethoscopeStopsAtX512AndWaitsThere) {
    XrayView* s = xray();
    takeTool(1);
    const Vec2 left = zav::designPoint(480, 600);
    slide(icon(1), left);
    slide(left, zav::designPoint(700, 600));
    // It stopped at the last finger point left of the limit (the slide moves at most 8 points a frame).
    EXPECT_LE(s->stethoscope->getPosition().x, zav::designX(512));
    EXPECT_GT(s->stethoscope->getPosition().x, zav::designX(512) - 8.1f);
    const Vec2 waiting = s->stethoscope->getPosition();
    rub(zav::designPoint(700, 300), 5);
    EXPECT_EQ(s->stethoscope->getPosition(), waiting);
    // Back left of the limit it follows again, and on the chest it sits at (500, 299).
    slide(zav::designPoint(700, 300), zav::designPoint(500, 299));
    EXPECT_EQ(s->stethoscopeStep, 1);
    EXPECT_EQ(s->stethoscope->getPosition(), zav::designPoint(500, 299));
    EXPECT_TRUE(playing("08 stetoscope.m4a"));
    up(zav::designPoint(500, 299));
    wait(0.5);
    EXPECT_EQ(s->toolState, 2) << "it stays on the chest";
    tap(s->chestTarget->getPosition());
    EXPECT_FALSE(playing("08 stetoscope.m4a"));
    wait(0.5);
    EXPECT_TRUE(s->star[1]->isVisible());
}

TEST_F(Phase3Tools, OintmentSqueezesAtMostEveryFourTenthsAndItsFinishStopsEverySound) {
    XrayView* s = xray();
    // A looping sound that must stop too.
    const unsigned loop = ZavSound::playEffect("08 stetoscope.m4a", true);
    ASSERT_TRUE(playing("08 stetoscope.m4a"));
    const Vec2 p = tubeFingerFor(s->bruiseArea->getPosition());
    // Lifted in the middle of a rub, the tube goes back without a squeeze after it.
    takeTool(4);
    slide(icon(4), p);
    rub(p, 6);
    up(p);
    const size_t lifted = effectMark();
    wait(0.6);
    EXPECT_EQ(started("11 tube.m4a", lifted), 0);
    takeTool(4);
    slide(icon(4), p);
    // The slides' last moves may already have rubbed.
    const int rubbedOnTheWay = (255 - static_cast<int>(s->bruise->getOpacity())) / 2;
    const size_t mark = effectMark();
    int moves = 0;
    while (s->bruise->isVisible() && moves < 300) {
        move(p);
        frames(1);
        ++moves;
    }
    // 255 down by 2 a move to 49, then the finishing move.
    EXPECT_EQ(rubbedOnTheWay + moves, 104);
    const int squeezes = started("11 tube.m4a", mark);
    EXPECT_GE(squeezes, 3);
    EXPECT_LE(squeezes, moves / 24 + 1);
    for (const auto& e : effects()) EXPECT_NE(e.state, "playing") << e.file;
    EXPECT_EQ(s->toolState, 10);
    (void)loop;
    const size_t finished = effectMark();
    up(p);
    wait(0.6);
    EXPECT_EQ(started("11 tube.m4a", finished), 0) << "a squeeze after the tube went back";
    EXPECT_TRUE(s->star[4]->isVisible());
    // Picked again it moves with its particle but changes nothing.
    takeTool(4);
    slide(icon(4), p);
    EXPECT_GT(s->tubeParticle->getLife(), 0);
    EXPECT_EQ(s->completedCount, 1);
    up(p);
}

TEST_F(Phase3Tools, MedicineFliesBackFrom242_292) {
    XrayView* s = xray();
    takeTool(5);
    waitResting();
    const Vec2 far = zav::designPoint(700, 700);
    slide(icon(5), spoonFinger());
    slide(spoonFinger(), far);
    ASSERT_EQ(s->medicineStep, 1);
    waitUntil([&] { return s->toolState == 10; }, 90);
    ASSERT_EQ(s->toolState, 10);
    EXPECT_NEAR(s->touchPoint.x, zav::designX(242), 0.01);
    EXPECT_NEAR(s->touchPoint.y, zav::designY(292), 0.01);
    EXPECT_TRUE(s->returnSprite[5]->isVisible());
    // 242 design is 100.8 points: under 200, so the flight takes 0.1 s.
    frames(7);
    EXPECT_EQ(s->toolState, 0);
    up(far);
}

struct HotBagCase {
    int monster;
    float bagY, particleY, arrowY;
};

void PrintTo(const HotBagCase& c, std::ostream* os) {
    *os << "monster " << c.monster;
}

class Phase3HotBag : public Phase3Test, public ::testing::WithParamInterface<HotBagCase> {};

TEST_P(Phase3HotBag, LiesOnThePlasterBoxAtTheMonstersHeight) {
    const HotBagCase c = GetParam();
    startXray(c.monster);
    XrayView* s = xray();
    EXPECT_NEAR(s->hotBagOnMonster->getPosition().y, zav::designY(c.bagY), 0.01);
    EXPECT_NEAR(s->hotBagParticle->getPosition().y, zav::designY(c.particleY), 0.01);
    // The step arrow bobs up to design 10 above its place.
    EXPECT_GE(s->stepArrows[2]->getPosition().y, zav::designY(c.arrowY) - 0.01f);
    EXPECT_LE(s->stepArrows[2]->getPosition().y, zav::designY(c.arrowY + 10) + 0.01f);
    takeTool(2);
    const Vec2 head = s->scenePoint(s->plasterOnMonster);
    slide(icon(2), head);
    EXPECT_EQ(s->hotBagStep, 1);
    EXPECT_TRUE(s->hotBagOnMonster->isVisible());
    EXPECT_GT(s->hotBagParticle->getLife(), 0);
    up(head);
    wait(0.5);
    EXPECT_EQ(s->toolState, 3) << "it stays on the monster";
    tap(centre(s->sceneBox(s->hotBagOnMonster)));
    wait(0.5);
    EXPECT_FALSE(s->hotBagOnMonster->isVisible());
    EXPECT_LT(s->hotBagParticle->getLife(), 0);
    EXPECT_TRUE(s->star[2]->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Monsters, Phase3HotBag,
                         ::testing::Values(HotBagCase{1, 688, 650, 740}, HotBagCase{2, 848, 810, 880},
                                           HotBagCase{3, 688, 650, 740}, HotBagCase{4, 648, 610, 740}));

TEST_F(Phase3Tools, MenuLeadsBackToPhaseTwo) {
    XrayView* s = xray();
    EXPECT_EQ(s->menuItems[3]->getOpacity(), 0);
    EXPECT_EQ(s->menuItems[4]->getOpacity(), 0);
    tap(s->menuToggle->getPosition());
    wait(0.7);
    ASSERT_EQ(s->menuState, 1);
    tap(s->menuItems[2]->getPosition());
    wait(1.0);
    EXPECT_NE(runningLayer(), "XrayView");
    EXPECT_NE(runningLayer(), "");
}

TEST_F(Phase3Tools, BackKeyLeavesForTheTitleAtOnceWithTheStethoscopeOnTheChest) {
    XrayView* s = xray();
    takeTool(1);
    slide(icon(1), zav::designPoint(500, 299));
    ASSERT_EQ(s->stethoscopeStep, 1);
    ASSERT_TRUE(playing("08 stetoscope.m4a"));
    runner_->back();
    frames(1);
    EXPECT_EQ(runningLayer(), "MainView");
    EXPECT_FALSE(playing("08 stetoscope.m4a"));
}

TEST_F(Phase3Tools, PaintButtonTouchedInTheFrameOfTheBackKeyStaysOnTheWayToTheTitle) {
    XrayView* s = xray();
    const Vec2 paint = s->paintButton->getPosition();
    runner_->back();
    down(paint);  // the same frame: the title has not replaced the scene yet
    frames(1);
    up(paint);
    frames(2);
    EXPECT_EQ(runningLayer(), "MainView");
}

}  // namespace
