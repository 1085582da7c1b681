// The six tools of HelloWorld: their touch flows, counters and finishing steps.
#include <cmath>

#include "game/scenes/treatment/HelloWorld.h"
#include "game/toolkit/ZavActionEffects.h"
#include "game/toolkit/ZavActionLists.h"
#include "game/toolkit/ZavActions.h"
#include "game/toolkit/ZavArray.h"
#include "game/toolkit/ZavDesign.h"
#include "game/toolkit/ZavEases.h"
#include "game/toolkit/ZavFrameAnimation.h"
#include "game/toolkit/ZavImage.h"
#include "game/toolkit/ZavLayer.h"
#include "game/toolkit/ZavSound.h"
#include "game/toolkit/ZavString.h"
#include "game/toolkit/ZavTimer.h"
#include "stage/base/Random.h"
#include "stage/nodes/ParticleSystem.h"

using stage::Vec2;
using zav::designPoint;
using zav::designX;
using zav::designY;

namespace {

// The values index icons, star and the picture tables. A tool in hand is toolState value + 1, so
// Nail (4) is worked in state 5.
enum Tool { Soap = 0, Ice = 1, Drops = 2, Brush = 3, Nail = 4, Plucker = 5 };

// A rubbing move takes kDustStep off the alpha until it is at or below kDustFloor; the next one
// hides the picture. From 255, 103 moves lead to 49 and the 104th finishes the spot. The germs go
// from 255 to 20 in 235 moves.
constexpr float kDustStep = 2, kDustFloor = 50;
constexpr float kGermStep = 1, kGermFloor = 20;

// Where the bottle is parked on the left / right eye, per monster (design); right of monster 1 unused.
const Vec2 kBottleLeft[4] = {{485, 770}, {432, 935}, {433, 642}, {432, 730}};
// Both tables are read at character - 1, so character must be 1 to 4.
const Vec2 kBottleRight[4] = {{0, 0}, {561, 935}, {548, 676}, {561, 730}};

// A 32-bit draw divided by 2^32 stays below 1 as a double, but narrowing to float can round the
// largest draws up to exactly 1. Treat the range as 0 to 1 with both ends included.
float unitRandom() {
    return static_cast<float>(stage::Random::instance().next() / 4294967296.0);
}

// A frame animation of the pictures in order, delay seconds each.
stage::ActionInterval* frames(float delay, std::initializer_list<const char*> files) {
    ZavArray* list = ZavArray::create();
    for (const char* f : files) list->setObject(ZavString::stringWithFormat("%s", f));
    return ZavFrameAnimation::applyFrame(delay, list);
}

// Moves the system out of view without destroying it, so the next take can bring it back. Null is
// accepted because a system may not have been created.
void offScreen(stage::ParticleSystem* p) {
    if (p) p->setPosition(designPoint(10000, 100));
}

// The tools pass 1 while they are being rubbed and -1 to silence the emitter.
void setLife(stage::ParticleSystem* p, float life) {
    if (p) p->setLife(life);
}

// There is no lower clamp here. Callers compare the alpha with a floor first, or limit how often
// they call.
void fade(ZavImage* image, float step) {
    image->applyAlpha(image->fetchAlpha() - step);
}

}  // namespace

// --- Frame hooks -------------------------------------------------------------------------------------------

bool HelloWorld::toolUnfinished(int k) const {
    // The drops and the plucker answer from a progress flag instead of the star. The drop flags
    // leave 0 as soon as the bottle is parked on an eye, before it has been pressed. takeTool uses
    // the answer to choose the voice line and the indicator.
    if (k == Drops) return character == 1 ? leftDrop == 0 : rightDrop == 0;
    if (k == Plucker) return arrowTwoDone == 0;
    return TreatmentFrame::toolUnfinished(k);
}

void HelloWorld::toolTaken(int k) {
    // The offset is the one brushMoved uses, so the bubbles do not jump on the first move.
    if (k == Brush && brushParticle) brushParticle->setPosition(touchPoint + designPoint(250, 150));
}

void HelloWorld::toolBegan() {
    // The frame calls this for a touch in any state but 0. State 50 is the bottle parked on an
    // eye; 300 to 307 are tools left lying in an unfinished job. Touching such a tool puts back
    // its in-hand state, so the following moves drag it again. State 10, the flight home, matches
    // no case.
    switch (toolState) {
        case 50:
            pressBottle();
            break;
        case 300:
            if (icePack->boundingBox().containsPoint(touchPoint)) toolState = 2;
            break;
        case 303:
            if (brush->boundingBox().containsPoint(touchPoint)) toolState = 4;
            break;
        case 305:
            if (nailCutter->boundingBox().containsPoint(touchPoint)) toolState = 5;
            break;
        case 307:
            if (plucker->boundingBox().containsPoint(touchPoint)) toolState = 6;
            break;
        default:
            break;
    }
}

void HelloWorld::toolMoved() {
    // Set before the dispatch because nailMoved places the blade's hit box from it.
    nailPoint = touchPoint + designPoint(-10, 120);
    switch (toolState) {
        case 1:
            soapMoved();
            break;
        case 2:
            iceMoved();
            break;
        case 3:
            dropsMoved();
            break;
        case 4:
            brushMoved();
            break;
        case 5:
            nailMoved();
            break;
        case 6:
            pluckerMoved();
            break;
        default:
            break;
    }
}

void HelloWorld::sendBack(int k) {
    // button_start finds the tool from toolState and then changes that state to 10, so k has to
    // match the tool in hand. Here k itself serves the indicator alone.
    button_start();
    hideIndicator(k);
}

void HelloWorld::toolEnded() {
    switch (toolState) {
        case 1:
            // No file is needed to stop a loop; the name is read only when one starts.
            loop(false, soapLooping, soapSound, nullptr);
            sendBack(Soap);
            setLife(soapParticle, -1);
            offScreen(soapParticle);
            break;
        case 2:
            // The loop is the sound of rubbing: it stops with the finger, also while the pack stays in the
            // view, and the next rubbing move starts it again.
            loop(false, iceLooping, iceSound, nullptr);
            // With the close-up open the pack stays where the finger left it and waits in state
            // 300. Otherwise it flies back to the box.
            if (skinZoom == 1) {
                toolState = 300;
            } else {
                sendBack(Ice);
                offScreen(iceParticle);
            }
            break;
        case 3:
            // State 3 lasts only until the bottle reaches an eye, so this is a bottle let go too
            // early. A parked one is in state 50 and is untouched by a lifted finger.
            sendBack(Drops);
            park(dropsLayer);
            break;
        case 4:
            loop(false, brushLooping, brushSound, nullptr);
            if (teethZoom == 1) {
                toolState = 303;
                setLife(brushParticle, -1);  // no bubbles from a parked brush; its next move starts them
            } else {
                sendBack(Brush);
                offScreen(brushParticle);
            }
            break;
        case 5:
            if (nailZoom == 1) {
                toolState = 305;
            } else {
                sendBack(Nail);
                park(bladeHitBox);
            }
            break;
        case 6:
            // With an arrow in its grip the plucker must stay out, as the dish is waiting for that
            // arrow. State 307 lets the next touch resume the carry.
            if (holdingArrow == 1) {
                toolState = 307;
            } else {
                ZavSound::stopAllEffects();
                sendBack(Plucker);
            }
            break;
        default:
            break;
    }
}

void HelloWorld::stopToolSounds() {
    // The frame calls this before it leaves the scene. Loops that are not running are skipped by
    // their flags.
    loop(false, soapLooping, soapSound, nullptr);
    loop(false, iceLooping, iceSound, nullptr);
    loop(false, brushLooping, brushSound, nullptr);
}

// Acts only on a change, so a move handler can call it on every move without stacking sounds.
// playing and id belong together: the id is used for stopping only while playing is true. file
// must be given when on is true.
void HelloWorld::loop(bool on, bool& playing, unsigned& id, const char* file) {
    if (on && !playing) {
        id = ZavSound::playEffect(file, true);
        playing = true;
    } else if (!on && playing) {
        ZavSound::stopEffect(id);
        playing = false;
    }
}

// --- Close-up views ------------------------------------------------------------------------------------

void HelloWorld::openView(ZavLayer* view) {
    // The close-up views are folded by scaling them to 0, not by hiding them. Opening shows the
    // overlay and grows the view to 1; closeView reverses both.
    overlay->applyHidden(false);
    view->applyAction(ZavEaseElasticOut::applyEaseElasticOut(ZavScaleTo::applyScale(1, 1), 0.5f));
}

void HelloWorld::closeView(ZavLayer* view) {
    overlay->applyHidden(true);
    view->applyAction(ZavEaseElasticIn::applyEaseElasticIn(ZavScaleTo::applyScale(1, 0), 0.5f));
}

// --- Soap
// ----------------------------------------------------------------------------------------------------

void HelloWorld::soapMoved() {
    soap->setPosition(touchPoint);
    if (soapParticle) {
        soapParticle->setPosition(touchPoint);
        soapParticle->setLife(1.0f);
    }
    // The sound depends on touching the face at all, while the dirt below has its own test.
    // Rubbing a clean cheek is therefore still heard.
    loop(soap->boundingBox().intersectsRect(sceneBox(face)), soapLooping, soapSound, "01 shope.m4a");
    // A spot is rubbed when the soap covers its hit point or touches the dirt as drawn on the face: the
    // drawn dirt sits at fractions of the face picture and need not lie on the hit point. Once a move.
    const stage::Rect box = soap->boundingBox();
    for (int i = 0; i < 5; ++i) {
        // 0 is a spot still to be washed and 2 one that is gone. Without this test a hidden spot
        // would be counted again on the next move.
        if (dustDone[i] != 0) continue;
        if (!box.containsPoint(dustPoint[i]->getPosition()) && !box.intersectsRect(sceneBox(dust[i])))
            continue;
        // Spots fade independently, so a soap lying over two of them takes a step off both in the
        // same move.
        if (dust[i]->fetchAlpha() > kDustFloor) {
            fade(dust[i], kDustStep);
            continue;
        }
        dust[i]->applyHidden(true);
        dustDone[i] = 2;
        // The fifth spot ends the job. button_start changes toolState from 1 to 10, so the soap
        // branch of toolEnded will not run for this drag; the loop and the bubbles have to be
        // stopped here.
        if (++dustCount > 4) {
            loop(false, soapLooping, soapSound, nullptr);
            setLife(soapParticle, -1);
            button_start();
            giveStarLater(0, 0.3f);  // the soap's star
            return;
        }
    }
}

// --- Ice pack
// ------------------------------------------------------------------------------------------------

void HelloWorld::iceMoved() {
    // Outside this area the pack, its hit box and the particles stay where they last were, and the
    // tests below go on using that position.
    if (touchPoint.x <= designX(600) && touchPoint.y >= 250) {
        icePack->setPosition(touchPoint);
        iceHitBox->setPosition(touchPoint + designPoint(150, -250));
        if (iceParticle) {
            iceParticle->setLife(1.0f);
            iceParticle->setPosition(touchPoint + designPoint(130, -280));
        }
    }
    // Contact is judged by this offset box, not by the whole pack picture under the finger.
    const stage::Rect box = iceHitBox->boundingBox();
    // The view opens at the fixed target point or on the boil as drawn (at fractions of the face picture).
    if (skinZoom == 0 && (box.containsPoint(designPoint(413, 558)) ||
                          (boil->isVisible() && box.intersectsRect(sceneBox(boil)))))
        zooming();
    // A hidden swelling means zoom_in is already scheduled. skinZoom is still 1 during that wait,
    // and without the visibility test further moves would schedule it again.
    if (skinZoom != 1 || !swelling->isVisible()) return;
    if (!box.containsPoint(scenePoint(swelling))) {
        loop(false, iceLooping, iceSound, nullptr);
        return;
    }
    // The sound runs only on moves that really fade the swelling.
    if (swelling->fetchAlpha() > kDustFloor) {
        fade(swelling, kDustStep);
        loop(true, iceLooping, iceSound, "02 ice cold enswell.m4a");
        return;
    }
    loop(false, iceLooping, iceSound, nullptr);
    setLife(iceParticle, -1);
    swelling->applyHidden(true);
    ZavTimer::ZavScheduleOnce(this, schedule_selector(HelloWorld::zoom_in), 0.1f);
}

void HelloWorld::zooming() {
    skinZoom = 1;
    openView(skinView);
}

void HelloWorld::zoom_in(float) {
    // skinZoom 3 keeps the view from opening again, and toolState 0 frees the box for another
    // tool. This also covers a finger lifted during the short wait, which would have left state
    // 300.
    skinZoom = 3;
    toolState = 0;
    currentTool = Ice;
    offScreen(iceParticle);
    boil->applyHidden(true);
    star[Ice]->applyHidden(false);
    // The pack does not fly home after success: its icon is refilled in place and the pack is
    // parked.
    icons[Ice]->imageChange(table().boxIcons[Ice]);
    completion_particle();
    ZavActionEffects::ZavEntryAction(icons[Ice], 0.1f, 0.1f, PressPulse);
    // completion_particle has just replaced starBurst, so the move to the icon must come after
    // that call.
    if (starBurst) starBurst->setPosition(scenePoint(icons[Ice]));
    park(icePack);
    closeView(skinView);
    // One second is also the time the view takes to fold.
    ZavTimer::ZavScheduleOnce(this, schedule_selector(MonsterScene::happyExpression), 1.0f);
}

// --- Eye drops
// ------------------------------------------------------------------------------------------------

void HelloWorld::dropsMoved() {
    dropsLayer->setPosition(touchPoint);
    bottleHitBox->setPosition(touchPoint);
    const stage::Rect box = bottleHitBox->boundingBox();
    // Stays null while no free eye is touched. The left eye is tried first, and one move can claim
    // only one eye.
    const Vec2* parkAt = nullptr;
    if (sceneBox(eyeAnimLeft).intersectsRect(box) && leftDrop == 0) {
        leftDrop = 1;
        parkAt = &kBottleLeft[character - 1];
    } else if (character != 1 && sceneBox(eyeAnimRight).intersectsRect(box) && rightDrop == 0) {
        rightDrop = 1;
        parkAt = &kBottleRight[character - 1];
    }
    if (!parkAt) return;
    // State 50 has no case in toolMoved, so the bottle stops following the finger and stays on the
    // eye. From here on, touches reach pressBottle.
    toolState = 50;
    dropsLayer->setPosition(designPoint(parkAt->x, parkAt->y));
    bottle->applyAction(ZavRepeatForever::applyRepeatForever(
        frames(0.3f, {"phase1_dorps_Normal.png", "phase1_dorps_Push.png"})));
}

void HelloWorld::pressBottle() {
    // A flag of 1 marks the eye being treated. During the half second before drop_finish that flag
    // is already 5, so extra taps return here and do not count.
    const bool left = leftDrop == 1;
    if (!left && rightDrop != 1) return;
    // The bottle's box is in the coordinates of dropsLayer, so the touch has to be converted
    // first.
    if (!bottle->boundingBox().containsPoint(dropsLayer->ZavconvertToNodeSpace(touchPoint))) return;
    ZavSound::playEffect("03 drops.m4a");
    bottle->imageChange("phase1_dorps_Push.png");
    ZavTimer::ZavScheduleOnce(this, schedule_selector(HelloWorld::droping), 0.2f);
    ZavActionEffects::ZavEntryAction(medicine, 0.2f, 0.1f, Squash);
    // A quick second press cuts off the running fade and shows the drop at full strength again.
    drop->stopAllActions();
    drop->applyAlpha(255);
    drop->applyAction(ZavFadeOut::applyFadeOut(0.5f));
    ++dropCount;
    ZavImage* injury = left ? eyeInjuryLeft : eyeInjuryRight;
    if (injury) fade(injury, 50);
    // Presses one to three stop here and the fourth finishes the eye. An injury starting at alpha
    // 255 goes 205, 155, 105, 55 and is then hidden.
    if (dropCount <= 3) return;
    bottle->imageChange("phase1_dorps_Normal.png");
    if (injury) injury->applyHidden(true);
    // The second eye needs its own four presses, so the count starts again.
    dropCount = 0;
    if (left) {
        leftDrop = 5;
    } else {
        rightDrop = 5;
        bottle->stopAllActions();
    }
    // The delay equals the drop's fade, so the last drop is seen before the bottle leaves.
    ZavTimer::ZavScheduleOnce(this, schedule_selector(HelloWorld::drop_finish), 0.5f);
}

void HelloWorld::droping(float) {
    bottle->imageChange("phase1_dorps_Normal.png");
}

void HelloWorld::drop_finish(float) {
    ZavActionEffects::ZavEntryAction(icons[Drops], 0.2f, 0.1f, PressPulse);
    icons[Drops]->imageChange(table().boxIcons[Drops]);
    park(dropsLayer);
    bottle->stopAllActions();
    bottle->imageChange("phase1_dorps_Normal.png");
    // Monster 1 needs the left eye alone, the others both. After the first of two eyes the icon is
    // refilled without a star, and the bottle can be taken again for the other one.
    if (leftDrop == 5 && (character == 1 || rightDrop == 5) && !star[Drops]->isVisible()) {
        awardStar(Drops);
        happyExpression();
    }
    toolState = 0;
}

// --- Tooth brush
// ------------------------------------------------------------------------------------------------

void HelloWorld::brushMoved() {
    if (touchPoint.y <= designY(700)) {
        brush->setPosition(touchPoint);
        if (brushParticle) {
            brushParticle->setLife(1.0f);
            // The finishing step hides the system, and here it is shown again. Its position
            // matters beyond the picture: the test below uses it as the point where the brush
            // touches the germs.
            brushParticle->setVisible(true);
            brushParticle->setPosition(touchPoint + designPoint(250, 150));
        }
    }
    if (teethZoom == 0 && brush->boundingBox().intersectsRect(sceneBox(lips))) brush_zoom_in();
    if (teethZoom != 1 || !brushParticle) return;
    // Off the germs the loop stops but the fading is kept, so brushing resumes from the same
    // alpha.
    if (!sceneBox(germs).containsPoint(brushParticle->getPosition())) {
        loop(false, brushLooping, brushSound, nullptr);
        return;
    }
    if (germs->fetchAlpha() > kGermFloor) {
        fade(germs, kGermStep);
        loop(true, brushLooping, brushSound, "04 brush.m4a");
        return;
    }
    loop(false, brushLooping, brushSound, nullptr);
    // State and zoom are closed at once, ahead of the delayed brush_zoom_out. Later moves of this
    // drag no longer reach brushMoved, and lifting the finger does not leave the brush in state
    // 303.
    toolState = 0;
    brushParticle->setLife(-1);
    brushParticle->setVisible(false);
    teethZoom = 3;
    star_particle();
    // star_particle creates the sparkle without a position, so it is placed over the teeth
    // afterwards.
    if (sparkle) sparkle->setPosition(scenePoint(teeth));
    germs->applyHidden(true);
    ZavTimer::ZavScheduleOnce(this, schedule_selector(HelloWorld::brush_zoom_out), 0.2f);
}

void HelloWorld::brush_zoom_in() {
    teethZoom = 1;
    openView(teethView);
}

void HelloWorld::brush_zoom_out(float) {
    teethZoom = 3;
    toolState = 0;
    star[Brush]->applyHidden(false);
    icons[Brush]->imageChange(table().boxIcons[Brush]);
    completion_particle();
    ZavActionEffects::ZavEntryAction(icons[Brush], 0.2f, 0.1f, PressPulse);
    // Must follow completion_particle, which creates the burst that is moved here.
    if (starBurst) starBurst->setPosition(scenePoint(icons[Brush]));
    park(brush);
    offScreen(brushParticle);
    closeView(teethView);
    ZavTimer::ZavScheduleOnce(this, schedule_selector(MonsterScene::happyExpression), 1.0f);
}

// --- Nail cutter
// ---------------------------------------------------------------------------------------------

void HelloWorld::nailMoved() {
    if (touchPoint.y <= designY(700)) {
        nailCutter->setPosition(touchPoint);
        // The blade has its own hit box at nailPoint, off the fingertip, and the nails are tested
        // against that box.
        bladeHitBox->setPosition(nailPoint);
    }
    if (nailZoom == 0 && nailCutter->boundingBox().intersectsRect(hand->boundingBox())) nail_zoomOut();
    // Nails are cut only in the open view: the folded view's nails all sit in one point mid-screen.
    if (nailZoom != 1) return;
    const stage::Rect blade = bladeHitBox->boundingBox();
    for (int i = 0; i < 4; ++i) {
        // One move may cut several nails. A flag of 2 keeps a cut nail from being counted twice.
        if (nailCut[i] != 0 || !sceneBox(nails[i]).intersectsRect(blade)) continue;
        ZavSound::playEffect("05 nail cutter.m4a");
        nailCut[i] = 2;
        nailCutter->applyAction(frames(0.1f, {"phase1_nailcutterUp.png", "phase1_nailcutter_Down.png"}));
        // The tip hops up by 50 to 100 units, then falls below the screen to a design x between
        // 100 and 700. With r1 at 0.5 the hop is 75; with r3 at 0.75 the turn is 180 degrees, out
        // of a range of -360 to 360.
        const Vec2 at = nailTips[i]->getPosition();
        const float r1 = unitRandom(), r2 = unitRandom(), r3 = unitRandom();
        nailTips[i]->applyAction(ZavSequence::applySequence(
            ZavMoveTo::applyMove(0.3f, at.x, at.y + 50 + r1 * 50),
            ZavMoveTo::applyMove(1.0f, designX(100) + r2 * designX(600), designY(-500)), nullptr));
        nailTips[i]->applyAction(ZavRotateTo::applyRotate(0.4f, r3 * 720 - 360));
        // The fourth nail closes the view. Returning at once keeps the loop from working on after
        // the job has ended.
        if (++nailCount > 3 && nailZoom == 1) {
            nail_zoomIn();
            return;
        }
    }
}

// This one opens the close-up; nail_zoomIn closes it.
void HelloWorld::nail_zoomOut() {
    nailZoom = 1;
    openView(nailView);
}

void HelloWorld::nail_zoomIn(float) {
    // Runs directly inside the finishing move, so toolEnded finds state 0 and does not send the
    // cutter back a second time.
    toolState = 0;
    nailZoom = 3;
    closeView(nailView);
    star[Nail]->applyHidden(false);
    restoreIcon(Nail, 0.1f);
    completion_particle();
    park(nailCutter);
    park(bladeHitBox);
    if (starBurst) starBurst->setPosition(scenePoint(icons[Nail]));
    ZavTimer::ZavScheduleOnce(this, schedule_selector(MonsterScene::happyExpression), 1.0f);
}

// --- Plucker
// -------------------------------------------------------------------------------------------------

void HelloWorld::pluckerMoved() {
    plucker->setPosition(touchPoint);
    // The carried arrow follows the plucker even while hidden, so it appears in the right place
    // when it is shown.
    pluckedArrow->setPosition(touchPoint + designPoint(150, 135));
    const stage::Rect box = plucker->boundingBox();
    // One arrow is pulled at a time, and none while normalAllowed is not 1. If the plucker covers
    // both, arrow 0 is taken first.
    if (holdingArrow == 0 && normalAllowed == 1) {
        int pulled = -1;
        if (arrowOneDone == 0 && box.containsPoint(scenePoint(arrow[0]))) {
            pulled = 0;
        } else if (arrowTwoDone == 0 && box.containsPoint(scenePoint(arrow[1]))) {
            pulled = 1;
        }
        if (pulled >= 0) {
            // The dish slides in only once there is an arrow to put on it.
            dish_entry();
            holdingArrow = 1;
            plucker->imageChange("phase1_plucker_Close.png");
            pluckedArrow->applyHidden(false);
            blood_particle(scenePoint(wound[pulled]));
            wound[pulled]->applyAction(ZavScaleTo::applyScale(0.3f, 0));
            ZavSound::playEffect("06 twizzer.m4a");
            hitExpression();
            arrow[pulled]->applyHidden(true);
            (pulled == 0 ? arrowOneDone : arrowTwoDone) = 2;
        }
    }
    // The arrow is delivered when its box covers the dish's position. dish_exit then sets
    // toolState to 0, so the plucker must be taken again for the second arrow.
    if (holdingArrow == 1 && pluckedArrow->boundingBox().containsPoint(plate->getPosition())) {
        pluckedArrow->applyHidden(true);
        plateArrow->applyHidden(false);
        dish_exit();
        plucker->imageChange("phase1_plucker_Open.png");
        holdingArrow = 0;
    }
}

void HelloWorld::dish_entry() {
    // The dish may still be sliding out after the first arrow. That slide is stopped, and the
    // arrow lying on the dish is hidden before it returns.
    plate->stopAllActions();
    plateArrow->applyHidden(true);
    plate->applyAction(
        ZavEaseElasticOut::applyEaseElasticOut(ZavMoveTo::applyMove(1, designX(650), designY(218)), 1));
}

void HelloWorld::dish_exit() {
    toolState = 0;
    icons[Plucker]->imageChange(table().boxIcons[Plucker]);
    park(plucker);
    ZavActionEffects::ZavEntryAction(icons[Plucker], 0.2f, 0.1f, PressPulse);
    plate->applyAction(
        ZavEaseElasticIn::applyEaseElasticIn(ZavMoveTo::applyMove(1, designX(650), designY(-500)), 1));
    // Both flags must be 2, so the first delivery refills the icon but gives no star.
    if (arrowOneDone == 2 && arrowTwoDone == 2) awardStar(Plucker);
}

void HelloWorld::blood_particle(Vec2 at) {
    stage::ParticleSystem* p = stage::ParticleSystem::create("blood_particle.plist");
    // Without a system the pull goes on and just shows no blood.
    if (!p) return;
    p->setPosition(at);
    p->setScaleX(zav::designScaleX(1));
    p->setScaleY(zav::designScaleY(1));
    addChild(p, 5);
}
