// The toolkit's action factories and canned entry effects, stepped frame by frame on the virtual clock.
#include <algorithm>
#include <cmath>

#include "GameTestSupport.h"
#include "game/toolkit/ZavActionEffects.h"
#include "game/toolkit/ZavActionInstants.h"
#include "game/toolkit/ZavActionLists.h"
#include "game/toolkit/ZavActions.h"
#include "game/toolkit/ZavArray.h"
#include "game/toolkit/ZavButton.h"
#include "game/toolkit/ZavButtonImage.h"
#include "game/toolkit/ZavDesign.h"
#include "game/toolkit/ZavEases.h"
#include "game/toolkit/ZavFrameAnimation.h"
#include "game/toolkit/ZavGridEffects.h"
#include "game/toolkit/ZavImage.h"
#include "game/toolkit/ZavString.h"

namespace {

// Runs the toolkit's actions and entry effects on nodes in a running scene and reads position,
// scale, rotation, alpha or texture back at chosen frames. The fixture puts one image at (100,
// 200) in a fresh scene; the tests start an action on it, advance the virtual clock through
// seconds or frames, and compare. Timing is checked through fetchRunAction, the count of running
// actions: typically still 1 two frames before the expected end and 0 a frame after it. The image
// carries its state from one case to the next within a test, so the table loops stop its actions
// and reset it first.
class Actions : public gametest::GameTest {
  protected:
    // The picture has to be registered before imageAdd looks up pic.png, and the scene must run
    // before the clock moves any action. Base set-up comes first because the scene and the cache
    // calls build on it.
    void SetUp() override {
        GameTest::SetUp();
        gametest::addTestPicture("pic.png", 40, 40);
        stage::Scene* scene = stage::Scene::create();
        image = ZavImage::imageAdd(scene, "pic.png", 100, 200);
        runScene(scene);
    }
    void TearDown() override {
        stage::TextureCache::getInstance()->removeAllTextures();
        GameTest::TearDown();
    }
    // Frames for a number of seconds (rounded to whole frames).
    static void seconds(double s) { frames(static_cast<int>(std::lround(s * 60.0))); }
    // Takes window points, not design units. The small tolerance absorbs the float error that
    // builds up over many frame steps.
    static void expectAt(const stage::Node* n, stage::Vec2 p) {
        EXPECT_NEAR(n->getPosition().x, p.x, 1e-3);
        EXPECT_NEAR(n->getPosition().y, p.y, 1e-3);
    }
    // Not owned here: the running scene it was added to holds it, and some tests reach that scene
    // through getParent().
    ZavImage* image = nullptr;
};

// The angle given to ZavRotateTo is an offset from the current rotation, in spite of the name.
// With an absolute target, 360 from 0 could be taken as no turn at all.
TEST_F(Actions, RotateToTurnsRelatively) {
    image->applyAction(ZavRotateTo::applyRotate(0.4f, 360));
    seconds(0.2);
    EXPECT_NEAR(image->fetchRotation(), 180, 1e-3);
    seconds(0.25);
    EXPECT_NEAR(image->fetchRotation(), 360, 1e-3);  // a full turn, not "already at 0"

    // Starting at 10 tells the two readings apart: a relative turn of 30 ends at 40, an absolute
    // one would end at 30.
    image->applyRotation(10);
    image->applyAction(ZavRotateTo::applyRotate(0.1f, 30));
    seconds(0.2);
    EXPECT_NEAR(image->fetchRotation(), 40, 1e-3);

    // The wiggle the scenes use ends where it started.
    image->applyRotation(0);
    // The offsets add up to zero. After two steps the angle is -30 + 30 = 0, after three it is 30,
    // and after the fourth it is 0 again. The closing nullptr ends the argument list.
    image->applyAction(ZavSequence::applySequence(
        ZavRotateTo::applyRotate(0.1f, -30), ZavRotateTo::applyRotate(0.1f, 30),
        ZavRotateTo::applyRotate(0.1f, 30), ZavRotateTo::applyRotate(0.1f, -30), nullptr));
    seconds(0.2);
    EXPECT_NEAR(image->fetchRotation(), 0, 1e-3);
    seconds(0.1);
    EXPECT_NEAR(image->fetchRotation(), 30, 1e-3);
    // 0.2 + 0.1 + 0.15 s is 0.45 s, just past the 0.4 s the four turns need, so no action may be
    // left.
    seconds(0.15);
    EXPECT_NEAR(image->fetchRotation(), 0, 1e-3);
    EXPECT_EQ(image->fetchRunAction(), 0);
}

// One table covers many factories. A case names the total time its action should take and the
// state it should leave, and the loop at the end applies the same timing check to all of them.
TEST_F(Actions, FactoriesReachTheirEndValues) {
    struct Case {
        const char* name;
        std::function<stage::Action*()> make;
        double duration;
        std::function<void(ZavImage*)> check;
    };
    // Expected values follow from the state the loop sets before a case: position (100, 200),
    // scale 1.5, rotation 0, alpha 100. Move by (10, 20) therefore ends at (110, 220) and scale by
    // 0.5 at 0.75. The fade to 127.9 expects 127, so the fraction is cut off and not rounded.
    const std::vector<Case> cases = {
        {"move to", [] { return ZavMoveTo::applyMove(0.5f, 10, 20); }, 0.5,
         [](ZavImage* i) {
             expectAt(i, {10, 20});
         }},
        {"move by", [] { return ZavMoveBy::applyMove(0.5f, 10, 20); }, 0.5,
         [](ZavImage* i) {
             expectAt(i, {110, 220});
         }},
        {"jump by home", [] { return ZavJumpBy::applyJump(0.5f, 0, 0, 30, 2); }, 0.5,
         [](ZavImage* i) {
             expectAt(i, {100, 200});
         }},
        {"jump to", [] { return ZavJumpTo::applyJump(0.5f, 50, 60, 30, 3); }, 0.5,
         [](ZavImage* i) {
             expectAt(i, {50, 60});
         }},
        {"scale to", [] { return ZavScaleTo::applyScale(0.3f, 2); }, 0.3,
         [](ZavImage* i) {
             EXPECT_FLOAT_EQ(i->fetchScaleX(), 2);
             EXPECT_FLOAT_EQ(i->fetchScaleY(), 2);
         }},
        {"scale to xy", [] { return ZavScaleTo::applyScale(0.3f, 2, 3); }, 0.3,
         [](ZavImage* i) {
             EXPECT_FLOAT_EQ(i->fetchScaleX(), 2);
             EXPECT_FLOAT_EQ(i->fetchScaleY(), 3);
         }},
        {"scale by", [] { return ZavScaleBy::applyScale(0.3f, 0.5f); }, 0.3,
         [](ZavImage* i) { EXPECT_FLOAT_EQ(i->fetchScaleX(), 0.75f); }},
        {"scale by xy", [] { return ZavScaleBy::applyScale(0.3f, 2, 0.5f); }, 0.3,
         [](ZavImage* i) {
             // The axes scale independently from 1.5: 1.5 * 2 = 3 and 1.5 * 0.5 = 0.75.
             EXPECT_FLOAT_EQ(i->fetchScaleX(), 3);
             EXPECT_FLOAT_EQ(i->fetchScaleY(), 0.75f);
         }},
        {"rotate by", [] { return ZavRotateBy::applyRotate(0.3f, -90); }, 0.3,
         [](ZavImage* i) { EXPECT_NEAR(i->fetchRotation(), -90, 1e-3); }},
        {"fade out", [] { return ZavFadeOut::applyFadeOut(0.3f); }, 0.3,
         [](ZavImage* i) { EXPECT_EQ(i->fetchAlpha(), 0); }},
        {"fade in", [] { return ZavFadeIn::applyFadeIn(0.3f); }, 0.3,
         [](ZavImage* i) { EXPECT_EQ(i->fetchAlpha(), 255); }},
        {"fade to 127.9", [] { return ZavFadeTo::applyFade(0.3f, 127.9f); }, 0.3,
         [](ZavImage* i) { EXPECT_EQ(i->fetchAlpha(), 127); }},
        {"repeat twice", [] { return ZavRepeat::applyRepeat(ZavMoveBy::applyMove(0.2f, 10, 0), 2); }, 0.4,
         [](ZavImage* i) {
             // The relative move runs twice and adds up: 100 + 10 + 10.
             expectAt(i, {120, 200});
         }},
        {"spawn lasts the longest",
         [] {
             return ZavSpawn::applySpawn(ZavMoveBy::applyMove(0.2f, 10, 0), ZavScaleTo::applyScale(0.5f, 2),
                                         nullptr);
         },
         0.5,
         [](ZavImage* i) {
             // The move is over after 0.2 s and must hold its end while the scaling goes on to 0.5
             // s.
             expectAt(i, {110, 200});
             EXPECT_FLOAT_EQ(i->fetchScale(), 2);
         }},
        {"sequence of one",
         [] { return ZavSequence::applySequence(ZavMoveBy::applyMove(0.2f, 0, -50), nullptr); }, 0.2,
         [](ZavImage* i) {
             expectAt(i, {100, 150});
         }},
        {"sequence of two",
         [] {
             // The durations add up, 0.2 s of waiting and 0.2 s of moving, which gives the 0.4 s
             // below.
             return ZavSequence::applyWithTwoActions(ZavDelayTime::applyDelayTime(0.2f),
                                                     ZavMoveTo::applyMove(0.2f, 0, 0));
         },
         0.4,
         [](ZavImage* i) {
             expectAt(i, {0, 0});
         }},
        {"sequence from array",
         [] {
             return ZavSequence::applyWithArray(ZavArray::setObjects(
                 ZavMoveBy::applyMove(0.1f, 5, 0), ZavMoveBy::applyMove(0.1f, 5, 0), nullptr));
         },
         0.2,
         [](ZavImage* i) {
             expectAt(i, {110, 200});
         }},
        {"interval only waits", [] { return ZavActionInterval::applyActionInterval(0.3f); }, 0.3,
         [](ZavImage* i) {
             expectAt(i, {100, 200});
         }},
        {"eased back in-out", [] { return ZavEaseBackInOut::applyAction(ZavMoveTo::applyMove(0.3f, 0, 0)); },
         0.3,
         [](ZavImage* i) {
             // Whatever the curve does on the way, an eased move must land exactly on the goal;
             // this holds for the eased cases below as well.
             expectAt(i, {0, 0});
         }},
        {"eased elastic out",
         [] { return ZavEaseElasticOut::applyEaseElasticOut(ZavMoveTo::applyMove(0.3f, 0, 0)); }, 0.3,
         [](ZavImage* i) {
             expectAt(i, {0, 0});
         }},
        {"eased bounce in",
         [] { return ZavEaseBounceIn::applyEaseBounceIn(ZavMoveTo::applyMove(0.3f, 0, 0)); }, 0.3,
         [](ZavImage* i) {
             expectAt(i, {0, 0});
         }},
        {"eased rate in-out",
         [] { return ZavEaseInOut::applyEaseInOut(ZavMoveTo::applyMove(0.3f, 0, 0), 2); }, 0.3,
         [](ZavImage* i) {
             expectAt(i, {0, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what a failed case may have left running, otherwise the count of actions below
        // would be wrong for this one too.
        image->stopAllActions();
        image->applyPosition(100, 200);
        // Neither 1 nor a target used in the table, so scaling to a value and scaling by a factor
        // give different results. Alpha 100 likewise lies away from both ends, so fading in and
        // fading out each have to change it.
        image->applyScale(1.5f);
        image->applyRotation(0);
        image->applyAlpha(100);
        stage::Action* a = c.make();
        // A null action ends the whole test here, not just this case, because running it would
        // make no sense.
        ASSERT_NE(a, nullptr);
        image->applyAction(a);
        // For 0.5 s this is 28 of 30 frames. The 3 frames after the check bring it to 31, so an
        // action that is a few frames too long or too short is caught.
        seconds(c.duration - 2.0 / 60);
        EXPECT_EQ(image->fetchRunAction(), 1);  // not over early
        frames(3);
        EXPECT_EQ(image->fetchRunAction(), 0);
        c.check(image);
    }
}

TEST_F(Actions, EasesShapeTheWayNotTheEnd) {
    // Half-way through a 0.6 s move from x 100 to 0, read the eased position.
    auto midX = [&](stage::ActionInterval* a) {
        // Restarting from the same point makes the readings of successive calls comparable.
        image->stopAllActions();
        image->applyPosition(100, 200);
        image->applyAction(a);
        // 18 of the 36 frames, which is exactly half the time.
        seconds(0.3);
        return image->fetchPositionX();
    };
    // The plain move is the yardstick: linear, so x is 50 at half time. As x falls from 100 to 0,
    // a larger x means less of the way covered.
    EXPECT_NEAR(midX(ZavMoveTo::applyMove(0.6f, 0, 200)), 50, 1e-3);
    EXPECT_GT(midX(ZavEaseIn::applyEaseIn(ZavMoveTo::applyMove(0.6f, 0, 200), 2)), 50);    // slow start
    EXPECT_LT(midX(ZavEaseOut::applyEaseOut(ZavMoveTo::applyMove(0.6f, 0, 200), 2)), 50);  // slow end
    // Default period 0.3 is the same curve as the explicit one.
    const float elasticDefault = midX(ZavEaseElastic::applyEaseElastic(ZavMoveTo::applyMove(0.6f, 0, 200)));
    EXPECT_FLOAT_EQ(elasticDefault,
                    midX(ZavEaseElastic::applyEaseElastic(ZavMoveTo::applyMove(0.6f, 0, 200), 0.3f)));
    EXPECT_FLOAT_EQ(midX(ZavEaseElasticIn::applyEaseElasticIn(ZavMoveTo::applyMove(0.6f, 0, 200))),
                    midX(ZavEaseElasticIn::applyEaseElasticIn(ZavMoveTo::applyMove(0.6f, 0, 200), 0.3f)));
    // A different period has to change the curve, which shows that the argument is really passed
    // on.
    EXPECT_NE(midX(ZavEaseElasticOut::applyEaseElasticOut(ZavMoveTo::applyMove(0.6f, 0, 200))),
              midX(ZavEaseElasticOut::applyEaseElasticOut(ZavMoveTo::applyMove(0.6f, 0, 200), 1.0f)));
    // The in-out curve is symmetric about its middle, so at half time it meets the linear move.
    EXPECT_NEAR(midX(ZavEaseElasticInOut::applyEaseElasticInOut(ZavMoveTo::applyMove(0.6f, 0, 200))), 50,
                1e-3);
    EXPECT_LT(midX(ZavEaseBounceOut::applyEaseBounceOut(ZavMoveTo::applyMove(0.6f, 0, 200))), 50);
    // A looser bound than for the bounce-out above: it only asks that the node has left its start.
    EXPECT_LT(midX(ZavEaseBounce::applyEaseBounce(ZavMoveTo::applyMove(0.6f, 0, 200))), 100);

    // Back-out passes the goal before settling on it.
    image->stopAllActions();
    image->applyPosition(100, 200);
    image->applyAction(ZavEaseBackOut::applyAction(ZavMoveTo::applyMove(0.6f, 0, 200)));
    float lowest = 100;
    // 40 frames outlast the 36 of the move, so the loop sees the overshoot below 0 and leaves the
    // node settled for the check after it.
    for (int i = 0; i < 40; ++i) {
        frames(1);
        lowest = std::min(lowest, image->fetchPositionX());
    }
    EXPECT_LT(lowest, 0);
    EXPECT_NEAR(image->fetchPositionX(), 0, 1e-3);
    // Back-in first moves away from the goal.
    image->applyAction(ZavEaseBackIn::applyAction(ZavMoveTo::applyMove(0.6f, 100, 200)));
    // The node starts from x 0, where the move before left it, and heads for 100. Six frames are
    // 0.1 s of the 0.6 s, early enough to catch it on the wrong side of 0.
    frames(6);
    EXPECT_LT(image->fetchPositionX(), 0);
}

TEST_F(Actions, ShowHideAndRepeatForever) {
    // Hiding takes no time, so it shows after a single frame. Ten frames in total, about 0.17 s,
    // lie past the 0.1 s delay, and by then the node is visible again.
    image->applyAction(ZavSequence::applySequence(ZavHide::create(), ZavDelayTime::applyDelayTime(0.1f),
                                                  ZavShow::create(), nullptr));
    frames(1);
    EXPECT_TRUE(image->fetchHidden());
    seconds(0.15);
    EXPECT_FALSE(image->fetchHidden());

    // A pass lasts 6 frames and moves x by 1. In 3 s there are 180 / 6 = 30 passes, from 100 to
    // 130, since a relative move continues from where the last pass ended.
    image->applyAction(ZavRepeatForever::applyRepeatForever(ZavMoveBy::applyMove(0.1f, 1, 0)));
    seconds(3);
    EXPECT_NEAR(image->fetchPositionX(), 130, 1e-2);
    // A repeat without end keeps counting as a running action; only stopping it would bring this
    // to 0.
    EXPECT_EQ(image->fetchRunAction(), 1);
}

// Targets of the call actions.
class Callee : public stage::Node {
  public:
    STAGE_CREATE_FUNC(Callee)
    void plain() { calls.push_back("plain"); }
    void withNode(stage::Node* n) { calls.push_back(n ? "node" : "null"); }
    // The data pointer is read as a C string, so a caller has to pass zero-terminated text that is
    // still alive when the action fires.
    void withData(stage::Node* n, void* d) {
        calls.push_back(std::string("data ") + static_cast<const char*>(d));
    }
    // Tells apart the object handed to the action from any other; the test passes the callee
    // itself.
    void withObject(stage::Ref* o) { calls.push_back(o == this ? "object self" : "object other"); }
    std::vector<std::string> calls;
};

TEST_F(Actions, CallActionsRunOnceWhenReached) {
    Callee* callee = Callee::create();
    // As a child of the image, the callee stays alive while the actions refer to it.
    image->addObject(callee);
    // Static storage outlives the sequence, which carries only the raw pointer to it.
    static char tag[] = "x";
    image->applyAction(ZavSequence::applySequence(
        ZavDelayTime::applyDelayTime(0.1f), ZavCallFunc::create(callee, callfunc_selector(Callee::plain)),
        ZavCallFuncN::create(callee, callfuncN_selector(Callee::withNode)),
        ZavCallFuncND::create(callee, callfuncND_selector(Callee::withData), tag),
        ZavCallFuncO::create(callee, callfuncO_selector(Callee::withObject), callee), nullptr));
    // 3 frames are 0.05 s, half the delay, so nothing may have been called yet.
    frames(3);
    EXPECT_TRUE(callee->calls.empty());
    seconds(0.2);
    // Comparing the whole list checks three things at once: the order, the arguments, and that no
    // call was made twice.
    EXPECT_EQ(callee->calls, (std::vector<std::string>{"plain", "node", "data x", "object self"}));
}

// --- Entry effects ---

struct EffectCase {
    // The code that picks the effect, passed as the last argument of ZavEntryAction.
    int effect;
    stage::Vec2 atOnce;  // position right after the call
    stage::Vec2 atEnd;   // position when the effect is over
    double total;        // seconds until it is over (d 0.5, t 0.2)
};

TEST_F(Actions, EntryEffectsMoveFromTheCallPosition) {
    const stage::Vec2 p{100, 200};
    const float W = 320, H = 480;
    // Codes 0 to 3 move the node one window height or width away at once and bring it back to p;
    // codes 4 to 7 start at p and leave in the same four directions. These take delay plus
    // duration, 0.2 + 0.5 = 0.7 s. Code 9 ignores the duration and takes 16 steps of 0.03 s after
    // the delay, 0.68 s.
    const std::vector<EffectCase> cases = {
        {0, {p.x, p.y + H}, p, 0.7}, {1, {p.x, p.y - H}, p, 0.7}, {2, {p.x - W, p.y}, p, 0.7},
        {3, {p.x + W, p.y}, p, 0.7}, {4, p, {p.x, p.y + H}, 0.7}, {5, p, {p.x, p.y - H}, 0.7},
        {6, p, {p.x - W, p.y}, 0.7}, {7, p, {p.x + W, p.y}, 0.7}, {9, p, p, 0.2 + 16 * 0.03},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.effect);
        image->stopAllActions();
        image->applyPosition(p.x, p.y);
        ZavActionEffects::ZavEntryAction(image, 0.5f, 0.2f, c.effect);
        // No frame has run yet, so the jump to the start position must be made by the call itself
        // and not by the action.
        expectAt(image, c.atOnce);
        seconds(0.15);
        expectAt(image, c.atOnce);  // the delay holds it
        // For 0.7 s this reaches frame 40 of 42, and the 3 frames below pass the end.
        seconds(c.total - 0.15 - 2.0 / 60);
        EXPECT_EQ(image->fetchRunAction(), 1);
        frames(3);
        EXPECT_EQ(image->fetchRunAction(), 0);
        expectAt(image, c.atEnd);
    }
}

TEST_F(Actions, ShakeWalksItsPathInDesignUnits) {
    image->applyPosition(100, 200);
    ZavActionEffects::ZavEntryAction(image, 9);  // no delay; d unused
    // The path's points are offsets from the start, not steps: at 0.0333 s the node has reached
    // start + (3, 3) and is one ninth of the way on to start + (0, -4).
    frames(2);
    // The share of the second step already done: (0.0333 - 0.03) / 0.03 is about 0.11. In design
    // units that puts the node near (3 * 0.89, 3 - 7 * 0.11), about (2.67, 2.22) from its start.
    const float f = (2.0f / 60 - 0.03f) / 0.03f;
    EXPECT_NEAR(image->fetchPositionX(), 100 + zav::designX(3) * (1 - f), 1e-3);
    EXPECT_NEAR(image->fetchPositionY(), 200 + zav::designY(3) + (zav::designY(-4) - zav::designY(3)) * f,
                1e-3);
    image->applyPosition(0, 0);  // a move-to path ignores where the node went meanwhile
    seconds(0.6);
    expectAt(image, {100, 200});
}

TEST_F(Actions, EnterFromAboveOvershootsOnItsWayBack) {
    // Design (384, 512) is the middle of the window.
    const stage::Vec2 mid = zav::designPoint(384, 512);
    image->applyPosition(mid.x, mid.y);
    ZavActionEffects::ZavEntryAction(image, 0.5f, 0, 0);
    // Code 0 lifts the node by the window height of 480 points before the first frame.
    expectAt(image, {mid.x, mid.y + 480});
    float lowest = 1e9f;
    // 31 frames are one more than the 0.5 s move needs, so the last position read is the resting
    // one.
    for (int i = 0; i < 31; ++i) {
        frames(1);
        lowest = std::min(lowest, image->fetchPositionY());
    }
    // y grows upwards, so a value under mid.y means the node fell past its goal before coming
    // back.
    EXPECT_LT(lowest, mid.y);
    EXPECT_GT(lowest, mid.y - 60);  // slightly
    expectAt(image, mid);
}

TEST_F(Actions, PulseAndSquashGrowFromTheScaleSetAfterTheCall) {
    // Effects 8 and 10 end at this design scale, not at whatever scale the node had when they were
    // called.
    const float one = zav::designScale(1.0f);

    // Press pulse: after the delay, to 0.8 then back to 1.0 (design scale), d each.
    image->applyScale(1);
    ZavActionEffects::ZavEntryAction(image, 0.2f, 0.1f, 8);
    // Set after the call on purpose: the effect must take its starting scale when its scaling
    // begins. A scale stored during the call would bring the node back to 1.
    image->applyScale(0.3f);
    seconds(0.1);
    EXPECT_NEAR(image->fetchScale(), 0.3f, 1e-4);
    // 0.1 s of delay and 0.2 s of the first half: the node is at its smallest target, 0.8.
    seconds(0.2);
    EXPECT_NEAR(image->fetchScale(), zav::designScale(0.8f), 1e-3);
    // 15 frames for the remaining 12, so the pulse is back at full size and finished.
    seconds(0.25);
    EXPECT_NEAR(image->fetchScale(), one, 1e-4);
    EXPECT_EQ(image->fetchRunAction(), 0);

    // Squash: the 0.1 s delay is ignored; 0.3 grows to design scale 1.0 over 0.6 s, starting at once.
    image->applyScale(1);
    ZavActionEffects::ZavEntryAction(image, 0.2f, 0.1f, 10);
    image->applyScale(0.3f);
    frames(1);
    // Growth on the very first frame shows that the delay passed in is not used by this effect.
    EXPECT_GT(image->fetchScaleX(), 0.3f);
    // Together with the frame above this makes 12 frames, 0.2 s: the end of the first of three
    // equal stages, narrower than tall.
    seconds(0.2 - 1.0 / 60);
    EXPECT_NEAR(image->fetchScaleX(), zav::designScaleX(0.9f), 1e-3);
    EXPECT_NEAR(image->fetchScaleY(), zav::designScaleY(1.0f), 1e-3);
    // At 0.4 s the second stage ends with the proportions swapped, wider than tall. The last stage
    // evens them out.
    seconds(0.2);
    EXPECT_NEAR(image->fetchScaleX(), zav::designScaleX(1.0f), 1e-3);
    EXPECT_NEAR(image->fetchScaleY(), zav::designScaleY(0.9f), 1e-3);
    // 0.18 s rounds to 11 frames, 35 of 36 in all, so the effect still runs; two more frames take
    // it past the end.
    seconds(0.18);
    EXPECT_EQ(image->fetchRunAction(), 1);
    frames(2);
    EXPECT_EQ(image->fetchRunAction(), 0);
    EXPECT_NEAR(image->fetchScaleX(), one, 1e-4);
    EXPECT_NEAR(image->fetchScaleY(), one, 1e-4);
}

TEST_F(Actions, EffectsWorkOnMenusAndItemsAndIgnoreUnknownCodes) {
    ZavButtonImage* item = ZavButtonImage::imageAdd("pic.png", "pic.png");
    ZavButton* menu = ZavButton::btnAdd(item, image->getParent(), 50, 60, nullptr);
    // The form without a delay: duration, then code. The pulse takes 0.1 s down and 0.1 s back, so
    // the 0.3 s below cover both it and the menu's 0.1 s slide.
    ZavActionEffects::ZavEntryAction(item, 0.1f, 8);
    ZavActionEffects::ZavEntryAction(menu, 0.1f, 0.0f, 2);
    EXPECT_EQ(item->fetchRunAction(), 1);
    // Code 2 places the menu one window width to the left, 50 - 320 = -270, before any frame runs.
    expectAt(menu, {50 - 320, 60});
    seconds(0.3);
    EXPECT_NEAR(item->fetchScale(), zav::designScale(1.0f), 1e-4);
    expectAt(menu, {50, 60});

    // 11 lies just past the highest code tested above. An unknown code must start no action and
    // leave position and scale as they were.
    for (int code : {11, -1, 100}) {
        SCOPED_TRACE(code);
        image->applyPosition(10, 20);
        image->applyScale(0.5f);
        ZavActionEffects::ZavEntryAction(image, 0.5f, 0.1f, code);
        EXPECT_EQ(image->fetchRunAction(), 0);
        expectAt(image, {10, 20});
        EXPECT_FLOAT_EQ(image->fetchScale(), 0.5f);
    }
}

// --- Frame animation and grid effects ---

TEST_F(Actions, FrameAnimationPlaysOnceAndStaysOnTheLastFrame) {
    gametest::addTestPicture("f1.png", 10, 10);
    gametest::addTestPicture("f2.png", 20, 20);
    gametest::addTestPicture("f3.png", 30, 30);
    // Looks the picture up in the shared cache, so comparing pointers is enough to tell which
    // frame the image shows.
    auto texture = [](const char* name) { return stage::TextureCache::getInstance()->textureForKey(name); };
    ZavArray* files =
        ZavArray::setObjects(ZavString::stringWithFormat("f%d.png", 1), ZavString::stringWithFormat("f2.png"),
                             ZavString::stringWithFormat("f3.png"), nullptr);
    stage::ActionInterval* animation = ZavFrameAnimation::applyFrame(0.1f, files);
    ASSERT_NE(animation, nullptr);
    // Three pictures at 0.1 s each.
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
    image->applyAction(animation);
    // The readings fall at 0.05 s and 0.15 s, in the middle of the first and second picture, where
    // rounding at a change of picture cannot matter.
    seconds(0.05);
    EXPECT_EQ(image->getTexture(), texture("f1.png"));
    seconds(0.1);
    EXPECT_EQ(image->getTexture(), texture("f2.png"));
    seconds(0.3);
    // At 0.45 s the animation is over, and the node keeps f3.png instead of going back to pic.png.
    EXPECT_EQ(image->getTexture(), texture("f3.png"));
    EXPECT_EQ(image->fetchRunAction(), 0);
    // Without a list of files there is no animation, and the caller gets null, which must be
    // checked before running it.
    EXPECT_EQ(ZavFrameAnimation::applyFrame(0.1f, nullptr), nullptr);
}

TEST_F(Actions, GridFactoriesMakeTimedEffects) {
    // All effects last 0.5 s so that one loop can check them; the other arguments only need to be
    // valid for the factory in question.
    const std::vector<std::pair<const char*, std::function<stage::ActionInterval*()>>> factories = {
        {"shaky 3D", [] { return ZavShaky3D::applyShaky3D(0.5f, 4, 3, 5, true); }},
        {"waves 3D", [] { return ZavWaves3D::applyWaves3D(0.5f, 4, 3, 2, 10); }},
        {"flip x", [] { return ZavFlipX3D::applyFlipX3D(0.5f); }},
        {"flip y", [] { return ZavFlipY3D::applyFlipY3D(0.5f); }},
        {"ripple", [] { return ZavRipple3D::applyRipple3D(0.5f, 4, 3, 160, 240, 100, 2, 10); }},
        {"liquid", [] { return ZavLiquid::applyLiquid(0.5f, 4, 3, 2, 10); }},
        {"waves", [] { return ZavWaves::applyWaves(0.5f, 4, 3, 2, 10, true, false); }},
        {"twirl", [] { return ZavTwirl::applyTwirl(0.5f, 4, 3, 160, 240, 1, 1); }},
        {"shaky tiles", [] { return ZavShakyTiles3D::applyShakyTiles3D(0.5f, 4, 3, 5, false); }},
        {"shattered tiles", [] { return ZavShatteredTiles3D::applyShatteredTiles3D(0.5f, 4, 3, 5, false); }},
        {"shuffle", [] { return ZavShuffleTiles::applyShuffleTiles(0.5f, 4, 3, 7); }},
        {"fade top right", [] { return ZavFadeOutTRTiles::applyFadeOutTRTiles(0.5f, 4, 3); }},
        {"fade bottom left", [] { return ZavFadeOutBLTiles::applyFadeOutBLTiles(0.5f, 4, 3); }},
        {"fade up", [] { return ZavFadeOutUpTiles::applyFadeOutUpTiles(0.5f, 4, 3); }},
        {"fade down", [] { return ZavFadeOutDownTiles::applyFadeOutDownTiles(0.5f, 4, 3); }},
        {"turn off", [] { return ZavTurnOffTiles::applyTurnOffTiles(0.5f, 4, 3); }},
        {"waves tiles", [] { return ZavWavesTiles3D::applyWavesTiles3D(0.5f, 4, 3, 2, 10); }},
        {"jump tiles", [] { return ZavJumpTiles3D::applyJumpTiles3D(0.5f, 4, 3, 2, 10); }},
        {"split rows", [] { return ZavSplitRows::applySplitRows(0.5f, 3); }},
        {"split columns", [] { return ZavSplitCols::applySplitCols(0.5f, 4); }},
        {"lens", [] { return ZavLens3D::applyLens3D(0.5f, 4, 3, 160, 240, 80); }},
    };
    for (const auto& [name, make] : factories) {
        SCOPED_TRACE(name);
        stage::ActionInterval* effect = make();
        ASSERT_NE(effect, nullptr);
        EXPECT_FLOAT_EQ(effect->getDuration(), 0.5f);
        image->applyAction(effect);
        frames(3);
        EXPECT_NE(image->getGrid(), nullptr);  // the node is drawn through a grid meanwhile
        // 33 frames in total against the 30 of the effect.
        seconds(0.5);
        EXPECT_EQ(image->fetchRunAction(), 0);
        // Removes the grid by hand; one left over would let the next case pass its grid check
        // without having made its own.
        image->setGrid(nullptr);
    }
}

}  // namespace
