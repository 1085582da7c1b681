// The monster's expressions on the virtual clock: the normalAllowed cycle and hand-backs, the layer motions
// (look-around, cough, hops, breathing), the eye-follow and the idle timers of each scene.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/toolkit/ZavDesign.h"
#include "stage/audio/RecordingBackend.h"
#include "stage/base/Random.h"
#include "stage/core/Scheduler.h"
#include "test_monster_support.h"

namespace {

using gametest::RigScene;
using Method = void (MonsterScene::*)(float);

// Fixture for tests that drive one rig on the virtual clock. They mostly read three things: the
// rig's normalAllowed flag (1 at rest, 0 while an expression holds it), the effects noted by the
// recording audio backend, and the scheduler's list of timers. Time moves only when a test asks
// for frames, so each check happens at a known moment after the call it examines.
class MonsterExpressions : public gametest::GameTest {
  protected:
    // The texture cache is emptied after the base class has torn down, so textures loaded for one
    // test are not carried into the next.
    void TearDown() override {
        GameTest::TearDown();
        stage::TextureCache::getInstance()->removeAllTextures();
    }
    // Sixty frames make one second. Rounding matters because a product such as 1.1 * 60 need not
    // be exactly 66 in floating point, and plain truncation could then drop a frame.
    static void seconds(double s) { frames(static_cast<int>(std::lround(s * 60))); }
    // Returns a copy of the recorder's whole list, oldest first, not just the newest sounds. Tests
    // therefore note its size before a call and look at what was added beyond that.
    static std::vector<std::string> effectsPlayed() {
        std::vector<std::string> out;
        for (const auto& e : stage::Audio::instance().recording()->effects()) out.push_back(e.file);
        return out;
    }
    // The scheduler looks a timer up by method and target together, so the method pointer is cast
    // to the general selector type and the answer concerns this rig alone.
    static bool scheduled(MonsterScene* m, Method method) {
        return director()->getScheduler()->isScheduled(static_cast<stage::SEL_SCHEDULE>(method), m);
    }
    // A monster at rest: normalExpression has run and handed normalAllowed back.
    static RigScene* resting(int character, const MonsterSceneConfig& config = MonsterSceneConfig::phase1()) {
        // A null rig is handed on to the caller, because a gtest ASSERT cannot be used in a
        // function that returns a value. Each test that calls this helper checks the pointer
        // itself.
        RigScene* m = gametest::startRig(character, config);
        if (m) {
            m->normalExpression();
            // The normal face needs 0.4 s before it sets normalAllowed back to 1, so half a second
            // is enough for the flag to be 1 when the rig is returned.
            seconds(0.5);
        }
        return m;
    }
};

// One row for each expression in the hand-back test. A handBack of 0 marks an expression that
// leaves normalAllowed alone, and the test then skips the timing checks.
struct Cycle {
    const char* name;
    Method method;
    double handBack;    // seconds until normalExpression (0: the expression does not touch the flag)
    const char* sound;  // effect started, or null
};

// The right look lasts 2.0 s because it runs on into the left look, which takes 1.0 s when started
// by itself. A change to an expression's length or sound must be matched here.
const Cycle kCycles[] = {
    {"happyExpression", &MonsterScene::happyExpression, 1.0, "Happy (3).m4a"},
    {"hitExpression", &MonsterScene::hitExpression, 0.8, "Pain (4).m4a"},
    {"khansi_expression", &MonsterScene::khansi_expression, 4.0, "Coughing.m4a"},
    {"blinkingEyeExpression", &MonsterScene::blinkingEyeExpression, 0.8, nullptr},
    {"rightEyeExpression", &MonsterScene::rightEyeExpression, 2.0,
     "Curious (1).m4a"},  // through the left look
    {"leftEyeExpression", &MonsterScene::leftEyeExpression, 1.0, nullptr},
    {"above_expression1", &MonsterScene::above_expression1, 1.0, nullptr},
    {"breth_expression", &MonsterScene::breth_expression, 0, nullptr},
    {"above_expression", &MonsterScene::above_expression, 0, nullptr},
    {"cry_expression", &MonsterScene::cry_expression, 0, nullptr},
};

// Brackets the moment the flag returns, which is handBack plus the 0.4 s of the normal face. For
// the hit that is 0.8 + 0.4 = 1.2 s: the flag must still be 0 at 1.1 s and be 1 at 1.3 s.
TEST_F(MonsterExpressions, NormalAllowedDropsForAnExpressionAndComesBackAfterItsHandBack) {
    for (const Cycle& c : kCycles) {
        SCOPED_TRACE(c.name);
        // Each row starts from a reset game, so timers and actions left by the previous expression
        // cannot move this one's flag.
        resetAll();
        RigScene* m = resting(2);
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->normalAllowed, 1);
        // Counted after the rig has come to rest, so sounds from the setup are not credited to the
        // expression.
        const size_t before = effectsPlayed().size();
        (m->*c.method)(0);
        const std::vector<std::string> all = effectsPlayed();
        // Keeps only the effects started by the call itself, since no frame has run yet. Comparing
        // whole vectors below also catches a second, unwanted sound.
        const std::vector<std::string> played(all.begin() + static_cast<long>(before), all.end());
        if (c.sound) {
            EXPECT_EQ(played, std::vector<std::string>{c.sound});
        } else {
            EXPECT_TRUE(played.empty());
        }
        if (c.handBack == 0) {
            EXPECT_EQ(m->normalAllowed, 1);
            continue;
        }
        EXPECT_EQ(m->normalAllowed, 0);
        // Still resting-not-allowed until 0.4 s after the hand-back to the normal face.
        seconds(c.handBack + 0.3);
        EXPECT_EQ(m->normalAllowed, 0);
        seconds(0.2);
        EXPECT_EQ(m->normalAllowed, 1);
    }
}

// The checked moment is 0.5 + 0.75 = 1.25 s after the hit. The hit's hand-back gives the flag at
// 0.8 + 0.4 = 1.2 s, while the laugh's own would give it only at 0.5 + 1.0 + 0.4 = 1.9 s, so a 1
// here can only come from the hit.
TEST_F(MonsterExpressions, AnExpressionDoesNotCancelAnEarlierHandBack) {
    // A laugh (1.0 s) started 0.5 s into a hit (0.8 s): the hit's hand-back still comes at 0.8 s.
    RigScene* m = resting(3);
    ASSERT_NE(m, nullptr);
    m->hitExpression();
    seconds(0.5);
    m->happyExpression();
    seconds(0.3 + 0.45);  // 0.4 s after the hit's hand-back
    EXPECT_EQ(m->normalAllowed, 1);
}

TEST_F(MonsterExpressions, BlinkAndIdleTicksDoNothingWhileAnExpressionRuns) {
    RigScene* m = resting(2);
    ASSERT_NE(m, nullptr);
    // Set by hand, with no expression behind it, so nothing is already scheduled that would raise
    // the flag again.
    m->normalAllowed = 0;
    std::vector<size_t> running;
    // The count of running actions per face part serves as a fingerprint: an expression that got
    // past the flag would start actions on some part and change it.
    for (stage::Node* part : m->faceLayer->getChildren())
        running.push_back(part->getNumberOfRunningActions());
    const size_t sounds = effectsPlayed().size();
    m->blinkingEyeExpression();
    m->idel_expression();
    std::vector<size_t> after;
    for (stage::Node* part : m->faceLayer->getChildren()) after.push_back(part->getNumberOfRunningActions());
    EXPECT_EQ(after, running);
    EXPECT_EQ(effectsPlayed().size(), sounds);
    // Longer than the slowest hand-back in kCycles, the cough's 4.0 s plus 0.4 s, so one scheduled
    // by mistake would have shown by now.
    seconds(5);
    EXPECT_EQ(m->normalAllowed, 0);  // and no hand-back was scheduled
}

// The expression's choice depends on the parity of one random draw. The test searches for a seed
// giving the wanted parity instead of fixing a number, so it does not depend on the generator's
// actual sequence.
TEST_F(MonsterExpressions, IdlePicksACoughForAnOddDrawAndALookAroundForAnEvenOne) {
    // Find seeds whose next draw is odd and even, then replay them.
    for (bool odd : {true, false}) {
        SCOPED_TRACE(odd ? "odd" : "even");
        uint64_t seed = 1;
        // Tries seeds from 1 upwards, drawing once from each, and stops at the first whose draw
        // has the wanted lowest bit.
        for (;; ++seed) {
            stage::Random::instance().seed(seed);
            if (((stage::Random::instance().next() & 1u) != 0) == odd) break;
        }
        resetAll();
        RigScene* m = resting(4);
        ASSERT_NE(m, nullptr);
        // Seeded again because the search used up the draw, and resetting and building the rig may
        // use others. The idle expression must get the very draw that was examined.
        stage::Random::instance().seed(seed);
        const size_t before = effectsPlayed().size();
        m->idel_expression();
        EXPECT_EQ(m->normalAllowed, 0);
        ASSERT_EQ(effectsPlayed().size(), before + 1);
        EXPECT_EQ(effectsPlayed().back(), odd ? "Coughing.m4a" : "Curious (1).m4a");
    }
}

// The look-around raises the face by 10 design units and later lowers it, but the tilt stays. At
// 3.0 s the whole 2.0 s look and the 0.4 s settling are over, so the values read there are the
// lasting ones.
TEST_F(MonsterExpressions, LookAroundLeavesTheFaceTiltedAtMinusFiveAtItsStartingHeight) {
    for (int character : {1, 2}) {
        SCOPED_TRACE("monster " + std::to_string(character));
        resetAll();
        RigScene* m = resting(character);
        ASSERT_NE(m, nullptr);
        m->breth_expression();
        const stage::Vec2 start = m->faceLayer->getPosition();
        m->rightEyeExpression();
        seconds(0.5);
        EXPECT_NEAR(m->faceLayer->getRotation(), -5, 0.01);
        EXPECT_NEAR(m->faceLayer->fetchPositionY(), start.y + zav::designY(10), 0.01);
        seconds(2.5);
        EXPECT_NEAR(m->faceLayer->getRotation(), -5, 0.01);
        EXPECT_NEAR(m->faceLayer->fetchPositionY(), start.y, 0.01);
        EXPECT_NEAR(m->faceLayer->fetchPositionX(), start.x, 0.01);
    }
}

// Monster 1 has one eye, so the look must leave its white alone, while monster 3 gets both whites
// placed relative to their anchors.
TEST_F(MonsterExpressions, LookAroundPlacesTheWhitesExceptOnTheOneEyedMonster) {
    for (int character : {1, 3}) {
        SCOPED_TRACE("monster " + std::to_string(character));
        resetAll();
        RigScene* m = resting(character);
        ASSERT_NE(m, nullptr);
        // A marker position that the look would overwrite. If it is still (1, 1) afterwards, the
        // expression did not place this white.
        m->whiteLeft->setPosition(stage::Vec2{1, 1});
        m->rightEyeExpression();
        frames(1);
        const stage::Vec2 expected =
            character == 1 ? stage::Vec2{1, 1} : m->anchorWhiteLeft + stage::Vec2{0, -2};
        EXPECT_EQ(m->whiteLeft->getPosition(), expected);
        if (character != 1) {
            EXPECT_EQ(m->whiteRight->getPosition(), m->anchorWhiteRight + stage::Vec2(0, -1));
        }
        // The eyeballs squint sideways.
        seconds(0.2);
        EXPECT_EQ(m->eyeballLeft->getPosition(), m->anchorEyeballLeft + stage::Vec2(3, 3));
        EXPECT_FLOAT_EQ(m->eyeballRight->getScaleY(), zav::designScaleY(1.1f));
        // Only says something for monster 1, whose right eyeball has to stay hidden even though
        // the look also scales it.
        EXPECT_FALSE(character == 1 && m->eyeballRight->isVisible());
    }
}

struct CoughCase {
    const char* name;
    MonsterSceneConfig config;
};

// Follows one cough through its stages: both layers are down at 0.5 s, still down at 3.95 s, just
// before the 4.0 s hand-back, and home with the flag raised at 4.85 s. The three phases run the
// same checks, as they differ in their configuration.
TEST_F(MonsterExpressions, AfterACoughTheLayersAreBack4point8SecondsLaterAndBreatheAgain) {
    const CoughCase cases[] = {{"phase 1", MonsterSceneConfig::phase1()},
                               {"phase 2", MonsterSceneConfig::phase2()},
                               {"phase 3", MonsterSceneConfig::phase3()}};
    for (const CoughCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetAll();
        RigScene* m = resting(2, c.config);
        ASSERT_NE(m, nullptr);
        // A place other than the origin shows that the cough brings the layer back to where it was
        // and not simply to zero.
        m->faceLayer->setPosition(stage::Vec2{3, 4});  // where an eye-follow left it
        m->saveLayerPositions();
        m->breth_expression();
        seconds(1);
        // Read after a second of breathing, so that the heights compared below are those the
        // layers had when the cough began.
        const stage::Vec2 face0 = m->faceLayer->getPosition(), body0 = m->bodyLayer->getPosition();

        m->khansi_expression();
        // The breathing is gone and both layers heave below their height.
        EXPECT_EQ(m->faceLayer->getNumberOfRunningActions(), 2u);
        EXPECT_EQ(m->bodyLayer->getNumberOfRunningActions(), 2u);
        seconds(0.5);
        EXPECT_NEAR(m->faceLayer->fetchPositionY(), face0.y - zav::designY(40), 0.01);
        EXPECT_NEAR(m->bodyLayer->fetchPositionY(), body0.y - zav::designY(20), 0.01);
        seconds(3.45);
        EXPECT_NEAR(m->faceLayer->fetchPositionY(), face0.y - zav::designY(40), 0.01);
        EXPECT_EQ(m->normalAllowed, 0);

        seconds(0.9);  // 4.85 s after the cough
        EXPECT_NEAR(m->faceLayer->fetchPositionY(), face0.y, 0.01);
        EXPECT_NEAR(m->faceLayer->fetchPositionX(), face0.x, 0.01);
        EXPECT_NEAR(m->bodyLayer->fetchPositionY(), body0.y, 0.01);
        EXPECT_EQ(m->normalAllowed, 1);
        // Taken just after breathing has restarted. An inhale lasts 2 s, so one second later the
        // scale must still be growing.
        const float s0 = m->bodyLayer->getScale();
        seconds(1);
        EXPECT_GT(m->bodyLayer->getScale(), s0);  // breathing in again
        EXPECT_EQ(m->faceLayer->getAnchorPoint(), c.config.breathPivot);
    }
}

// One breath is 2 s in and 2 s out. The layers are therefore at full size at 2 s, back to normal
// at 4 s and full again at 6 s, the face at 1.02 and the body at 1.03.
TEST_F(MonsterExpressions, BreathingSwellsTheLayersAboutThePivotOfTheScene) {
    // The pivots are written out as numbers instead of being read from the configuration, so a
    // changed preset makes this test fail.
    const std::pair<MonsterSceneConfig, stage::Vec2> cases[] = {
        {MonsterSceneConfig::phase1(), {0.65f, 0.55f}}, {MonsterSceneConfig::phase2(), {0.5f, 0.5f}}};
    for (const auto& [config, pivot] : cases) {
        resetAll();
        RigScene* m = resting(3, config);
        ASSERT_NE(m, nullptr);
        m->breth_expression();
        EXPECT_EQ(m->faceLayer->getAnchorPoint(), pivot);
        seconds(2);
        EXPECT_NEAR(m->faceLayer->getScale(), 1.02, 1e-3);
        EXPECT_NEAR(m->bodyLayer->getScale(), 1.03, 1e-3);
        seconds(2);
        EXPECT_NEAR(m->faceLayer->getScale(), 1.0, 1e-3);
        seconds(2);
        EXPECT_NEAR(m->bodyLayer->getScale(), 1.03, 1e-3);  // and again, for ever
    }
}

// Each eyeball moves 2.9% of the way from its anchor to the finger, while the face layer is placed
// at 1.7% of the finger's own coordinates. A finger at (250, 400) puts the face at (4.25, 6.8).
TEST_F(MonsterExpressions, EyesAndFaceFollowTheFingerOnlyWhileResting) {
    for (int character : {1, 3}) {
        SCOPED_TRACE("monster " + std::to_string(character));
        resetAll();
        RigScene* m = resting(character);
        ASSERT_NE(m, nullptr);
        // Kept because monster 1's right eyeball must not follow the finger and should still be
        // here afterwards.
        const stage::Vec2 right0 = m->eyeballRight->getPosition();
        m->touchPoint = stage::Vec2{250, 400};
        m->followFinger();
        const stage::Vec2 left = m->anchorEyeballLeft + (m->touchPoint - m->anchorEyeballLeft) * 0.029f;
        EXPECT_NEAR(m->eyeballLeft->fetchPositionX(), left.x, 1e-4);
        EXPECT_NEAR(m->eyeballLeft->fetchPositionY(), left.y, 1e-4);
        const stage::Vec2 right =
            character == 1 ? right0
                           : m->anchorEyeballRight + (m->touchPoint - m->anchorEyeballRight) * 0.029f;
        EXPECT_NEAR(m->eyeballRight->fetchPositionX(), right.x, 1e-4);
        EXPECT_NEAR(m->eyeballRight->fetchPositionY(), right.y, 1e-4);
        EXPECT_NEAR(m->faceLayer->fetchPositionX(), 250 * 0.017f, 1e-4);
        EXPECT_NEAR(m->faceLayer->fetchPositionY(), 400 * 0.017f, 1e-4);

        // Touch ended: eyes back on their anchors. While an expression runs the finger is not followed.
        m->eyesToAnchors();
        EXPECT_EQ(m->eyeballLeft->getPosition(), m->anchorEyeballLeft);
        m->normalAllowed = 0;
        m->touchPoint = stage::Vec2{10, 10};
        m->followFinger();
        EXPECT_EQ(m->eyeballLeft->getPosition(), m->anchorEyeballLeft);
        // The face remains at 4.25: eyesToAnchors returns only the eyes, and the blocked follow
        // does not move it to 10 * 0.017 = 0.17.
        EXPECT_NEAR(m->faceLayer->fetchPositionX(), 250 * 0.017f, 1e-4);
    }
}

// This glance starts from the eyeballs' home positions, not their anchors, and covers 1.2% of the
// distance to the finger. The eyes are checked before any frame runs, so they must be placed at
// once, while the tilt and the small drop of the face are reached over time.
TEST_F(MonsterExpressions, TakingAToolLooksAtTheFinger) {
    RigScene* m = resting(3);
    ASSERT_NE(m, nullptr);
    m->touchPoint = stage::Vec2{40, 300};
    m->above_expression1();
    EXPECT_EQ(m->eyeballLeft->getPosition(),
              m->eyeballHomeLeft + (m->touchPoint - m->eyeballHomeLeft) * 0.012f);
    seconds(1.0);
    EXPECT_NEAR(m->faceLayer->getRotation(), -5, 0.01);
    EXPECT_NEAR(m->faceLayer->fetchPositionY(), -zav::designY(2), 0.01);
}

// Measures the highest point of each layer's hop in both phases and compares the ratios. The body
// hops half as high as the face, and phase 2 half as high as phase 1.
TEST_F(MonsterExpressions, HitInPhaseTwoJumpsHalfAsHighAsInPhaseOne) {
    double face[2], body[2];
    const MonsterSceneConfig configs[2] = {MonsterSceneConfig::phase1(), MonsterSceneConfig::phase2()};
    for (int i = 0; i < 2; ++i) {
        resetAll();
        RigScene* m = resting(2, configs[i]);
        ASSERT_NE(m, nullptr);
        m->hitExpression();
        // The layers hop in place on the same clock, so one pass samples both.
        const float f0 = m->faceLayer->fetchPositionY(), b0 = m->bodyLayer->fetchPositionY();
        double pf = 0, pb = 0;
        // 66 frames are 1.1 s, enough for the whole hop, so the loop sees the peak and also ends
        // with the face landed.
        for (int k = 0; k < 66; ++k) {
            frames(1);
            pf = std::max(pf, static_cast<double>(m->faceLayer->fetchPositionY() - f0));
            pb = std::max(pb, static_cast<double>(m->bodyLayer->fetchPositionY() - b0));
        }
        face[i] = pf;
        body[i] = pb;
        EXPECT_NEAR(m->faceLayer->fetchPositionY(), f0, 0.01);  // landed where it started
    }
    // Without this lower bound, layers that never moved would pass the ratio checks below, since 0
    // is half of 0.
    EXPECT_GT(face[0], zav::designY(30));  // a real jump (back-in-out shapes the arc)
    EXPECT_NEAR(face[1], face[0] / 2, 0.02);
    EXPECT_NEAR(body[1], body[0] / 2, 0.02);
    EXPECT_NEAR(body[0], face[0] / 2, 0.02);
}

// Samples the laugh at 0.35 s for its frames, at 0.5 s for the top of the hop and at 1.55 s, after
// the 1.0 s hand-back and the 0.4 s settling, for the resting face.
TEST_F(MonsterExpressions, LaughHopsBothLayersAndShowsTheLaughingMouth) {
    RigScene* m = resting(4);
    ASSERT_NE(m, nullptr);
    m->happyExpression();
    seconds(0.35);
    EXPECT_TRUE(RigScene::showsFrame(m->lips, m->lipsName, 17));
    EXPECT_TRUE(RigScene::showsFrame(m->eyeAnimLeft, m->eyeAnimLeftName, 1));
    seconds(0.15);  // the top of the hop
    EXPECT_NEAR(m->faceLayer->fetchPositionY(), zav::designY(40), 0.5);
    EXPECT_NEAR(m->bodyLayer->fetchPositionY(), zav::designY(20), 0.25);
    seconds(1.05);  // handed back: the resting mouth and eyes
    EXPECT_TRUE(RigScene::showsFrame(m->lips, m->lipsName, 14));
    EXPECT_TRUE(RigScene::showsFrame(m->eyeAnimLeft, m->eyeAnimLeftName, 5));
    EXPECT_FLOAT_EQ(m->lips->getScaleX(), zav::designScale(0.7f));
    EXPECT_NEAR(m->faceLayer->fetchPositionY(), 0, 0.01);
}

// Starts the expressions 0.3 s apart without waiting for them to end, so their actions and
// hand-backs overlap. None of them may make a part visible that the one-eyed monster does not
// have.
TEST_F(MonsterExpressions, EveryExpressionRunsOnTheOneEyedMonsterWithoutShowingItsHiddenParts) {
    const Method all[] = {&MonsterScene::normalExpression,      &MonsterScene::happyExpression,
                          &MonsterScene::hitExpression,         &MonsterScene::khansi_expression,
                          &MonsterScene::blinkingEyeExpression, &MonsterScene::rightEyeExpression,
                          &MonsterScene::leftEyeExpression,     &MonsterScene::above_expression1,
                          &MonsterScene::above_expression,      &MonsterScene::below_expression,
                          &MonsterScene::cry_expression,        &MonsterScene::breth_expression,
                          &MonsterScene::idel_expression};
    RigScene* m = resting(1, MonsterSceneConfig::phase3());
    ASSERT_NE(m, nullptr);
    // Needed before above_expression, which lifts the layers back to their saved places.
    m->saveLayerPositions();
    ZavImage* hidden[] = {m->hair, m->whiteRight,  m->eyeballRight, m->eyeAnimRight,
                          m->nose, m->eyebrowLeft, m->eyebrowRight};
    bool hiddenPartsMoved = false;
    for (Method method : all) {
        // The previous expression may still hold the flag, and one that respects it, such as the
        // blink, would then do nothing and go untested.
        m->normalAllowed = 1;
        (m->*method)(0);
        for (ZavImage* p : hidden) hiddenPartsMoved |= p->getNumberOfRunningActions() > 0;
        seconds(0.3);
        for (ZavImage* p : hidden) EXPECT_FALSE(p->isVisible());
    }
    // Shows that the visibility checks mean something: at least one expression did run actions on
    // a hidden part, and the part still stayed hidden.
    EXPECT_TRUE(hiddenPartsMoved);
    // below_expression schedules the crying as a repeating timer, so it has to be stopped here.
    // The 6 s that follow let pending hand-backs, including the cough's at 4.0 s, run while the
    // parts are watched.
    m->unschedule(schedule_selector(MonsterScene::cry_expression));
    seconds(6);
    for (ZavImage* p : hidden) EXPECT_FALSE(p->isVisible());
}

// Sinking takes the flag and starts the crying timer, and neither ends by itself: the caller has
// to stop the timer, then restore the face and the layers.
TEST_F(MonsterExpressions, SinkingAndCryingInPhaseThreeUntilTheLayersReturnToTheirSavedPlaces) {
    RigScene* m = resting(3, MonsterSceneConfig::phase3());
    ASSERT_NE(m, nullptr);
    m->saveLayerPositions();
    m->below_expression();
    EXPECT_EQ(m->normalAllowed, 0);
    EXPECT_TRUE(scheduled(m, &MonsterScene::cry_expression));
    seconds(0.5);
    EXPECT_TRUE(RigScene::showsFrame(m->eyeAnimLeft, m->eyeAnimLeftName, 15));
    EXPECT_TRUE(RigScene::showsFrame(m->lips, m->lipsName, 6));
    seconds(2);
    EXPECT_EQ(m->normalAllowed, 0);                               // crying hands nothing back
    EXPECT_LT(m->faceLayer->fetchPositionY(), -zav::designY(5));  // hops stack on the sunk layer

    // The scene ends the crying and lifts the monster back.
    m->unschedule(schedule_selector(MonsterScene::cry_expression));
    seconds(1.3);  // the last sob lands
    // Both calls are needed. normalExpression gives the flag back but above_expression does not
    // touch it, and above_expression is what lifts the sunk layers to their saved places.
    m->normalExpression();
    m->above_expression();
    seconds(1.5);
    EXPECT_NEAR(m->faceLayer->fetchPositionY(), 0, 0.01);
    EXPECT_NEAR(m->bodyLayer->fetchPositionY(), 0, 0.01);
    EXPECT_EQ(m->normalAllowed, 1);
}

// What each phase is expected to start by itself, and whether a touch also stops its blink timer.
// The idle timer has no such field because a touch stops it in all three phases.
struct TimerCase {
    const char* name;
    MonsterSceneConfig config;
    bool blinkAtStart, idleAtStart, breathing;
    bool touchCancelsBlink;
};

TEST_F(MonsterExpressions, IdleTimersArePerSceneAndFollowTheFinger) {
    const TimerCase cases[] = {{"phase 1", MonsterSceneConfig::phase1(), true, true, true, false},
                               {"phase 2", MonsterSceneConfig::phase2(), true, true, true, true},
                               {"phase 3", MonsterSceneConfig::phase3(), false, false, false, true}};
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetAll();
        // Uses the bare rig instead of resting(), because the state right after startResting is
        // what is being checked.
        RigScene* m = gametest::startRig(2, c.config);
        ASSERT_NE(m, nullptr);
        m->startResting();
        EXPECT_EQ(m->normalAllowed, 0);  // the first normalExpression runs
        EXPECT_EQ(scheduled(m, &MonsterScene::blinkingEyeExpression), c.blinkAtStart);
        EXPECT_EQ(scheduled(m, &MonsterScene::idel_expression), c.idleAtStart);
        EXPECT_EQ(m->faceLayer->getNumberOfRunningActions() > 0, c.breathing);

        m->cancelIdleOnTouch();
        EXPECT_FALSE(scheduled(m, &MonsterScene::idel_expression));
        // The blink survives a touch only in phase 1. In phase 2 the touch cancels it, and in
        // phase 3 it was not running to begin with.
        EXPECT_EQ(scheduled(m, &MonsterScene::blinkingEyeExpression), c.blinkAtStart && !c.touchCancelsBlink);
        // Rearming does not depend on what ran at the start: phase 3 begins without either timer
        // and has both from here on.
        m->rearmIdleTimer();
        m->rearmBlinkTimer();
        EXPECT_TRUE(scheduled(m, &MonsterScene::idel_expression));
        EXPECT_TRUE(scheduled(m, &MonsterScene::blinkingEyeExpression));
    }
}

// Checks 0.1 s before and 0.1 s after the due time, so 6.9 s and 7.1 s for the idle tick, 2.9 s
// and 3.1 s for the blink. The flag falling to 0 shows the tick, and the sound count tells the two
// kinds apart.
TEST_F(MonsterExpressions, RearmedTimersFireAfterTheirFirstDelays) {
    // Touch ended: the idle tick comes 7 s later, the blink 3 s later (phases 2 and 3).
    struct Case {
        void (MonsterScene::*rearm)();
        double first;
        bool sound;  // the idle tick starts a cough or a look-around, both with a sound; the blink has none
    };
    for (const Case& c :
         {Case{&MonsterScene::rearmIdleTimer, 7, true}, Case{&MonsterScene::rearmBlinkTimer, 3, false}}) {
        resetAll();
        RigScene* m = resting(2, MonsterSceneConfig::phase2());
        ASSERT_NE(m, nullptr);
        (m->*c.rearm)();
        const size_t sounds = effectsPlayed().size();
        seconds(c.first - 0.1);
        EXPECT_EQ(m->normalAllowed, 1);
        seconds(0.2);
        EXPECT_EQ(m->normalAllowed, 0);
        EXPECT_EQ(effectsPlayed().size(), sounds + (c.sound ? 1 : 0));
    }
}

// The rig scene is made but buildRig is not called, so the parts are not there yet. Calls that
// arrive this early must leave the flag at 1 and start no sound.
TEST_F(MonsterExpressions, AnExpressionBeforeTheRigIsBuiltIsLoggedAndDoesNothing) {
    all_character = 2;
    RigScene* m = RigScene::make(MonsterSceneConfig::phase1());
    ASSERT_NE(m, nullptr);
    // Only log lines written after this mark count, so an earlier message cannot satisfy the
    // check.
    const uint64_t mark = logMark();
    m->happyExpression();
    m->startResting();
    m->followFinger();
    m->eyesToAnchors();
    EXPECT_TRUE(loggedSince(mark, "MONSTER: happyExpression before the rig is built"));
    EXPECT_EQ(m->normalAllowed, 1);
    EXPECT_TRUE(effectsPlayed().empty());
}

// At 0.3 s the first normal face has not reached its 0.4 s, so the flag is still 0. At 4.1 s a 0
// alone could also come from a blink, but blinks are silent, so the recorded sound proves the idle
// tick.
TEST_F(MonsterExpressions, RestingMonsterBlinksAndFidgetsOnItsOwn) {
    // Phase 1 at start: the first blink tick (0.2 s) finds the face still settling and does nothing; the
    // idle tick at 4 s starts a cough or a look-around.
    stage::Random::instance().seed(7);
    RigScene* m = gametest::startRig(3, MonsterSceneConfig::phase1());
    ASSERT_NE(m, nullptr);
    m->startResting();
    seconds(0.3);
    EXPECT_EQ(m->normalAllowed, 0);
    seconds(3.8);
    EXPECT_EQ(m->normalAllowed, 0);  // the idle expression runs
    const std::vector<std::string> played = effectsPlayed();
    ASSERT_FALSE(played.empty());
    EXPECT_TRUE(played.back() == "Coughing.m4a" || played.back() == "Curious (1).m4a");
}

}  // namespace
