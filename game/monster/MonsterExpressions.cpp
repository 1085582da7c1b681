// The expressions of MonsterScene: each runs a bundle of short actions on the rig's parts and, for most,
// hands back to the resting face after a fixed time (see MonsterScene.h).

#include <initializer_list>

#include "game/monster/MonsterScene.h"
#include "game/toolkit/ZavActionLists.h"
#include "game/toolkit/ZavActions.h"
#include "game/toolkit/ZavDesign.h"
#include "game/toolkit/ZavEases.h"
#include "game/toolkit/ZavImage.h"
#include "game/toolkit/ZavLayer.h"
#include "game/toolkit/ZavSound.h"
#include "stage/base/Log.h"
#include "stage/base/Random.h"

using stage::ActionInterval;
using stage::Vec2;

namespace {

// Expressions need the parts; one called on a scene whose rig was never built is a fault of that scene.
bool ready(const MonsterScene& m, const char* expression) {
    // faceLayer stands for the whole rig: once it is set, the expressions use lips, eyes, nose and
    // the rest without testing them.
    if (m.faceLayer) return true;
    stage::logWarning("MONSTER: %s before the rig is built; nothing runs", expression);
    return false;
}

// Offsets are added as they are, in points. hop and look, by contrast, take design units and
// convert them with designY.
Vec2 plus(const Vec2& a, float dx, float dy) {
    return Vec2{a.x + dx, a.y + dy};
}

void run(stage::Node* node, stage::Action* action) {
    if (node && action) node->runAction(action);
}

ActionInterval* backInOut(ActionInterval* a) {
    return ZavEaseBackInOut::applyAction(a);
}
ActionInterval* backIn(ActionInterval* a) {
    return ZavEaseBackIn::applyAction(a);
}
ActionInterval* backOut(ActionInterval* a) {
    return ZavEaseBackOut::applyAction(a);
}
ActionInterval* moveTo(float d, const Vec2& p) {
    return ZavMoveTo::applyMove(d, p.x, p.y);
}
ActionInterval* jumpTo(float d, const Vec2& p, float h, int n) {
    return ZavJumpTo::applyJump(d, p.x, p.y, h, n);
}
// An absolute turn (the toolkit's rotate-to turns by the angle; the look-arounds tilt to fixed angles).
ActionInterval* tiltTo(float d, float degrees) {
    return stage::RotateTo::create(d, degrees);
}

// The scale-to of the face that opens most expressions: 0.2 s, back-in-out, to design scale (sx, sy).
void scaleFace(MonsterScene& m, float sx, float sy) {
    run(m.face, backInOut(ZavScaleTo::applyScale(0.2f, zav::designScale(sx), zav::designScale(sy))));
}

// Hair to its anchor plus (0, dy) with a bounce, both ears likewise with back-in-out.
void settleHairAndEars(MonsterScene& m, float dy, float hairTime, float earTime) {
    // Targets are measured from the anchors and not from where the parts stand, so offsets do not
    // add up from one expression to the next.
    run(m.hair, ZavEaseBounceOut::applyEaseBounceOut(moveTo(hairTime, plus(m.anchorHair, 0, dy))));
    run(m.earLeft, backInOut(moveTo(earTime, plus(m.anchorEarLeft, 0, dy))));
    run(m.earRight, backInOut(moveTo(earTime, plus(m.anchorEarRight, 0, dy))));
}

// Lips at design scale `scale`, put at anchor + (0, dy), a frame sequence (repeated `times`), and a jump-to
// the anchor + (0, landDy) of `height` points in two jumps.
void mouth(MonsterScene& m, float scale, float dy, std::initializer_list<int> frames, float delay,
           unsigned times, float landDy, float height) {
    // Scale and position change at once, then the frames and the jump run side by side. In the
    // hit, dy -4 and landDy 0 make the mouth drop 4 points and hop back up to its anchor; in the
    // happy face both are -5, so it hops in place.
    m.lips->applyScale(zav::designScale(scale));
    m.lips->setPosition(plus(m.anchorLips, 0, dy));
    ActionInterval* seq = MonsterScene::frameSequence(m.lipsName, frames, delay);
    run(m.lips, times > 1 ? ZavRepeat::applyRepeat(seq, times) : seq);
    run(m.lips, jumpTo(0.3f, plus(m.anchorLips, 0, landDy), height, 2));
}

void eyeFrames(MonsterScene& m, std::initializer_list<int> frames, float delay) {
    run(m.eyeAnimLeft, MonsterScene::frameSequence(m.eyeAnimLeftName, frames, delay));
    run(m.eyeAnimRight, MonsterScene::frameSequence(m.eyeAnimRightName, frames, delay));
}

void eyeAnimsAtAnchors(MonsterScene& m) {
    m.eyeAnimLeft->setPosition(m.anchorEyeAnimLeft);
    m.eyeAnimRight->setPosition(m.anchorEyeAnimRight);
}

void whitesAt(MonsterScene& m, float leftDy, float rightDy) {
    m.whiteLeft->setPosition(plus(m.anchorWhiteLeft, 0, leftDy));
    m.whiteRight->setPosition(plus(m.anchorWhiteRight, 0, rightDy));
}

// The eyeball reset of the look-arounds, the laugh and the blink: the left one to design scale 1, the
// right one to design scale 1 on its x axis only.
void resetEyeballs(MonsterScene& m) {
    // The right eyeball's y scale stays as the last expression left it. After rightEyeExpression
    // that is 1.1, until normalExpression sets both axes.
    m.eyeballLeft->applyScale(zav::designScale(1));
    m.eyeballRight->applyScaleX(zav::designScaleX(1));
}

void eyeballsAtAnchors(MonsterScene& m) {
    m.eyeballLeft->setPosition(m.anchorEyeballLeft);
    m.eyeballRight->setPosition(m.anchorEyeballRight);
}

// Eyebrows to a frame, each then jumping once to its anchor plus its offset.
void brows(MonsterScene& m, int frame, float time, Vec2 left, Vec2 right, float height) {
    // The frame changes at once and only the movement takes time. Left and right offsets are
    // separate so that the brows can move towards each other, as squeeze does with +5 and -6.
    MonsterScene::showFrame(m.eyebrowLeft, m.eyebrowLeftName, frame);
    MonsterScene::showFrame(m.eyebrowRight, m.eyebrowRightName, frame);
    run(m.eyebrowLeft, jumpTo(time, m.anchorEyebrowLeft + left, height, 1));
    run(m.eyebrowRight, jumpTo(time, m.anchorEyebrowRight + right, height, 1));
}

// A hop of a layer in place: one jump of `designHeight`, back-in-out.
void hop(ZavLayer* layer, float time, float designHeight) {
    // The jump has no x or y offset, so the layer ends where it began and no later expression has
    // to undo it.
    run(layer, backInOut(ZavJumpBy::applyJump(time, 0, 0, zav::designY(designHeight), 1)));
}

// The face layer's tilt of a look: moves by the design offset (0, dy) in 0.5 s and tilts to `first`, then
// to `second` degrees.
void look(MonsterScene& m, float designDy, float first, float second) {
    // The move is relative and is not taken back here, so the caller has to balance it:
    // rightEyeExpression passes 10 and the leftEyeExpression it schedules passes -10. The two
    // tilts take 0.5 s each, which is why the looks hand over after 1 s.
    run(m.faceLayer, backIn(ZavMoveBy::applyMove(0.5f, 0, zav::designY(designDy))));
    run(m.faceLayer,
        ZavSequence::applySequence(backOut(tiltTo(0.5f, first)), backIn(tiltTo(0.5f, second)), nullptr));
}

// The flinch shared by the hit and the cough: eyes squeezed, eyebrows down and in.
void squeeze(MonsterScene& m) {
    // The whites are scaled away entirely. normalExpression scales them back up, so an expression
    // that uses squeeze must lead there.
    m.whiteLeft->applyScale(0);
    m.whiteRight->applyScale(0);
    m.eyeAnimLeft->setPosition(plus(m.anchorEyeAnimLeft, 0, -2));
    m.eyeAnimRight->setPosition(plus(m.anchorEyeAnimRight, 0, -2));
    eyeFrames(m, {13, 14, 15}, 0.05f);
    m.eyeballLeft->applyScale(zav::designScale(1));
    m.eyeballRight->applyScale(zav::designScale(1));
    run(m.eyeballLeft, moveTo(0.2f, m.anchorEyeballLeft));
    run(m.eyeballRight, moveTo(0.2f, m.anchorEyeballRight));
    m.nose->setPosition(plus(m.anchorNose, 0, -4));
    brows(m, 3, 0.1f, Vec2{5, -5}, Vec2{-6, -5}, 5);
}

}  // namespace

// Returns each part to its resting pose and is the common end of most expressions. The unused
// float lets the scheduler call it directly. It moves the face and its parts but not faceLayer or
// bodyLayer, so hops, tilts and breathing on those layers carry on through it.
void MonsterScene::normalExpression(float) {
    if (!ready(*this, "normalExpression")) return;
    normalAllowed = 0;
    face->setPosition(anchorFace);
    run(face, backInOut(ZavScaleTo::applyScale(0.1f, zav::designScale(1))));
    run(hair, ZavEaseBounceOut::applyEaseBounceOut(moveTo(0.2f, anchorHair)));
    run(earLeft, backInOut(moveTo(0.2f, anchorEarLeft)));
    run(earRight, backInOut(moveTo(0.2f, anchorEarRight)));

    lips->applyFlipX(false);
    lips->setPosition(anchorLips);
    lips->applyScale(zav::designScale(0.7f));
    run(lips, frameSequence(lipsName, {14}, 0.1f));
    run(lips, jumpTo(0.3f, anchorLips, 4, 2));

    // At rest the nose sits 5 points below its anchor, lower than in the other expressions, which
    // place it 0 to 4 points below.
    run(nose, moveTo(0.1f, plus(anchorNose, 0, -5)));
    run(whiteLeft, ZavScaleTo::applyScale(0.1f, zav::designScale(1)));
    run(whiteRight, ZavScaleTo::applyScale(0.1f, zav::designScale(1)));
    eyeAnimsAtAnchors(*this);
    whitesAt(*this, 0, 0);
    eyeFrames(*this, {2, 3, 4, 5}, 0.01f);

    eyeballLeft->applyScale(zav::designScale(1));
    eyeballRight->applyScale(zav::designScale(1));
    eyeballsAtAnchors(*this);
    // above_expression1 measures its gaze from these homes, so they are renewed whenever the
    // eyeballs return to rest.
    eyeballHomeLeft = anchorEyeballLeft;
    eyeballHomeRight = anchorEyeballRight;
    gazeHome = Vec2{0, 0};

    brows(*this, 5, 0.1f, Vec2{0, 0}, Vec2{0, 0}, 10);
    // The longest move above takes 0.3 s, so at 0.4 s the parts have arrived before a blink or an
    // idle expression may start.
    scheduleOnce(schedule_selector(MonsterScene::checkNormalExpression), 0.4f);
}

// Reopens the gate that blinkingEyeExpression and idel_expression test. Expressions that close it
// get it back by way of normalExpression.
void MonsterScene::checkNormalExpression(float) {
    normalAllowed = 1;
}

void MonsterScene::happyExpression(float) {
    if (!ready(*this, "happyExpression")) return;
    normalAllowed = 0;
    monsterSound("Happy (3).m4a");
    scaleFace(*this, 1, 1);
    hop(faceLayer, 1.0f, 40);
    hop(bodyLayer, 1.0f, 20);
    run(hair, ZavEaseBounceOut::applyEaseBounceOut(moveTo(0.2f, plus(anchorHair, 0, 2))));
    run(earLeft, backInOut(moveTo(0.2f, plus(anchorEarLeft, 0, 5))));
    run(earRight, backInOut(moveTo(0.2f, plus(anchorEarRight, 0, 5))));
    mouth(*this, 0.7f, -5, {15, 16, 17}, 0.1f, 1, -5, 5);
    nose->setPosition(anchorNose);
    eyeAnimsAtAnchors(*this);
    whitesAt(*this, 0, 0);
    eyeFrames(*this, {5, 4, 3, 2, 1}, 0.05f);
    resetEyeballs(*this);
    eyeballsAtAnchors(*this);
    brows(*this, 5, 0.3f, Vec2{0, 7}, Vec2{0, 7}, 10);
    // Matches the 1 s hops, so the resting face returns as the layers land.
    scheduleOnce(schedule_selector(MonsterScene::normalExpression), 1.0f);
}

void MonsterScene::hitExpression(float) {
    if (!ready(*this, "hitExpression")) return;
    normalAllowed = 0;
    // The true flag silences a spoken line first, so the cry of pain is heard even while the
    // monster is talking.
    monsterSound("Pain (4).m4a", true);
    hop(faceLayer, 1.0f, config_.hitFaceHeight);
    hop(bodyLayer, 1.0f, config_.hitBodyHeight);
    run(hair, ZavEaseBounceOut::applyEaseBounceOut(moveTo(0.2f, plus(anchorHair, 0, -2))));
    run(earLeft, backInOut(moveTo(0.25f, plus(anchorEarLeft, 0, -2))));
    run(earRight, backInOut(moveTo(0.25f, plus(anchorEarRight, 0, -2))));
    mouth(*this, 0.8f, -4, {12, 13}, 0.1f, 1, 0, 5);
    squeeze(*this);
    // The hops last 1 s, so their final 0.2 s runs on under the resting face. That works because
    // normalExpression leaves the two layers alone.
    scheduleOnce(schedule_selector(MonsterScene::normalExpression), 0.8f);
}

// Timeline: 0.5 s down, then three heaves of 1 s each, so the layers come to rest at 3.5 s, one
// lift below their start. At 4 s normalExpression restores the face, above_expression raises the
// layers again and breth_expression restarts the breathing that was stopped here.
void MonsterScene::khansi_expression(float) {
    if (!ready(*this, "khansi_expression")) return;
    monsterSound("Coughing.m4a");
    normalAllowed = 0;

    // The cough ends the breathing and any hop still running; both layers then heave from where they are.
    const float lift[2] = {zav::designY(40), zav::designY(20)};
    const float wide[2] = {1.03f, 1.02f};
    ZavLayer* layers[2] = {faceLayer, bodyLayer};
    for (int i = 0; i < 2; ++i) {
        ZavLayer* layer = layers[i];
        // Must come before the new actions are run, since it would stop those as well.
        layer->stopAllActions();
        const Vec2 at = layer->getPosition();
        const Vec2 down{at.x, at.y - lift[i]}, up{at.x, at.y + lift[i]};
        run(layer, backIn(moveTo(0.5f, down)));
        // Each half lasts 0.5 s, the longer of its scale and its move. The layer ends a heave at
        // the low point, slightly enlarged; the breathing started later brings the scale back to
        // 1.
        ActionInterval* heave = ZavSequence::applySequence(
            ZavSpawn::applySpawn(ZavScaleTo::applyScale(0.4f, 1.0f), backIn(moveTo(0.5f, up)), nullptr),
            ZavSpawn::applySpawn(ZavScaleTo::applyScale(0.4f, wide[i]), backOut(moveTo(0.5f, down)), nullptr),
            nullptr);
        // The delay runs beside the first downward move and holds the heaves back until that move
        // is done.
        run(layer, ZavSequence::applySequence(ZavDelayTime::applyDelayTime(0.5f),
                                              ZavRepeat::applyRepeat(heave, 3), nullptr));
    }

    run(hair, ZavEaseBounceOut::applyEaseBounceOut(moveTo(0.2f, plus(anchorHair, 0, -2))));
    run(earLeft, backInOut(moveTo(0.25f, plus(anchorEarLeft, 0, -2))));
    run(earRight, backInOut(moveTo(0.25f, plus(anchorEarRight, 0, -2))));
    mouth(*this, 0.8f, -4, {1, 2}, 0.5f, 4, 0, 5);
    squeeze(*this);
    scheduleOnce(schedule_selector(MonsterScene::normalExpression), 4.0f);
    // The relative form of above_expression rises by designY(40) and designY(20), the same lifts
    // as above, so the amounts in both places must be changed together.
    scheduleOnce(schedule_selector(MonsterScene::above_expression), 4.0f);
    scheduleOnce(schedule_selector(MonsterScene::breth_expression), 4.0f);
}

// Starts only from rest, so a blink never cuts into another expression. Being refused is normal
// and logs nothing, unlike an unbuilt rig.
void MonsterScene::blinkingEyeExpression(float) {
    if (!ready(*this, "blinkingEyeExpression") || normalAllowed != 1) return;
    normalAllowed = 0;
    scaleFace(*this, 1, 1);
    settleHairAndEars(*this, 0, 0.2f, 0.2f);
    nose->setPosition(anchorNose);
    eyeAnimsAtAnchors(*this);
    whitesAt(*this, 0, 0);
    // One run of 11 frames, 6 up to 10 and back down to 5, listed twice for a double blink.
    eyeFrames(*this, {6, 7, 8, 9, 10, 10, 9, 8, 7, 6, 5, 6, 7, 8, 9, 10, 10, 9, 8, 7, 6, 5}, 0.03f);
    resetEyeballs(*this);
    eyeballsAtAnchors(*this);
    run(eyeballLeft, moveTo(0.2f, anchorEyeballLeft));
    run(eyeballRight, moveTo(0.2f, anchorEyeballRight));
    scheduleOnce(schedule_selector(MonsterScene::normalExpression), 0.8f);
}

// First half of a look-around: 1 s here, 1 s in leftEyeExpression, then 0.4 s in normalExpression
// before the gate opens, so blinks and idle expressions are held off for about 2.4 s.
void MonsterScene::rightEyeExpression(float) {
    if (!ready(*this, "rightEyeExpression")) return;
    normalAllowed = 0;
    monsterSound("Curious (1).m4a");
    scaleFace(*this, 1, 1.05f);
    look(*this, 10, -5, 5);
    settleHairAndEars(*this, 2, 0.2f, 0.2f);
    mouth(*this, 1, -10, {5}, 0.1f, 1, -3, 5);
    nose->setPosition(plus(anchorNose, 0, -2));
    // Character 1 keeps its eye animations and whites where the previous expression left them.
    if (character != 1) {
        eyeAnimsAtAnchors(*this);
        whitesAt(*this, -2, -1);
    }
    eyeFrames(*this, {1}, 0.05f);
    // Narrower and taller eyeballs for this half only; leftEyeExpression resets their width.
    for (ZavImage* ball : {eyeballLeft, eyeballRight}) {
        ball->applyScaleX(zav::designScaleX(0.9f));
        ball->applyScaleY(zav::designScaleY(1.1f));
    }
    run(eyeballLeft, moveTo(0.1f, plus(anchorEyeballLeft, 3, 3)));
    run(eyeballRight, moveTo(0.1f, plus(anchorEyeballRight, 4, 3)));
    brows(*this, 5, 0.3f, Vec2{0, -2}, Vec2{0, -2}, 10);
    scheduleOnce(schedule_selector(MonsterScene::leftEyeExpression), 1.0f);
}

// Mirrors rightEyeExpression. The -10 takes back the layer's rise of 10, and the tilt starts from
// the 5 degrees where the first half ended. It plays no sound of its own.
void MonsterScene::leftEyeExpression(float) {
    if (!ready(*this, "leftEyeExpression")) return;
    normalAllowed = 0;
    scaleFace(*this, 1, 1.05f);
    look(*this, -10, 5, -5);
    settleHairAndEars(*this, 2, 0.2f, 0.25f);
    mouth(*this, 1, -4, {5}, 0.1f, 1, -3, 5);
    nose->setPosition(plus(anchorNose, 0, -2));
    eyeAnimsAtAnchors(*this);
    if (character != 1) whitesAt(*this, -2, -2);
    eyeFrames(*this, {1}, 0.05f);
    resetEyeballs(*this);
    run(eyeballLeft, moveTo(0.1f, plus(anchorEyeballLeft, -3, 3)));
    run(eyeballRight, moveTo(0.1f, plus(anchorEyeballRight, -4, 3)));
    brows(*this, 5, 0.3f, Vec2{0, -2}, Vec2{0, -2}, 10);
    scheduleOnce(schedule_selector(MonsterScene::normalExpression), 1.0f);
}

void MonsterScene::above_expression1(float) {
    if (!ready(*this, "above_expression1")) return;
    normalAllowed = 0;
    scaleFace(*this, 1, 1);
    look(*this, -2, 5, -5);
    settleHairAndEars(*this, 2, 0.2f, 0.25f);
    nose->setPosition(plus(anchorNose, 0, -2));
    eyeAnimsAtAnchors(*this);
    if (character != 1) whitesAt(*this, -2, -2);
    // Character 2 keeps the eye frame it is showing.
    if (character != 2) eyeFrames(*this, {1}, 0.05f);
    resetEyeballs(*this);
    // The eyeballs go 1.2 % of the way from home to the touch: a touch 200 points right and 100
    // above moves them by 2.4 and 1.2 points. Measuring from home and not from the current
    // position keeps repeated calls from adding up.
    eyeballLeft->setPosition(eyeballHomeLeft + (touchPoint - eyeballHomeLeft) * 0.012f);
    eyeballRight->setPosition(eyeballHomeRight + (touchPoint - eyeballHomeRight) * 0.012f);
    brows(*this, 5, 0.3f, Vec2{0, -2}, Vec2{0, -2}, 10);
    scheduleOnce(schedule_selector(MonsterScene::normalExpression), 1.0f);
}

// Raises the layers after below_expression or the cough. It neither touches normalAllowed nor
// schedules a follow-up, so the caller sees to the face.
void MonsterScene::above_expression(float) {
    if (!ready(*this, "above_expression")) return;
    if (config_.aboveToSaved) {
        run(faceLayer, backOut(moveTo(0.8f, faceLayerSaved)));
        run(bodyLayer, backOut(moveTo(0.8f, bodyLayerSaved)));
        return;
    }
    if (config_.aboveScalesFace) run(face, backInOut(ZavScaleTo::applyScale(0.2f, zav::designScale(1))));
    // Relative, so it fits exactly one earlier drop of 40 and 20; called without one, it lifts the
    // layers above their place. The saved-position branch has no such condition.
    run(faceLayer, backOut(ZavMoveBy::applyMove(0.8f, 0, zav::designY(40))));
    run(bodyLayer, backOut(ZavMoveBy::applyMove(0.8f, 0, zav::designY(20))));
}

// Sinks the layers by the amounts above_expression gives back. It schedules no normalExpression,
// so normalAllowed stays 0 and blinks and idle expressions are held off until something else calls
// for the resting face.
void MonsterScene::below_expression(float) {
    if (!ready(*this, "below_expression")) return;
    normalAllowed = 0;
    scaleFace(*this, 1, 1);
    run(faceLayer, backIn(ZavMoveBy::applyMove(0.5f, 0, -zav::designY(40))));
    run(bodyLayer, backIn(ZavMoveBy::applyMove(0.5f, 0, -zav::designY(20))));
    settleHairAndEars(*this, 2, 0.2f, 0.2f);
    mouth(*this, 1, -5, {5, 6}, 0.1f, 1, -3, 5);
    eyeAnimsAtAnchors(*this);
    whitesAt(*this, -2, -2);
    eyeFrames(*this, {14, 15}, 0.01f);
    resetEyeballs(*this);
    run(eyeballLeft, moveTo(0.1f, anchorEyeAnimLeft));
    run(eyeballRight, moveTo(0.1f, anchorEyeAnimRight));
    brows(*this, 5, 0.3f, Vec2{0, -2}, Vec2{0, -2}, 5);
    // schedule and not scheduleOnce: the sobbing repeats every 0.5 s until it is unscheduled.
    schedule(schedule_selector(MonsterScene::cry_expression), 0.5f);
}

void MonsterScene::cry_expression(float) {
    if (!ready(*this, "cry_expression")) return;
    // A hop lasts longer than the 0.5 s between calls, so hops overlap. The heights are small, and
    // each hop has no offset of its own.
    hop(faceLayer, 1.2f, 10);
    hop(bodyLayer, 1.2f, 5);
}

// Endless 4 s cycles, 2 s swelling and 2 s shrinking. They end when the layers' actions are
// stopped, as the cough does; a second call without that adds another pair of loops.
void MonsterScene::breth_expression(float) {
    if (!ready(*this, "breth_expression")) return;
    // Scaling works around the anchor point, so it is set before the loop starts. The body keeps
    // the anchor it has.
    faceLayer->setAnchorPoint(config_.breathPivot);
    run(faceLayer, ZavRepeatForever::applyRepeatForever(ZavSequence::applySequence(
                       ZavScaleTo::applyScale(2, 1.02f), ZavScaleTo::applyScale(2, 1.0f), nullptr)));
    run(bodyLayer, ZavRepeatForever::applyRepeatForever(ZavSequence::applySequence(
                       ZavScaleTo::applyScale(2, 1.03f), ZavScaleTo::applyScale(2, 1.0f), nullptr)));
}

void MonsterScene::idel_expression(float) {
    if (!ready(*this, "idel_expression") || normalAllowed != 1) return;
    normalAllowed = 0;
    // The lowest random bit makes it an even choice between the cough and the look-around.
    if (stage::Random::instance().next() & 1u) {
        khansi_expression();
    } else {
        rightEyeExpression();
    }
}

// Silences whatever was playing first, so lines don't talk over each other. The id is kept so that
// speaking() can hold back expression sounds while the line lasts.
unsigned MonsterScene::speak(const char* file) {
    hush();
    const unsigned id = ZavSound::playEffect(file);
    spokenLines.push_back(id);
    return id;
}

// The id goes only to the caller: speaking() does not count this sound and hush() will not stop
// it.
unsigned MonsterScene::cryOut(const char* file) {
    hush();
    return ZavSound::playEffect(file, true);
}

// Stops the spoken lines and the latest expression sound. An expressionSoundId of 0 means there is
// none to stop.
void MonsterScene::hush() {
    for (unsigned id : spokenLines) ZavSound::stopEffect(id);
    spokenLines.clear();
    if (expressionSoundId != 0) ZavSound::stopEffect(expressionSoundId);
    expressionSoundId = 0;
}

// Two priorities: a sound that answers the child cuts off speech, while any other gives way to it
// and is dropped, not queued. Only the sound is dropped; the calling expression still plays its
// movements.
void MonsterScene::monsterSound(const char* file, bool answersTheChild) {
    if (answersTheChild) {
        hush();
    } else if (speaking()) {
        stage::logDebug("MONSTER: %s left out under a spoken line", file);
        return;
    }
    expressionSoundId = ZavSound::playEffect(file);
}

bool MonsterScene::speaking() {
    // Finished lines are removed here, when somebody asks, so the list needs no callback at the
    // end of a sound. This is why a query changes state.
    std::erase_if(spokenLines, [](unsigned id) { return !ZavSound::checkEffectPlaying(id); });
    return !spokenLines.empty();
}
