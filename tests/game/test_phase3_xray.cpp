// The x-ray of phase 3: the triangle test, the joystick's zones, grabbing and steering, the travel limits per
// monster, the close button's lock, the plaster choice and a second x-ray after the bone has healed.
#include <cmath>
#include <vector>

#include "stage/render/TextureCache.h"
#include "test_phase3_support.h"

namespace {

using phase3test::Phase3Test;
using stage::Vec2;

// --- Triangle test
// -------------------------------------------------------------------------------------------

struct TriangleCase {
    const char* name;
    float px, py;
    bool inside;
};

TEST(Phase3Triangle, HeronsFormulaAreas) {
    EXPECT_FLOAT_EQ(XrayView::HeronsFormula(0, 0, 4, 0, 0, 3), 6);
    EXPECT_FLOAT_EQ(XrayView::HeronsFormula(250, 46.875f, 235, 61.875f, 265, 61.875f), 225);
    // A flat triangle has no area, also when rounding would make its product negative.
    for (float t : {0.1f, 0.3f, 0.7f, 1 / 3.f}) {
        const float a = XrayView::HeronsFormula(0, 0, 10, 10, 10 * t, 10 * t);
        EXPECT_FALSE(std::isnan(a));
        EXPECT_NEAR(a, 0, 0.05);
    }
}

TEST(Phase3Triangle, TriangleFormulaInsideEdgesAndOutside) {
    // The joystick's upper triangle: centre (250, 46.875), w 15.
    const float cx = 250, cy = 46.875f, w = 15;
    const TriangleCase cases[] = {
        {"centroid", cx, cy + 10, true},
        {"apex (the centre)", cx, cy, true},
        {"corner", cx + w, cy + w, true},
        {"on the top edge", cx + 3, cy + w, true},
        {"on a slanted edge", cx + 7, cy + 7, true},
        {"just outside the slant", cx + 7.1f, cy + 6.9f, false},
        {"just above the top", cx, cy + w + 0.05f, false},
        {"below the apex", cx, cy - 1, false},
        {"far away", cx + 100, cy - 100, false},
    };
    for (const TriangleCase& c : cases) {
        EXPECT_EQ(XrayView::TriangleFormula(cx, cy, cx - w, cy + w, cx + w, cy + w, c.px, c.py), c.inside)
            << c.name;
    }
}

// --- Joystick zones
// ------------------------------------------------------------------------------------------

struct ZoneCase {
    const char* name;
    float dx, dy;  // touch offset from the centre, points
    float vx, vy;  // chosen velocity
};

TEST(Phase3Joystick, ZonesChooseTheVelocity) {
    const Vec2 c{250, 46.875f};
    const float r = 45;  // w 15, e 30
    const ZoneCase cases[] = {
        {"centre: the first triangle", 0, 0, 0, 5},
        {"upper triangle", 0, 10, 0, 5},
        {"upper cell", 5, 30, 0, 5},
        {"circle's top edge", 0, 44.9f, 0, 5},
        {"lower triangle", 2, -10, 0, -5},
        {"lower cell", -10, -40, 0, -5},
        {"left triangle", -10, 2, -5, 0},
        {"left cell", -40, 10, -5, 0},
        {"circle's left edge", -44.9f, 0, -5, 0},
        {"right triangle", 10, -2, 5, 0},
        {"right cell", 30, -14, 5, 0},
        {"diagonal between up and right: up first", 10, 10, 0, 5},
        {"upper right corner", 20, 20, 5, 5},
        {"upper left corner", -20, 25, -5, 5},
        {"lower left corner", -30, -20, -5, -5},
        {"lower right corner", 25, -25, 5, -5},
        {"corner of the upper cell and the right cell", 15, 15, 0, 5},
    };
    for (const ZoneCase& z : cases) {
        Vec2 v{99, 99};
        EXPECT_TRUE(XrayView::joystickZone(c, r, c + Vec2{z.dx, z.dy}, v)) << z.name;
        EXPECT_EQ(v.x, z.vx) << z.name;
        EXPECT_EQ(v.y, z.vy) << z.name;
    }
    // Outside the 3 x 3 square no zone holds: the velocity keeps its value.
    Vec2 v{5, 0};
    EXPECT_FALSE(XrayView::joystickZone(c, r, c + Vec2{50, 0}, v));
    EXPECT_EQ(v.x, 5);
    EXPECT_EQ(v.y, 0);
}

// --- Steering in the scene
// -----------------------------------------------------------------------------------

class Phase3Xray : public Phase3Test {
  protected:
    void SetUp() override { startXray(1); }
    // Steps the finger to a point (one move) and waits frames.
    void hold(Vec2 p, int n) {
        move(p);
        frames(n);
    }
};

TEST_F(Phase3Xray, CloseButtonIsDeadForOneAndAHalfSeconds) {
    XrayView* s = xray();
    tap(icon(3));
    EXPECT_EQ(s->toolState, 51);
    EXPECT_EQ(s->xrayLock, 1);
    EXPECT_EQ(s->menuToggle->getOpacity(), 0);
    wait(1.2);
    tap(s->xrayCloseButton->getPosition());
    EXPECT_EQ(s->toolState, 51) << "locked at 1.2 s";
    tap(icon(3));
    EXPECT_EQ(s->toolState, 51);
    wait(0.4);
    ASSERT_EQ(s->xrayLock, 0);
    tap(s->xrayCloseButton->getPosition());
    EXPECT_EQ(s->toolState, 100);
    EXPECT_FALSE(s->skeleton->isVisible());
    wait(1.6);
    EXPECT_EQ(s->toolState, 0);
    EXPECT_EQ(s->normalAllowed, 1);
    EXPECT_EQ(s->menuToggle->getOpacity(), 255);
    EXPECT_EQ(s->menuItems[3]->getOpacity(), 0) << "slots without a role stay transparent";
    EXPECT_FALSE(s->star[3]->isVisible());
    EXPECT_GT(s->fractureTarget->getScaleX(), 0);
    EXPECT_GT(s->xrayScreen->getPosition().x, zav::windowSize().width) << "the machine has left";
}

TEST_F(Phase3Xray, ATouchThatStartsOutsideTheKnobNeverSteers) {
    XrayView* s = xray();
    pickXray();
    const Vec2 c = s->joystickCentre;
    const Vec2 start = s->xrayScreen->getPosition();
    ASSERT_FALSE(s->joystickKnob->boundingBox().containsPoint(c + Vec2{30, 0}));
    down(c + Vec2{30, 0});
    frames(1);
    hold(c + Vec2{0, 30}, 5);
    hold(c, 5);
    hold(c + Vec2{30, 0}, 20);
    EXPECT_FALSE(s->joystickGrabbed);
    EXPECT_EQ(s->xrayScreen->getPosition(), start);
    EXPECT_EQ(s->joystickKnob->getPosition(), c);
    up(c + Vec2{30, 0});
    frames(1);
}

TEST_F(Phase3Xray, ClosedWithAFingerOnTheKnobTheJoystickLetsGo) {
    XrayView* s = xray();
    pickXray();
    s->fractureTarget->setScale(0);  // steer freely
    const Vec2 c = s->joystickCentre;
    down(c);
    frames(1);
    hold(c + Vec2{-30, 0}, 2);
    ASSERT_EQ(s->joystickVelocity, (Vec2{-5, 0}));
    // A second finger taps the close button while the first still steers.
    const Vec2 close = s->xrayCloseButton->getPosition();
    runner_->touch(stage::TouchPhase::Began, dx(close.x), dy(close.y), 1);
    frames(1);
    runner_->touch(stage::TouchPhase::Ended, dx(close.x), dy(close.y), 1);
    frames(1);
    ASSERT_EQ(s->toolState, 100);
    hold(c + Vec2{-25, 0}, 2);
    EXPECT_FALSE(playing("10 x ray machine.m4a")) << "the hum came back while the machine leaves";
    up(c + Vec2{-25, 0});
    wait(1.6);
    ASSERT_EQ(s->toolState, 0);
    EXPECT_FALSE(s->joystickGrabbed);
    EXPECT_EQ(s->joystickKnob->getPosition(), c);
    // Picked again with the finger held on the icon, the machine arrives and waits for the knob.
    down(icon(3));
    wait(3);
    EXPECT_EQ(s->toolState, 51);
    EXPECT_EQ(s->xrayScreen->getPosition(), zav::designPoint(512, 584)) << "the machine flew by itself";
    up(icon(3));
    frames(1);
}

TEST_F(Phase3Xray, SteeringBeforeTheScreenArrivesMovesNothingAndTestsNothing) {
    XrayView* s = xray();
    const Vec2 arrival = zav::designPoint(512, 584);
    // The slide-in left alone, frame by frame until the screen has arrived (the skeleton shows); then the
    // x-ray closed and put away.
    std::vector<Vec2> alone;
    tap(icon(3));
    while (!s->skeleton->isVisible() && alone.size() < 120) {
        frames(1);
        alone.push_back(s->xrayScreen->getPosition());
    }
    ASSERT_EQ(alone.back(), arrival);
    wait(0.3);
    tap(s->xrayCloseButton->getPosition());
    wait(1.6);
    ASSERT_EQ(s->toolState, 0);
    // Again, the knob held up from 0.4 s on, while the screen slides in across monster 1's marker.
    const Vec2 c = s->joystickCentre;
    tap(icon(3));
    for (size_t i = 0; i < alone.size(); ++i) {
        if (i == 22) down(c);
        if (i == 23) move(c + Vec2{0, 30});
        frames(1);
        EXPECT_EQ(s->toolState, 51) << "frame " << i;
        EXPECT_EQ(s->xrayScreen->getPosition(), alone[i]) << "frame " << i;
    }
    ASSERT_TRUE(s->joystickGrabbed);
    ASSERT_TRUE(s->skeleton->isVisible());
    // Arrived, the held knob steers up from the arrival point.
    frames(2);
    EXPECT_EQ(s->xrayScreen->getPosition().x, arrival.x);
    EXPECT_NEAR(s->xrayScreen->getPosition().y, arrival.y + 20, 0.01);
    EXPECT_EQ(s->toolState, 51);
    up(c + Vec2{0, 30});
    frames(1);
}

TEST_F(Phase3Xray, BeyondTheCircleTheLastDirectionStaysAndLiftingStops) {
    XrayView* s = xray();
    pickXray();
    s->fractureTarget->setScale(0);  // steer freely
    const Vec2 c = s->joystickCentre;
    const Vec2 start = s->xrayScreen->getPosition();
    down(c);
    frames(1);
    ASSERT_TRUE(s->joystickGrabbed);
    hold(c + Vec2{-30, 0}, 1);
    EXPECT_EQ(s->joystickVelocity, (Vec2{-5, 0}));
    EXPECT_TRUE(playing("10 x ray machine.m4a"));
    // Far outside the base, up and right: the machine goes on left, the knob stays where it was.
    hold(c + Vec2{100, 100}, 3);
    EXPECT_EQ(s->joystickVelocity, (Vec2{-5, 0}));
    EXPECT_EQ(s->joystickKnob->getPosition(), (c + Vec2{-30, 0}));
    EXPECT_NEAR(s->xrayScreen->getPosition().x, start.x - 40, 0.01);
    EXPECT_EQ(s->xrayScreen->getPosition().y, start.y);
    up(c + Vec2{100, 100});
    frames(1);
    const Vec2 stopped = s->xrayScreen->getPosition();
    frames(10);
    EXPECT_EQ(s->xrayScreen->getPosition(), stopped);
    EXPECT_EQ(s->joystickKnob->getPosition(), c);
    EXPECT_EQ(s->joystickVelocity, (Vec2{0, 0}));
    EXPECT_FALSE(playing("10 x ray machine.m4a"));
}

// --- Travel limits per monster
// -------------------------------------------------------------------------------

class Phase3Travel : public Phase3Test, public ::testing::WithParamInterface<int> {
  protected:
    // Holds the knob at offset d until the screen stands still; returns where it stopped.
    Vec2 steerUntilStopped(Vec2 d) {
        XrayView* s = xray();
        const Vec2 c = s->joystickCentre;
        down(c);
        frames(1);
        move(c + d);
        Vec2 last = s->xrayScreen->getPosition();
        for (int still = 0, i = 0; still < 5 && i < 200; ++i) {
            frames(1);
            const Vec2 now = s->xrayScreen->getPosition();
            still = now == last ? still + 1 : 0;
            last = now;
        }
        up(c + d);
        frames(1);
        return last;
    }
};

TEST_P(Phase3Travel, AStepLeavingTheRangeIsRefusedWhole) {
    const int monster = GetParam();
    startXray(monster);
    XrayView* s = xray();
    pickXray();
    s->fractureTarget->setScale(0);
    const float top = zav::designY(monster == 2 ? 880 : 680), right = zav::designX(650);
    const float bottom = zav::designY(420), left = zav::designX(290);
    const Vec2 start = s->xrayScreen->getPosition();

    // Up and right together: the machine stops as soon as either axis would leave, the other one too.
    const Vec2 diagonal = steerUntilStopped({25, 25});
    const bool atTop = diagonal.y + 10 > top, atRight = diagonal.x + 10 > right;
    EXPECT_TRUE(atTop || atRight);
    EXPECT_NE(atTop, atRight) << "one axis could still have moved";
    EXPECT_NEAR(diagonal.x - start.x, diagonal.y - start.y, 0.01) << "it went diagonally all the way";
    if (monster == 2) {
        EXPECT_TRUE(atRight) << "monster 2 reaches higher";
    } else {
        EXPECT_TRUE(atTop);
    }

    const Vec2 up = steerUntilStopped({0, 30});
    EXPECT_LE(up.y, top);
    EXPECT_GT(up.y + 10, top);
    const Vec2 l = steerUntilStopped({-30, 0});
    EXPECT_GT(l.x, left);
    EXPECT_LE(l.x - 10, left);
    const Vec2 down = steerUntilStopped({0, -30});
    EXPECT_GT(down.y, bottom);
    EXPECT_LE(down.y - 10, bottom);
    const Vec2 r = steerUntilStopped({30, 0});
    EXPECT_LE(r.x, right);
    EXPECT_GT(r.x + 10, right);
    EXPECT_EQ(s->xrayMachine->getPosition(), s->xrayScreen->getPosition());
    EXPECT_EQ(s->toolState, 51);
}

TEST_P(Phase3Travel, EveryMonstersFractureCanBeReached) {
    startXray(GetParam());
    XrayView* s = xray();
    pickXray();
    ASSERT_TRUE(steerToFracture());
    EXPECT_TRUE(s->fractureTarget->boundingBox().containsPoint(s->xrayScreen->getPosition()));
    wait(0.6);
    EXPECT_TRUE(s->darkOverlay->isVisible());
    wait(1.0);
    EXPECT_NEAR(s->plasterPanelLayer->getScale(), 1, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Monsters, Phase3Travel, ::testing::Values(1, 2, 3, 4));

// --- Plaster choice
// --------------------------------------------------------------------------------------------

TEST_F(Phase3Xray, TwoPlastersTappedGiveTheLaterPictureAndOneStar) {
    XrayView* s = xray();
    pickXray();
    ASSERT_TRUE(steerToFracture());
    // The plasters answer at once, before the panel has grown.
    wait(0.1);
    ASSERT_LT(s->plasterPanelLayer->getScale(), 0.01);
    tap(plasterPoint(2));
    EXPECT_TRUE(s->plasterOnMonster->isVisible());
    wait(0.2);
    tap(plasterPoint(7));
    auto* cache = stage::TextureCache::getInstance();
    EXPECT_EQ(s->plasterOnMonster->getTexture(), cache->addImage("1plaseter_7.png"));
    EXPECT_EQ(s->skeleton->getTexture(), cache->addImage("Skeleton_Character_1.png"));
    EXPECT_EQ(s->fractureTarget->getScale(), 0);
    // The first tap's timers stand: the machine leaves 0.5 s after it.
    wait(0.3);
    EXPECT_EQ(s->toolState, 100);
    wait(2.5);
    EXPECT_EQ(s->toolState, 0);
    EXPECT_TRUE(s->star[3]->isVisible());
    EXPECT_EQ(s->completedCount, 1);
    EXPECT_FALSE(s->darkOverlay->isVisible());
}

TEST_F(Phase3Xray, AfterSuccessTheXrayShowsTheHealedBoneAndNeverReopensTheChoice) {
    XrayView* s = xray();
    finishXray(4);
    ASSERT_TRUE(s->star[3]->isVisible());
    // Put away after the hit's pulse, the machine is whole off screen again, not a sliver at the edge.
    EXPECT_GE(s->xrayMachine->boundingBox().minX(), zav::windowSize().width);
    pickXray();
    EXPECT_TRUE(s->skeleton->isVisible());
    // The machine comes back at its own proportions, so its frame fits the screen it carries.
    for (stage::Node* n :
         {static_cast<stage::Node*>(s->xrayMachine), static_cast<stage::Node*>(s->xrayScreen)}) {
        EXPECT_FLOAT_EQ(n->getScaleX(), zav::designScaleX(1));
        EXPECT_FLOAT_EQ(n->getScaleY(), zav::designScaleY(1));
    }
    EXPECT_EQ(s->skeleton->getTexture(),
              stage::TextureCache::getInstance()->addImage("Skeleton_Character_1.png"));
    // Over the old marker and around it: no choice.
    const Vec2 c = s->joystickCentre;
    down(c);
    frames(1);
    for (Vec2 d : {Vec2{30, 0}, Vec2{0, 30}, Vec2{-30, 0}, Vec2{0, -30}, Vec2{30, 0}}) hold(c + d, 12);
    up(c);
    frames(1);
    EXPECT_EQ(s->toolState, 51);
    EXPECT_FALSE(s->darkOverlay->isVisible());
    tap(s->xrayCloseButton->getPosition());
    wait(1.6);
    EXPECT_EQ(s->toolState, 0);
    EXPECT_EQ(s->completedCount, 1);
}

}  // namespace
