// The five hand-held tools of XrayView (injection, stethoscope, hot bag, ointment tube, medicine), the touch
// handlers that drive them and the star award.
#include "game/scenes/treatment/XrayView.h"
#include "game/toolkit/ZavActionEffects.h"
#include "game/toolkit/ZavActionLists.h"
#include "game/toolkit/ZavActions.h"
#include "game/toolkit/ZavDesign.h"
#include "game/toolkit/ZavEases.h"
#include "game/toolkit/ZavImage.h"
#include "game/toolkit/ZavLayer.h"
#include "game/toolkit/ZavSound.h"
#include "game/toolkit/ZavTimer.h"
#include "stage/actions/ActionProgress.h"
#include "stage/base/Log.h"
#include "stage/nodes/ParticleSystem.h"
#include "stage/nodes/ProgressTimer.h"

using stage::Vec2;
using zav::designPoint;
using zav::designScale;

namespace {

// These are the tool numbers that index star, icons and returnSprite. Each is one less than the
// matching toolState, so Tube is 4 here and 5 in toolState.
enum Tool { Injection = 0, Stethoscope = 1, HotBag = 2, Xray = 3, Tube = 4, Medicine = 5 };

// Where the syringe stays in the arm, by monster.
constexpr Vec2 kSyringeInArm[4] = {{300, 450}, {273, 465}, {285, 415}, {273, 440}};

// Callers pass 1 to switch an effect on and -1 to switch it off, leaving the node in place. The
// null test lets a tool work without its particles.
void setLife(stage::ParticleSystem* p, float life) {
    if (p) p->setLife(life);
}

// The plunger's press, in the syringe layer: design (1, 50).
Vec2 plungerTravel() {
    // The press in toolBegan and the reset in inj_end both take the offset from here, so the reset
    // undoes exactly what the press added.
    return designPoint(1, 50);
}

}  // namespace

// --- Touches ---------------------------------------------------------------------------------------------

void XrayView::xtTouchesBegan(Vec2 position) {
    touchPoint = position;
    // painting_ and leaving() keep a tap from asking for the studio again once a change of scene
    // has begun. The hand-over is scheduled, so it does not run inside the touch handler.
    if (!painting_ && !leaving() && paintButton && paintButton->boundingBox().containsPoint(touchPoint)) {
        ZavSound::playEffect("Fezzy_Button.m4a");
        ZavTimer::ZavScheduleOnce(this, schedule_selector(XrayView::call_paint_method), 0);
    }
    // The frame gets the touch even when it hit the paint button.
    TreatmentFrame::xtTouchesBegan(position);
    stage::logDebug("%f %f", touchPoint.x, touchPoint.y);
}

void XrayView::xtTouchesMoved(Vec2 position) {
    TreatmentFrame::xtTouchesMoved(position);
    stage::logDebug("%f %f", touchPoint.x, touchPoint.y);
}

void XrayView::xtTouchesEnded(Vec2 position) {
    TreatmentFrame::xtTouchesEnded(position);
    stage::logDebug("%f %f", touchPoint.x, touchPoint.y);
}

void XrayView::xtDoubleTapGesture(Vec2) {
    stage::logDebug("%f %f", touchPoint.x, touchPoint.y);
}

// True for a tool that is still in the middle of its treatment, and for the x-ray, which this
// scene picks itself. The tube has no step of its own and falls to the default.
bool XrayView::pickTool(int k) {
    switch (k) {
        case Injection:
            return injectionStep != 0;
        case Stethoscope:
            return stethoscopeStep != 0;
        case HotBag:
            return hotBagStep != 0;
        case Xray:
            // The lock lasts 1.5 s from the pick, so a second tap on the icon in that time cannot
            // restart the machine's arrival. The answer is true either way.
            if (xrayLock == 0) pickXray();
            return true;
        case Medicine:
            return medicineStep != 0;
        default:
            return false;
    }
}

void XrayView::toolVoice(int k) {
    switch (k) {
        case Injection:
            speak("injection.m4a");
            break;
        case Stethoscope:
            ZavSound::stopEffect(voiceId);
            voiceId = speak("stetoscop.m4a");
            break;
        case HotBag:
        case Medicine:
            speak("Satisfied (4).m4a");
            break;
        default:
            break;
    }
}

void XrayView::toolTaken(int k) {
    // The last plunger press ran the fluid down to 0, so it is refilled for another use.
    if (k == Injection && injectionFluid) injectionFluid->setPercentage(100);
}

void XrayView::toolBegan() {
    // Grabbing the knob moves nothing yet: steer chooses a velocity at the first move inside the
    // base, and flying ignores a zero velocity.
    if (toolState == 51 && joystickKnob->boundingBox().containsPoint(touchPoint)) joystickGrabbed = true;
    if (injectionStep == 1 &&
        injectionPlunger->boundingBox().containsPoint(injectionLayer->convertToNodeSpace(touchPoint))) {
        // Moving to step 2 at once makes further taps on the plunger fail the test above until
        // inj_end frees the syringe.
        injectionStep = 2;
        shrinkStepArrow(0);
        injectionPlunger->stopAllActions();
        const Vec2 press = plungerTravel();
        injectionPlunger->applyAction(ZavMoveBy::applyMove(0.5f, press.x, press.y));
        // The barrel is sent to the plunger's own goal, so both come to rest on the same point.
        const Vec2 to = injectionPlunger->getPosition() + press;
        injectionBarrel->applyAction(ZavMoveTo::applyMove(0.5f, to.x, to.y));
        if (injectionFluid) {
            injectionFluid->runAction(
                stage::ProgressFromTo::create(0.4f, injectionFluid->getPercentage(), 0));
        }
        setLife(tearsLeft, -1);
        setLife(tearsRight, -1);
        // inj_end subtracts the whole travel from wherever the parts stand, so this delay must
        // stay longer than their 0.5 s move.
        ZavTimer::ZavScheduleOnce(this, schedule_selector(XrayView::inj_end), 1.0f);
        giveStarLater(Injection, 1.3f);
    }
    if (stethoscopeStep == 1 && chestTarget->boundingBox().containsPoint(touchPoint)) {
        stethoscope->stopAllActions();
        // This sets toolState to 10, so when the finger lifts, toolEnded does not send the
        // stethoscope back a second time although its step is 0 again.
        button_start();
        shrinkStepArrow(1);
        stethoscopeStep = 0;
        ZavSound::stopEffect(heartbeatSound);
        heart_exit();
        giveStarLater(Stethoscope, 0.3f);
    }
    if (hotBagStep == 1 && sceneBox(hotBagOnMonster).containsPoint(touchPoint)) {
        ZavSound::playEffect("09 hot bag.m4a");
        shrinkStepArrow(2);
        button_start();
        hotBagStep = 0;
        hotBagOnMonster->applyHidden(true);
        hotBag->applyHidden(false);
        setLife(hotBagParticle, -1);
        giveStarLater(HotBag, 0.3f);
    }
    // With the plaster choice open the close button is not tested. While steering, it answers only
    // after xray_set has cleared the lock.
    if (toolState == 200) {
        plasterTapped();
    } else if (toolState == 51 && xrayLock == 0 && xrayCloseButton->boundingBox().containsPoint(touchPoint)) {
        closeXray();
    }
}

void XrayView::toolMoved() {
    // A step other than 0 means the tool has reached its target: it stays there, whatever the
    // finger does, until its finishing tap or timer. The same holds for the other tools with a
    // step.
    if (toolState == 1 && injectionStep == 0) injectionMoved();
    if (toolState == 2 && stethoscopeStep == 0) stethoscopeMoved();
    if (toolState == 3 && hotBagStep == 0) hotBagMoved();
    if (joystickGrabbed) steer();
    if (toolState == 5) tubeMoved();
    if (toolState == 6 && medicineStep == 0) medicineMoved();
}

void XrayView::toolEnded() {
    if (xraySoundOn == 1) {
        xraySoundOn = 0;
        ZavSound::stopEffect(xraySound);
    }
    // State 200 is included because the finger that steered the screen onto the fracture is still
    // down when the state changes, and its lift must free the knob too.
    if (toolState == 200 || toolState == 51) releaseJoystick();
    // Each test reads toolState afresh: button_start sets it to 10, so at most one tool goes back.
    if (toolState == 1 && injectionStep == 0) {
        button_start();
        injectionLayer->applyHidden(true);
        hideIndicator(Injection);
    }
    if (toolState == 2 && stethoscopeStep == 0) {
        button_start();
        hideIndicator(Stethoscope);
    }
    if (toolState == 3 && hotBagStep == 0) {
        button_start();
        hideIndicator(HotBag);
    }
    if (toolState == 5) {
        button_start();
        setLife(tubeParticle, -1);
        hideIndicator(Tube);
        stopSqueezing();
    }
    if (toolState == 6 && medicineStep == 0) {
        button_start();
        hideIndicator(Medicine);
    }
}

// --- Helpers ---------------------------------------------------------------------------------------------

void XrayView::mouthChange(int frame) {
    // normalAllowed is 0 while the injection, the medicine or the x-ray holds the face. pickXray
    // therefore calls this before it clears the flag.
    if (normalAllowed != 1) return;
    showFrame(lips, lipsName, frame);
    above_expression1();
}

void XrayView::popStepArrow(int i) {
    stepArrows[i]->applyAction(
        ZavEaseElasticOut::applyEaseElasticOut(ZavScaleTo::applyScale(0.6f, designScale(0.8f)), 0.6f));
}

void XrayView::shrinkStepArrow(int i) {
    stepArrows[i]->applyAction(ZavEaseElasticIn::applyEaseElasticIn(ZavScaleTo::applyScale(0.6f, 0), 0.6f));
}

// --- Injection ---------------------------------------------------------------------------------------------

void XrayView::injectionMoved() {
    injectionLayer->applyHidden(false);
    injectionLayer->setPosition(touchPoint);
    // The hidden box follows the needle, not the finger: a touch at design (300, 700) tests the
    // point (400, 370).
    needleTip->setPosition(touchPoint + designPoint(100, -330));
    // While another treatment holds the face the syringe still follows the finger but cannot enter
    // the arm.
    if (!chestTarget->boundingBox().intersectsRect(needleTip->boundingBox()) || normalAllowed != 1) return;
    normalAllowed = 0;
    below_expression();
    setLife(tearsLeft, 1);
    setLife(tearsRight, 1);
    injectionStep = 1;
    // character counts from 1, so monster 2 reads entry 1 and the syringe snaps to (273, 465).
    const Vec2 arm = kSyringeInArm[character - 1];
    injectionLayer->setPosition(designPoint(arm.x, arm.y));
    cryingSound = cryOut("Crying 1.m4a");
    hideIndicator(Injection);
    popStepArrow(0);
    injectionPlunger->applyAction(ZavSequence::applySequence(
        ZavScaleTo::applyScale(0.2f, zav::designScaleX(1.1f), zav::designScaleY(1)),
        ZavScaleTo::applyScale(0.2f, zav::designScaleX(1), zav::designScaleY(1))));
}

void XrayView::inj_end(float) {
    // Without this a crying face still scheduled could return after the normal expression set for
    // 0.2 s from now.
    unschedule(schedule_selector(MonsterScene::cry_expression));
    ZavSound::stopEffect(cryingSound);
    ZavTimer::ZavScheduleOnce(this, schedule_selector(MonsterScene::normalExpression), 0.2f);
    ZavTimer::ZavScheduleOnce(this, schedule_selector(MonsterScene::above_expression), 0.5f);
    button_start();
    injectionLayer->applyHidden(true);
    const Vec2 press = plungerTravel();
    injectionPlunger->setPosition(injectionPlunger->getPosition() - press);
    injectionBarrel->setPosition(injectionBarrel->getPosition() - press);
    injectionStep = 0;
}

// --- Stethoscope
// ---------------------------------------------------------------------------------------------

void XrayView::stethoscopeMoved() {
    // A touch right of design x 512 is ignored on both axes, so the stethoscope waits at its last
    // place instead of sliding along the limit.
    if (touchPoint.x <= zav::designX(512)) stethoscope->setPosition(touchPoint);
    // The target's position must lie inside the stethoscope's box; overlapping edges, enough for
    // the syringe, do not count here.
    if (!stethoscope->boundingBox().containsPoint(chestTarget->getPosition())) return;
    stethoscopeStep = 1;
    stethoscope->setPosition(designPoint(500, 299));
    heart_enter();
    // The heartbeat loops, so its id is kept for the finishing tap to stop it.
    heartbeatSound = ZavSound::playEffect("08 stetoscope.m4a", true);
    hideIndicator(Stethoscope);
    popStepArrow(1);
    const float beat = designScale(1.03f), rest = designScale(1);
    // Two beats after a 0.5 s pause, 0.9 s in all, ending at the resting scale.
    stethoscope->applyAction(
        ZavSequence::applySequence(ZavDelayTime::applyDelayTime(0.5f), ZavScaleTo::applyScale(0.1f, beat),
                                   ZavScaleTo::applyScale(0.1f, rest), ZavScaleTo::applyScale(0.1f, beat),
                                   ZavScaleTo::applyScale(0.1f, rest)));
}

void XrayView::heart_enter() {
    // If the stethoscope is used again at once, the 0.5 s shrink from heart_exit may still be
    // running and would work against the entry.
    heartMonitor->stopAllActions();
    ZavActionEffects::ZavEntryAction(heartMonitor, 0.1f, 0.1f, Squash);
    heartMonitor->applyScale(0);
}

void XrayView::heart_exit() {
    heartMonitor->applyAction(ZavEaseElasticIn::applyEaseElasticIn(ZavScaleTo::applyScale(0.5f, 0)));
}

// --- Hot bag
// -------------------------------------------------------------------------------------------------

void XrayView::hotBagMoved() {
    hotBag->setPosition(touchPoint);
    if (!hotBag->boundingBox().intersectsRect(sceneBox(plasterOnMonster))) return;
    ZavSound::playEffect("09 hot bag.m4a");
    hotBagStep = 1;
    hideIndicator(HotBag);
    popStepArrow(2);
    // The dragged bag gives way to the one lying on the monster; the finishing tap in toolBegan
    // swaps them back.
    hotBag->applyHidden(true);
    hotBagOnMonster->applyHidden(false);
    setLife(hotBagParticle, 1);
}

// --- Ointment tube
// ---------------------------------------------------------------------------------------------

void XrayView::tubeMoved() {
    tube->setPosition(touchPoint);
    const Vec2 nozzle = touchPoint + designPoint(40, -95);
    setLife(tubeParticle, 1);
    if (tubeParticle) tubeParticle->setPosition(nozzle);
    // Once the star is shown the tube still squirts, but it no longer sounds or treats anything.
    if (star[Tube]->isVisible() || !bruiseArea->boundingBox().containsPoint(nozzle)) return;
    // A pending squeeze keeps its time: the sound repeats at most every 0.4 s.
    ZavTimer::ZavScheduleOnce(this, schedule_selector(XrayView::oinment), 0.4f);
    // Each move over the bruise takes 2 off its alpha, so holding still heals nothing. From 255,
    // 103 moves bring it to 49 and the next one ends the treatment.
    if (bruise->fetchAlpha() > 50) {
        bruise->applyAlpha(bruise->fetchAlpha() - 2);
        return;
    }
    stopSqueezing();
    setLife(tubeParticle, -1);
    bruise->applyHidden(true);
    button_start();
    giveStarLater(Tube, 0.3f);
    ZavSound::stopAllEffects();
}

void XrayView::oinment(float) {
    squeezeSound = ZavSound::playEffect("11 tube.m4a");
}

void XrayView::stopSqueezing() {
    // The squeeze still pending from the last rub would sound after the tube has gone.
    ZavTimer::ZavUnschedule(this, schedule_selector(XrayView::oinment));
    ZavSound::stopEffect(squeezeSound);
}

// --- Medicine
// ------------------------------------------------------------------------------------------------

void XrayView::medicineMoved() {
    medicine->setPosition(touchPoint);
    // The spoon is still hidden here, yet its box already serves as the bottle's target.
    if (!medicine->boundingBox().intersectsRect(spoon->boundingBox()) || normalAllowed != 1) return;
    if (spoonMedicine) {
        // The syrup drains in the same 1.0 s that medicine_finish waits.
        spoonMedicine->runAction(stage::ProgressFromTo::create(1.0f, spoonMedicine->getPercentage(), 0));
        spoonMedicine->setVisible(true);
    }
    medicineStep = 1;
    medicine->applyHidden(true);
    spoon->applyHidden(false);
    normalAllowed = 0;
    // Shown directly, because mouthChange refuses to act once normalAllowed is 0.
    showFrame(lips, lipsName, 15);
    ZavSound::playEffect("12 syrup.m4a");
    ZavTimer::ZavScheduleOnce(this, schedule_selector(XrayView::medicine_finish), 1.0f);
}

void XrayView::medicine_finish(float) {
    normalAllowed = 1;
    const Vec2 from = designPoint(242, 292);
    // The finger may have wandered during the second of pouring, so both positions are set to the
    // bottle's place before button_start sends it back.
    returnSprite[Medicine]->setPosition(from);
    touchPoint = from;
    normalExpression();
    spoon->applyHidden(true);
    if (spoonMedicine) {
        // A drain still running would overwrite the refill to 100 below.
        spoonMedicine->stopAllActions();
        spoonMedicine->setVisible(false);
        spoonMedicine->setPercentage(100);
    }
    medicine->applyHidden(false);
    medicineStep = 0;
    button_start();
    giveStarLater(Medicine, 0.3f);
}

// --- The end of the phase
// --------------------------------------------------------------------------------------

void XrayView::sixthCelebration() {
    speak("its feel good now.m4a");
    last_part();
}
