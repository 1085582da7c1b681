// Phase 1's six tools through the runner's finger path, for monster 1 (one eye) and the two-eyed monsters:
// whole flows, thresholds, engaged states and re-takes, sounds.
#include "stage/nodes/ParticleSystem.h"
#include "test_phase1_support.h"

namespace {

using phase1test::Phase1Test;
using stage::Vec2;

class Phase1Tools : public Phase1Test, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override { startScene(GetParam()); }
};

TEST_P(Phase1Tools, WholeGameEarnsSixStarsAndMakesNextPulse) {
    playAll();
    HelloWorld* s = scene();
    EXPECT_EQ(stars(), 6);
    EXPECT_EQ(s->completedCount, 7);
    EXPECT_EQ(s->toolState, 0);
    EXPECT_EQ(s->menuItems[3]->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(s->dustCount, 5);
    EXPECT_EQ(s->skinZoom, 3);
    EXPECT_EQ(s->teethZoom, 3);
    EXPECT_EQ(s->nailZoom, 3);
    EXPECT_EQ(s->arrowOneDone + s->arrowTwoDone, 4);
}

INSTANTIATE_TEST_SUITE_P(Monsters, Phase1Tools, ::testing::Values(1, 2, 3, 4));

}  // namespace

namespace {

using phase1test::Phase1Test;
using stage::Vec2;

// --- Thresholds: a picture rubbed a fixed step per move disappears on an exact move ----------------------

struct RubCase {
    const char* name;
    int tool;
    int movesToClear;  // the move that hides the picture
    int step;          // opacity lowered per move
    bool drawn;        // dust: rubbed on the dirt as drawn, away from its hit point
};

void PrintTo(const RubCase& c, std::ostream* os) {
    *os << c.name;
}

class Phase1Rubbing : public Phase1Test, public ::testing::WithParamInterface<RubCase> {
  protected:
    void SetUp() override { startScene(2); }

    // Takes the tool and brings it to where it rubs; returns the finger point and the rubbed picture.
    Vec2 prepare(ZavImage*& picture) {
        HelloWorld* s = scene();
        const int tool = GetParam().tool;
        take(tool);
        if (tool == 0) {
            picture = s->dust[2];
            const Vec2 hit = s->dustPoint[2]->getPosition();
            const Vec2 p = GetParam().drawn ? centre(s->sceneBox(s->dust[2])) : hit;
            slide(iconPoint(0), p);
            // On the hit point the soap also touches the drawn dirt (still one step a move); on the drawn
            // dirt it misses the hit point.
            const stage::Rect box = s->soap->boundingBox();
            EXPECT_TRUE(box.intersectsRect(s->sceneBox(s->dust[2])));
            EXPECT_EQ(box.containsPoint(hit), !GetParam().drawn);
            return p;
        }
        if (tool == 1) {
            const Vec2 target = iceFingerFor(zav::designPoint(413, 558));
            slide(iconPoint(1), target);
            wait(1.2);  // the skin view has opened
            picture = s->swelling;
            const Vec2 p = iceFingerFor(s->scenePoint(s->swelling));
            slide(target, p);
            return p;
        }
        const Vec2 lips = s->scenePoint(s->lips);
        slide(iconPoint(3), lips);
        wait(1.2);  // the teeth view has opened
        picture = s->germs;
        const Vec2 p = brushFingerFor(s->scenePoint(s->germs));
        slide(lips, p);
        return p;
    }
};

TEST_P(Phase1Rubbing, DisappearsOnItsExactMove) {
    const RubCase c = GetParam();
    ZavImage* picture = nullptr;
    const Vec2 p = prepare(picture);
    ASSERT_NE(picture, nullptr);
    // Moves of the approach that already rubbed it count too.
    const int done = (255 - static_cast<int>(picture->fetchAlpha())) / c.step;
    ASSERT_LT(done, c.movesToClear - 1);
    rub(p, c.movesToClear - 1 - done);
    EXPECT_TRUE(picture->isVisible());
    EXPECT_LE(picture->fetchAlpha(), c.step == 2 ? 50 : 20);
    rub(p, 1);
    EXPECT_FALSE(picture->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Pictures, Phase1Rubbing,
                         ::testing::Values(RubCase{"dust", 0, 104, 2, false},
                                           RubCase{"drawnDust", 0, 104, 2, true},
                                           RubCase{"swelling", 1, 104, 2, false},
                                           RubCase{"germs", 3, 236, 1, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Soap -------------------------------------------------------------------------------------------

class Phase1Soap : public Phase1Test {
  protected:
    void SetUp() override { startScene(1); }
};

TEST_F(Phase1Soap, LoopsOnTheFaceOnlyAndFadesOnlyUnderTheSoap) {
    HelloWorld* s = scene();
    take(0);
    const Vec2 off = zav::designPoint(150, 250);
    slide(iconPoint(0), off);
    EXPECT_FALSE(playing("01 shope.m4a"));
    const Vec2 spot = s->dustPoint[0]->getPosition();
    slide(off, spot);
    float before[5];
    for (int i = 0; i < 5; ++i) before[i] = s->dust[i]->fetchAlpha();
    rub(spot, 10);
    EXPECT_TRUE(playing("01 shope.m4a"));
    EXPECT_EQ(started("01 shope.m4a"), 1);  // started once, kept looping
    // Only spots whose hit point lies under the soap or whose drawn dirt it touches fade, by 2 a move.
    const stage::Rect box = s->soap->boundingBox();
    int untouched = 0;
    for (int i = 0; i < 5; ++i) {
        const bool under =
            box.containsPoint(s->dustPoint[i]->getPosition()) || box.intersectsRect(s->sceneBox(s->dust[i]));
        EXPECT_EQ(s->dust[i]->fetchAlpha(), under ? before[i] - 20 : before[i]) << "spot " << i;
        untouched += !under;
    }
    EXPECT_TRUE(box.containsPoint(spot));
    EXPECT_GT(untouched, 0);
    slide(spot, off);
    EXPECT_FALSE(playing("01 shope.m4a"));
    up(off);
    frames(1);
    EXPECT_EQ(s->toolState, 10);
    EXPECT_NEAR(s->indicatorArrow[0]->getScale(), 0, 1e-3f);
}

TEST_F(Phase1Soap, FifthSpotSendsTheSoapBackAndGoldFollows) {
    HelloWorld* s = scene();
    const size_t mark = effectMark();
    take(0);
    Vec2 from = iconPoint(0);
    for (int i = 0; i < 5; ++i) {
        if (s->dustDone[i]) continue;
        const Vec2 p = s->dustPoint[i]->getPosition();
        slide(from, p);
        from = p;
        rubUntil(p, [&] { return s->dustDone[i] != 0; });
    }
    EXPECT_EQ(s->dustCount, 5);
    EXPECT_EQ(s->toolState, 10);
    EXPECT_FALSE(playing("01 shope.m4a"));
    EXPECT_FALSE(s->star[0]->isVisible());
    wait(0.3);
    EXPECT_TRUE(s->star[0]->isVisible());
    EXPECT_EQ(s->completedCount, 1);
    EXPECT_EQ(started("Shoe Change.m4a", mark), 1);
    up(from);
}

// --- Ice pack --------------------------------------------------------------------------------------------

TEST_F(Phase1Soap, IcePackStaysLeftOfX600AndAbove250Points) {
    HelloWorld* s = scene();
    take(1);
    const Vec2 inside = iceFingerFor(zav::designPoint(300, 700));
    slide(iconPoint(1), inside);
    EXPECT_EQ(s->icePack->getPosition(), inside);
    for (const Vec2 out : {Vec2{zav::designX(600) + 5, inside.y}, Vec2{inside.x, 245}}) {
        move(out);
        frames(1);
        EXPECT_EQ(s->icePack->getPosition(), inside);
    }
}

// --- Engaged tools: left in their close-up view, taken again by a touch on them ---------------------------

struct EngageCase {
    const char* name;
    int tool;
    int engaged;
    bool onBoil;  // ice: laid on the boil as drawn instead of the fixed target point
};

void PrintTo(const EngageCase& c, std::ostream* os) {
    *os << c.name;
}

class Phase1Engaged : public Phase1Test, public ::testing::WithParamInterface<EngageCase> {
  protected:
    void SetUp() override { startScene(3); }
};

TEST_P(Phase1Engaged, ReleasedInTheOpenViewItStaysAndIsTakenAgain) {
    const EngageCase c = GetParam();
    HelloWorld* s = scene();
    ZavImage* tool = c.tool == 1 ? s->icePack : c.tool == 3 ? s->brush : s->nailCutter;
    ZavLayer* view = c.tool == 1 ? s->skinView : c.tool == 3 ? s->teethView : s->nailView;
    const Vec2 target = c.onBoil      ? iceFingerFor(centre(s->sceneBox(s->boil)))
                        : c.tool == 1 ? iceFingerFor(zav::designPoint(413, 558))
                        : c.tool == 3 ? s->scenePoint(s->lips)
                                      : s->scenePoint(s->hand);
    take(c.tool);
    slide(iconPoint(c.tool), target);
    if (c.onBoil) {
        EXPECT_FALSE(s->iceHitBox->boundingBox().containsPoint(zav::designPoint(413, 558)));
    }
    EXPECT_TRUE(s->overlay->isVisible());
    up(target);
    frames(1);
    EXPECT_EQ(s->toolState, c.engaged);
    wait(1.2);
    EXPECT_NEAR(view->getScale(), 1, 0.01f);
    const Vec2 left = tool->getPosition();
    // A touch elsewhere leaves it engaged; a touch on it takes it again.
    tap(zav::designPoint(700, 900));
    EXPECT_EQ(s->toolState, c.engaged);
    down(left);
    frames(1);
    EXPECT_EQ(s->toolState, c.tool + 1);
    up(left);
    frames(1);
    EXPECT_EQ(s->toolState, c.engaged);
    EXPECT_EQ(tool->getPosition(), left);
}

INSTANTIATE_TEST_SUITE_P(Tools, Phase1Engaged,
                         ::testing::Values(EngageCase{"ice", 1, 300, false},
                                           EngageCase{"iceOnBoil", 1, 300, true},
                                           EngageCase{"brush", 3, 303, false},
                                           EngageCase{"cutter", 4, 305, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Lifted while rubbing in its open view: the tool stays engaged and its loop (and the brush's bubbles) stop;
// they start again on the next rubbing move.
struct LiftCase {
    const char* name;
    int tool;
    int engaged;
    const char* loop;
};

void PrintTo(const LiftCase& c, std::ostream* os) {
    *os << c.name;
}

class Phase1Lifted : public Phase1Test, public ::testing::WithParamInterface<LiftCase> {
  protected:
    void SetUp() override { startScene(2); }
};

TEST_P(Phase1Lifted, LoopStopsWhileTheFingerIsUpAndStartsOnTheNextRub) {
    const LiftCase c = GetParam();
    HelloWorld* s = scene();
    const bool ice = c.tool == 1;
    const Vec2 target = ice ? iceFingerFor(zav::designPoint(413, 558)) : s->scenePoint(s->lips);
    take(c.tool);
    slide(iconPoint(c.tool), target);
    wait(1.2);  // the view has opened
    ZavImage* rubbed = ice ? s->swelling : s->germs;
    const Vec2 p = ice ? iceFingerFor(s->scenePoint(s->swelling)) : brushFingerFor(s->scenePoint(s->germs));
    slide(target, p);
    rub(p, 10);
    ASSERT_TRUE(playing(c.loop));
    if (!ice) {
        EXPECT_GT(s->brushParticle->getLife(), 0);
    }
    up(p);
    wait(1);
    EXPECT_EQ(s->toolState, c.engaged);
    EXPECT_FALSE(playing(c.loop));
    if (!ice) {
        EXPECT_LT(s->brushParticle->getLife(), 0);
    }
    // Taken again: silent until it rubs, then the loop starts once more and the picture keeps fading.
    const float alpha = rubbed->fetchAlpha();
    const size_t mark = effectMark();
    down(p);
    frames(1);
    EXPECT_EQ(s->toolState, c.tool + 1);
    EXPECT_FALSE(playing(c.loop));
    rub(p, 3);
    EXPECT_TRUE(playing(c.loop));
    EXPECT_EQ(started(c.loop, mark), 1);
    EXPECT_LT(rubbed->fetchAlpha(), alpha);
    if (!ice) {
        EXPECT_GT(s->brushParticle->getLife(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, Phase1Lifted,
                         ::testing::Values(LiftCase{"ice", 1, 300, "02 ice cold enswell.m4a"},
                                           LiftCase{"brush", 3, 303, "04 brush.m4a"}),
                         [](const auto& p) { return std::string(p.param.name); });

class Phase1Finishing : public Phase1Test, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override { startScene(GetParam()); }
};

TEST_P(Phase1Finishing, CloseUpToolsFinishTheirViewsAndStopTheirSounds) {
    HelloWorld* s = scene();
    finishIce();
    EXPECT_EQ(s->skinZoom, 3);
    EXPECT_FALSE(s->boil->isVisible());
    EXPECT_TRUE(s->star[1]->isVisible());
    EXPECT_NEAR(s->skinView->getScale(), 0, 1e-3f);
    EXPECT_FALSE(s->overlay->isVisible());
    EXPECT_FALSE(playing("02 ice cold enswell.m4a"));
    finishBrush();
    EXPECT_EQ(s->teethZoom, 3);
    EXPECT_TRUE(s->star[3]->isVisible());
    EXPECT_FALSE(playing("04 brush.m4a"));
    EXPECT_NEAR(s->teethView->getScale(), 0, 1e-3f);
    finishNails();
    EXPECT_EQ(s->nailZoom, 3);
    EXPECT_EQ(s->nailCount, 4);
    EXPECT_EQ(started("05 nail cutter.m4a"), 4);
    EXPECT_TRUE(s->star[4]->isVisible());
    EXPECT_NEAR(s->nailView->getScale(), 0, 1e-3f);
    EXPECT_EQ(s->toolState, 0);
    EXPECT_EQ(s->completedCount, 3);
}

INSTANTIATE_TEST_SUITE_P(Monsters, Phase1Finishing, ::testing::Values(1, 4));

// --- Eye drops -------------------------------------------------------------------------------------------

TEST_P(Phase1Finishing, EyeDropsTreatEachEyeInItsOwnPickUp) {
    HelloWorld* s = scene();
    take(2);
    const Vec2 eye = s->scenePoint(s->eyeAnimLeft);
    slide(iconPoint(2), eye);
    EXPECT_EQ(s->toolState, 50);
    EXPECT_EQ(s->leftDrop, 1);
    up(eye);
    frames(1);
    EXPECT_EQ(s->toolState, 50);  // parked on the eye
    const size_t mark = effectMark();
    for (int i = 1; i <= 4; ++i) {
        tap(centre(s->sceneBox(s->bottle)));
        wait(0.3);
        if (i < 4) {
            EXPECT_EQ(s->dropCount, i);
            EXPECT_NEAR(s->eyeInjuryLeft->fetchAlpha(), 255 - 50 * i, 1);
        }
    }
    EXPECT_EQ(started("03 drops.m4a", mark), 4);
    EXPECT_EQ(s->leftDrop, 5);
    EXPECT_FALSE(s->eyeInjuryLeft->isVisible());
    wait(0.5);
    EXPECT_EQ(s->toolState, 0);
    if (s->character == 1) {
        EXPECT_TRUE(s->star[2]->isVisible());  // one eye is all monster 1 has
        return;
    }
    EXPECT_FALSE(s->star[2]->isVisible());
    // The right eye is still sore: taking the drops again says so.
    const size_t again = effectMark();
    take(2);
    EXPECT_EQ(started("turn of eyedrop.m4a", again), 1);
    const Vec2 right = s->scenePoint(s->eyeAnimRight);
    slide(iconPoint(2), right);
    EXPECT_EQ(s->rightDrop, 1);
    up(right);
    frames(1);
    for (int i = 0; i < 4; ++i) {
        tap(centre(s->sceneBox(s->bottle)));
        wait(0.3);
    }
    wait(0.5);
    EXPECT_EQ(s->rightDrop, 5);
    EXPECT_TRUE(s->star[2]->isVisible());
    EXPECT_EQ(s->toolState, 0);
}

// --- Plucker ---------------------------------------------------------------------------------------------

TEST_P(Phase1Finishing, PluckerPullsOnlyWhileTheMonsterRestsOneArrowAPickUp) {
    HelloWorld* s = scene();
    waitUntil([&] { return s->normalAllowed == 1; });
    take(5);
    ASSERT_EQ(s->normalAllowed, 0);  // looking at the plucker
    const Vec2 first = s->scenePoint(s->arrow[0]);
    slide(iconPoint(5), first);
    rub(first, 5);
    EXPECT_EQ(s->holdingArrow, 0);
    EXPECT_EQ(s->arrowOneDone, 0);
    ASSERT_TRUE(rubUntil(first, [&] { return s->holdingArrow == 1; }));
    EXPECT_EQ(s->arrowOneDone, 2);
    EXPECT_FALSE(s->arrow[0]->isVisible());
    EXPECT_EQ(started("06 twizzer.m4a"), 1);
    EXPECT_EQ(started("Pain (4).m4a"), 1);
    // Released while holding: it stays; a touch on it takes it again.
    up(first);
    frames(1);
    EXPECT_EQ(s->toolState, 307);
    down(s->plucker->getPosition());
    frames(1);
    EXPECT_EQ(s->toolState, 6);
    const Vec2 plate = zav::designPoint(650, 218) - zav::designPoint(150, 135);
    slide(s->plucker->getPosition(), plate);
    ASSERT_TRUE(rubUntil(plate, [&] { return s->holdingArrow == 0; }));
    EXPECT_EQ(s->toolState, 0);
    EXPECT_TRUE(s->plateArrow->isVisible());
    EXPECT_FALSE(s->star[5]->isVisible());
    up(plate);
    wait(1.2);
    // Moving on without taking the plucker again pulls nothing.
    EXPECT_EQ(s->arrowTwoDone, 0);
    pluckArrow(1);
    EXPECT_EQ(s->arrowTwoDone, 2);
    EXPECT_TRUE(s->star[5]->isVisible());
}

}  // namespace
