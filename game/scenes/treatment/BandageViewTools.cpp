// The five tools of BandageView (oxygen mask, blood bottle, ECG, electric shock machine, cotton), the
// frame hooks that drive them and the band-aid chooser the clean scrape opens.
#include "game/scenes/treatment/BandageView.h"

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

// Indexes dragSprite. While a tool is in hand toolState holds its index plus one, so Cotton (4) is
// state 5 in the switches below.
enum Tool { Mask = 0, Bottle = 1, Ecg = 2, Shock = 3, Cotton = 4 };

constexpr float kBloodFloor = 30;  // the drops' opacity at which the scrape counts as clean

// The indicator and check arrows' moves.
void popArrow(ZavImage* arrow) {
    arrow->applyAction(
        ZavEaseElasticOut::applyEaseElasticOut(ZavScaleTo::applyScale(0.6f, designScale(0.8f)), 0.6f));
}
void shrinkArrow(ZavImage* arrow) {
    arrow->applyAction(ZavEaseElasticIn::applyEaseElasticIn(ZavScaleTo::applyScale(0.3f, 0), 0.3f));
}
// The entry effect grown from nothing: the effect runs and the node starts at scale 0.
void pop(stage::Node* node, float duration, float delay, int effect) {
    ZavActionEffects::ZavEntryAction(node, duration, delay, effect);
    node->setScale(0);
}

// Takes a null emitter, so callers can pass their particle members without checking them first.
void setLife(stage::ParticleSystem* p, float life) {
    if (p) p->setLife(life);
}

// An id of 0 means nothing is playing. Clearing the caller's id makes a second call harmless,
// which stopToolSounds relies on for tools that were never used.
void stopSound(unsigned& id) {
    if (id != 0) ZavSound::stopEffect(id);
    id = 0;
}

}  // namespace

// --- Frame hooks
// ---------------------------------------------------------------------------------------------

bool BandageView::toolPickable(int k) const {
    // The cotton sets this flag when the wound is clean and bandaid_open clears it 0.4 s later. A
    // tool taken in between would still be in hand when bandaid_open overwrites toolState with
    // 101.
    if (chooserPending == 1) return false;
    // Mask, ECG and shock machine stay on the monster after the finger lifts, so they cannot be
    // taken again until toolBegan has removed them. Bottle and cotton have no such state.
    switch (k) {
        case Mask:
            return maskOn == 0;
        case Ecg:
            return ecgOn == 0;
        case Shock:
            return shockOn == 0;
        default:
            return true;
    }
}

void BandageView::toolTaken(int k) {
    if (k == Bottle) {
        park(dragSprite[Bottle]);
        bottleLayer->setPosition(touchPoint);  // still hidden until the finger moves
    } else if (k == Shock) {
        park(dragSprite[Shock]);  // the machine follows only once the finger moves
    }
}

void BandageView::toolBegan() {
    // A touch removes at most one engaged tool: the checks run mask, ECG, shock machine, and each
    // returns. With the mask on, a touch anywhere in the face's box takes it off, even where
    // another tool lies under the finger.
    if (maskOn == 1 && sceneBox(face).containsPoint(touchPoint)) {
        takeMaskOff();
        return;
    }
    if (ecgOn == 1 && electrode->boundingBox().containsPoint(touchPoint)) {
        takeEcgOff();
        return;
    }
    // The machine's body is a child of shockLayer and its box is in that layer's space, so the
    // touch is converted before the test.
    if (shockOn == 1 &&
        shockBody->boundingBox().containsPoint(shockLayer->ZavconvertToNodeSpace(touchPoint))) {
        takeShockOff();
        return;
    }
    // State 101 is set by bandaid_open and means the chooser is waiting for a choice.
    if (toolState == 101) chooseBandage();
}

void BandageView::toolMoved() {
    switch (toolState) {
        case 1:
            // Once the mask is on, the rest of the same drag is ignored. Otherwise each further
            // move would start its sound again and stack another endless lips animation. The ECG
            // and shock cases are guarded for the same reason.
            if (maskOn == 0) maskMoved();
            break;
        case 2:
            bottleMoved();
            break;
        case 3:
            if (ecgOn == 0) ecgMoved();
            break;
        case 4:
            if (shockOn == 0) shockMoved();
            break;
        case 5:
            cottonMoved();
            break;
        default:
            break;
    }
}

void BandageView::toolEnded() {
    switch (toolState) {
        case 1:
            // A mask that went on during this drag stays on the face, so lifting the finger must
            // not send it back. The ECG and shock machine follow the same rule.
            if (maskOn == 1) break;
            button_start();
            hideIndicator(Mask);
            break;
        // Reached only with a bottle that has not been hung: hanging it changes toolState to 50,
        // which falls to the default case.
        case 2:
            button_start();
            bottleLayer->applyHidden(true);
            hideIndicator(Bottle);
            break;
        case 3:
            if (ecgOn == 1) break;
            button_start();
            hideIndicator(Ecg);
            break;
        case 4:
            if (shockOn == 1) break;
            button_start();
            shockLayer->applyHidden(true);
            hideIndicator(Shock);
            break;
        case 5:
            // The cotton always goes back when the finger lifts; the cleaning stays in the opacities.
            button_start();
            hideIndicator(Cotton);
            cottonLoop(false);
            break;
        default:
            break;
    }
}

void BandageView::stopToolSounds() {
    stopSound(maskSoundId);
    stopSound(bottleSoundId);
    stopSound(ecgSoundId);
    stopSound(shockSoundId);
    cottonLoop(false);
}

// Shared ending of mask, ECG, shock machine and cotton. The bottle does not use it, because it
// flies back from the hook in blooding.
void BandageView::sendBackWithStar(int k) {
    button_start();
    giveStarLater(k, 0.3f);
}

// Touch moves call this repeatedly, so cottonSoundOn lets just the changes through; without it
// each rubbing move would start one more endless loop.
void BandageView::cottonLoop(bool on) {
    if (on && cottonSoundOn == 0) {
        cottonSoundId = ZavSound::playEffect("17.1 Cotton.m4a", true);
        cottonSoundOn = 1;
    } else if (!on && cottonSoundOn == 1) {
        ZavSound::stopEffect(cottonSoundId);
        cottonSoundOn = 0;
    }
}

// --- Oxygen mask
// ---------------------------------------------------------------------------------------------

void BandageView::maskMoved() {
    mask->applyHidden(false);
    // The mask stays left of design x 504; whether it goes on is the finger's point on the face.
    mask->setPosition(
        Vec2{touchPoint.x >= zav::designX(503) ? zav::designX(504) : touchPoint.x, touchPoint.y});
    if (!sceneBox(face).containsPoint(touchPoint)) return;
    // While this is 0 the bottle leaves the lips alone and the shock machine is not accepted.
    // takeMaskOff sets it back to 1.
    normalAllowed = 0;
    lips->applyAction(ZavRepeatForever::applyRepeatForever(frameSequence(lipsName, {5, 6}, 0.3f)));
    maskSoundId = ZavSound::playEffect("13 mask.m4a");
    hideIndicator(Mask);
    popArrow(checkArrows[0]);
    maskOn = 1;
    // The dragged picture is swapped for the one fixed to the face, which no longer follows the
    // finger.
    faceMask->applyHidden(false);
    mask->applyHidden(true);
    for (stage::ParticleSystem* p : maskParticles) setLife(p, 1);
}

void BandageView::takeMaskOff() {
    normalAllowed = 1;
    // The breathing loop repeats forever, so it has to be stopped here or it would go on changing
    // the lips without the mask.
    lips->stopAllActions();
    stopSound(maskSoundId);
    shrinkArrow(checkArrows[0]);
    maskOn = 0;
    faceMask->applyHidden(true);
    for (stage::ParticleSystem* p : maskParticles) setLife(p, -1);
    sendBackWithStar(Mask);
}

// --- Blood bottle
// --------------------------------------------------------------------------------------------

void BandageView::bottleMoved() {
    bottleLayer->applyHidden(false);
    bottleLayer->setPosition(touchPoint);
    bottleProbe->setPosition(touchPoint);
    // The hook is tested against the probe, a picture moved along with the layer, and not against
    // the layer's own box.
    if (!bottleHook->boundingBox().intersectsRect(bottleProbe->boundingBox())) return;
    // With the mask on, the lips are running its loop and must not be given another frame.
    if (normalAllowed == 1) {
        showFrame(lips, lipsName, 9);
        above_expression1();
    }
    bottleSoundId = ZavSound::playEffect("14 bottle.m4a");
    // Leaving state 2 detaches the bottle from the finger: later moves cannot drag it off the
    // hook, and the lift cannot hide it while it drains.
    toolState = 50;
    bottleHandle->applyHidden(false);
    bottleLayer->setPosition(designPoint(644, 713));
    // Lowers the bottle in the drawing order while it hangs; blooding raises it to 6 again.
    reorderChild(bottleLayer, 0);
    // The bar drains over the same 5 seconds after which blooding is scheduled, so change both
    // durations together.
    if (bloodLevelBar) {
        bloodLevelBar->runAction(stage::ProgressFromTo::create(5, bloodLevelBar->getPercentage(), 0));
    }
    ZavTimer::ZavScheduleOnce(this, schedule_selector(BandageView::blooding), 5.0f);
}

void BandageView::blooding(float) {
    flyBack(Bottle, designPoint(707, 701));
    giveStarLater(Bottle, 0.3f);
    // The emptying may end in this very frame, before or after this call: stopped first, it cannot
    // overwrite the full bar with its last step.
    if (bloodLevelBar) {
        bloodLevelBar->stopAllActions();
        // Refilled so that the next use again drains from 100, since the drain starts at the
        // current percentage.
        bloodLevelBar->setPercentage(100);
    }
    bottleHandle->applyHidden(true);
    reorderChild(bottleLayer, 6);
    bottleLayer->applyHidden(true);
}

// --- ECG monitor
// ----------------------------------------------------------------------------------------------

void BandageView::ecgMoved() {
    electrode->setPosition(touchPoint);
    // The electrode is placed when its picture covers the marker's position, not when the finger
    // reaches it. It then snaps to a fixed point, x 530 for monster 1 and 515 for the others.
    if (!electrode->boundingBox().containsPoint(chestMarker->getPosition())) return;
    ecgOn = 1;
    ecgSoundId = ZavSound::playEffect("15 ECG monitor.m4a", true);
    hideIndicator(Ecg);
    popArrow(checkArrows[1]);
    electrode->setPosition(designPoint(character == 1 ? 530 : 515, 320));
    ecgMonitor->applyAction(
        ZavEaseElasticOut::applyEaseElasticOut(ZavScaleTo::applyScale(0.5f, designScale(0.5f)), 1));
    // One heartbeat is a 0.5 s pause and four 0.1 s scalings between 0.97 and 1, so it repeats
    // every 0.9 s until takeEcgOff stops it.
    electrode->applyAction(ZavRepeatForever::applyRepeatForever(ZavSequence::applySequence(
        ZavDelayTime::applyDelayTime(0.5f), ZavScaleTo::applyScale(0.1f, designScale(0.97f)),
        ZavScaleTo::applyScale(0.1f, designScale(1)), ZavScaleTo::applyScale(0.1f, designScale(0.97f)),
        ZavScaleTo::applyScale(0.1f, designScale(1)), nullptr)));
}

void BandageView::takeEcgOff() {
    stopSound(ecgSoundId);
    shrinkArrow(checkArrows[1]);
    electrode->stopAllActions();
    stretch(electrode);  // off the beat, at its own size for the next take
    ecgMonitor->applyAction(ZavEaseElasticIn::applyEaseElasticIn(ZavScaleTo::applyScale(0.5f, 0), 1));
    ecgOn = 0;
    sendBackWithStar(Ecg);
    // Silence comes before the spoken line; in the other order this call could cut the line off.
    ZavSound::stopAllEffects();
    speak("hhhmmmm better.m4a");
}

// --- Electric shock machine
// -----------------------------------------------------------------------------------

void BandageView::shockMoved() {
    shockLayer->applyHidden(false);
    shockLayer->setPosition(touchPoint);
    // With the mask on normalAllowed is 0, so the machine just keeps following the finger, even
    // over the chest.
    if (!chestMarker->boundingBox().containsPoint(touchPoint) || normalAllowed != 1) return;
    shockSoundId = ZavSound::playEffect("16 electric machine.m4a", true);
    shockOn = 1;
    hideIndicator(Shock);
    popArrow(checkArrows[2]);
    setLife(wireTailParticle, 1);
    shockLayer->setPosition(designPoint(431, 256));
    ZavTimer::ZavSchedule(this, schedule_selector(MonsterScene::hitExpression), 1.1f, 1, 0.1f);
}

void BandageView::takeShockOff() {
    stopSound(shockSoundId);
    shrinkArrow(checkArrows[2]);
    // The machine on the chest is hidden at once; the next shockMoved shows it again.
    shockLayer->applyHidden(true);
    setLife(wireTailParticle, -1);
    shockOn = 0;
    sendBackWithStar(Shock);
}

// --- Cotton
// ---------------------------------------------------------------------------------------------------

void BandageView::cottonMoved() {
    cotton->setPosition(touchPoint);
    // Rubbing counts while the cotton overlaps the injury. Leaving it stops the sound but keeps
    // the progress, which is held in the opacities.
    if (!cotton->boundingBox().intersectsRect(sceneBox(injury))) {
        cottonLoop(false);
        return;
    }
    if (cottonButtonBlood->fetchAlpha() == 255) return;  // already clean
    // Each overlapping move takes 1 from both drops and adds 1 to the cotton's blood. Drops
    // starting at 255 reach 30 after 225 moves, and the 226th takes the branch below. Both drops
    // must be down to the floor.
    if (bloodDrops[0]->fetchAlpha() > kBloodFloor || bloodDrops[1]->fetchAlpha() > kBloodFloor) {
        cottonLoop(true);
        for (ZavImage* drop : bloodDrops) drop->applyAlpha(drop->fetchAlpha() - 1);
        cottonBlood->applyAlpha(cottonBlood->fetchAlpha() + 1);
        cottonButtonBlood->applyAlpha(cottonBlood->fetchAlpha() + 1);
        return;
    }
    cottonLoop(false);
    for (ZavImage* drop : bloodDrops) drop->applyAlpha(0);
    cottonBlood->applyAlpha(255);
    // Full opacity here doubles as the finished mark that the early return above tests.
    cottonButtonBlood->applyAlpha(255);
    sendBackWithStar(Cotton);
    // Set before the timer so that no tool can be taken during the wait. The star is due after 0.3
    // s and the chooser after 0.4 s, so the star comes first.
    chooserPending = 1;
    ZavTimer::ZavScheduleOnce(this, schedule_selector(BandageView::bandaid_open), 0.4f);
}

// --- Band-aid chooser
// -----------------------------------------------------------------------------------------

void BandageView::bandaid_open(float) {
    chooserPending = 0;
    ZavSound::stopAllEffects();
    speak("its time for bandage.m4a");
    dimmer->applyHidden(false);
    toolState = 101;
    // band_layer_close leaves the panel layer at scale 0, so it needs its full scale back before
    // the contents pop in.
    bandagePanelLayer->applyScale(1);
    pop(chooserPanel, 0.3f, 0.1f, Squash);
    for (ZavImage* choice : bandageChoices) pop(choice, 0.2f, 0.2f, PressPulse);
}

// The first choice whose box holds the touch wins. A touch beside all twelve changes nothing and
// the chooser stays open.
void BandageView::chooseBandage() {
    for (int i = 0; i < 12; ++i) {
        if (!sceneBox(bandageChoices[i]).containsPoint(touchPoint)) continue;
        pop(bandageChoices[i], 0.3f, 0.1f, Squash);
        dimmer->applyHidden(true);
        bandageOnInjury->applyHidden(false);
        ZavSound::playEffect("Tool Selection.m4a");
        pop(bandageOnInjury, 0.2f, 1.2f, Squash);
        // pop has just set the scale to 0. This growth lasts 1 s, ending before the squash and the
        // completion particles, which both wait 1.2 s.
        bandageOnInjury->applyAction(ZavScaleTo::applyScale(1, designScale(0.6f)));
        ZavTimer::ZavScheduleOnce(this, schedule_selector(TreatmentFrame::completion_particle), 1.2f);
        char name[32];
        // Choices count from 0 and the pictures from 1: the first choice gives "bandaid_inj_1
        // (1).png", the last "bandaid_inj_1 (12).png".
        std::snprintf(name, sizeof name, "bandaid_inj_1 (%d).png", i + 1);
        bandageOnInjury->imageChange(name);
        band_layer_close();
        return;
    }
}

void BandageView::band_layer_close() {
    // Cleared at once, although the panel takes 1 s to shrink, so a touch on the closing panel
    // cannot choose a second band-aid.
    toolState = 0;
    bandagePanelLayer->applyAction(ZavEaseElasticIn::applyEaseElasticIn(ZavScaleTo::applyScale(1, 0), 1));
}
