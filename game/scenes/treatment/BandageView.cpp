/*
 * Sets up the band-aid treatment scene: the table that configures the shared frame, the nodes the
 * tools work with, and the animations that run from the start. The constructor hands the table to
 * TreatmentFrame, and init() then builds in a fixed order, because later steps use nodes of
 * earlier ones. Many pieces are made at once but kept out of sight, by hiding, by scale 0, by
 * opacity 0 or by parking at x -1000, so they are ready when a tool needs them. Pieces on
 * faceLayer are placed in that layer's space, the others in the scene or in their tool's layer.
 */
#include "game/scenes/treatment/BandageView.h"

#include <cstdio>

#include "game/app/ZavNavigation.h"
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
#include "stage/actions/ActionProgress.h"
#include "stage/base/Log.h"
#include "stage/nodes/ParticleSystem.h"
#include "stage/nodes/ProgressTimer.h"
#include "stage/nodes/Scene.h"

#include "game/scenes/treatment/XrayView.h"

using stage::Vec2;
using zav::designPoint;
using zav::designScale;

namespace {

// The values index the table's columns, dragSprite, returnSprite and indicatorArrow, so a new
// order here must be matched in the arrays of makeTable().
enum Tool { Mask = 0, Bottle = 1, Ecg = 2, Shock = 3, Cotton = 4 };

// The scrape, its band-aid and the two blood drops on faceLayer: monsters 1-3, and monster 4 lower left.
const Vec2 kInjury[2] = {{403, 440}, {383, 420}};
// Each pair keeps the same offsets from its scrape, (17, -22) and (-18, 13): 403 + 17 = 420 and
// 440 - 22 = 418. Moving a scrape means moving its drops by the same amount.
const Vec2 kDrops[2][2] = {{{420, 418}, {385, 453}}, {{400, 398}, {365, 433}}};

TreatmentTable makeTable() {
    TreatmentTable t;
    t.toolCount = 5;
    const char* icons[5] = {"phase2_join_Mask.png", "phase2_join_Bottle.png", "phase2_join_ECG.png",
                            "phase2_join_Electrick Shock Machine.png", "phase2_join_Cotton.png"};
    const char* back[5] = {"phase2_btn_Mask.png", "phase2_btn_Bottle.png", "phase2_btn_ECG.png",
                           "phase2_btn_Electrick Shock Machine.png", "cot_Cotton_2.png"};
    const char* voices[5] = {"time for oxygen.m4a", nullptr, "check my heartbeat ecg moniter.m4a", nullptr,
                             nullptr};
    const int lips[5] = {5, 9, 12, 1, 7};
    const float holds[5] = {0.5f, 0.5f, 1, 1, 1};
    for (int k = 0; k < 5; ++k) {
        t.boxIcons[k] = icons[k];
        t.returnPictures[k] = back[k];
        t.voiceLines[k] = voices[k];
        t.lipsFrames[k] = lips[k];
        t.indicatorHold[k] = holds[k];
    }
    t.voiceEveryTake = true;
    t.voiceBeforeClick = true;
    t.starsUnderBox = true;
    t.takenIcon = "phase1_btn_Back.png";
    // Slots: home, selection, previous, next, (none). Next stays out while the menu is closed.
    t.slots[0] = {
        MenuRole::Home, {{510, 70}, 0.1f, 1, -360, 0.2f}, {{630, 70}, 0.1f, 0.4f, 360, 0.2f}, false, {}, 1};
    t.slots[1] = {MenuRole::Selection,
                  {{400, 70}, 0.2f, 1, -360, 0.3f},
                  {{630, 70}, 0.2f, 0.4f, 360, 0.3f},
                  false,
                  {},
                  1};
    t.slots[2] = {MenuRole::Previous,
                  {{280, 70}, 0.3f, 1, -360, 0.4f},
                  {{630, 70}, 0.3f, 0.4f, 360, 0.4f},
                  false,
                  {},
                  1};
    t.slots[3] = {
        MenuRole::Next, {{650, 300}, 0.2f, 1, 0, 0}, {{630, 190}, 0.3f, 1, 360, 0.4f}, true, {630, 190}, 1};
    t.soundOpen = {{650, 190}, 0.1f, 1, 0, 0};
    t.soundClose = {{630, 70}, 0.1f, 0.4f, 360, 0.2f};
    // Indicator arrows: the mask's per monster; the cotton's 50 left of the band-aid's place; a sixth
    // arrow that never shows.
    const float maskArrowY[4] = {508, 508, 460, 408};
    // m is the monster number less one. For monster 1 the cotton's arrow lands at (353, 440); for
    // monster 4, whose scrape is lower left, at (333, 420).
    for (int m = 0; m < 4; ++m) {
        const Vec2 bandage = kInjury[m == 3 ? 1 : 0];
        t.indicators[m][Mask] = {591, maskArrowY[m]};
        t.indicators[m][Bottle] = {604, 761};
        t.indicators[m][Ecg] = {571, 300};
        t.indicators[m][Shock] = {571, 320};
        t.indicators[m][Cotton] = {bandage.x - 50, bandage.y};
        t.indicators[m][5] = {315, 515};
    }
    t.sixth = SixthCompletion::PulseNext;
    t.returnStart = {70, 885};
    return t;
}

// A layer on the scene whose anchor (0.15, 0.15) is its position, at z 6, hidden: a tool carried as a group.
ZavLayer* toolLayer(stage::Node* scene) {
    ZavLayer* layer = ZavLayer::create();
    layer->applyAnchorPoint(0.15f, 0.15f);
    layer->applyIgnoreAnchorePoint(true);
    layer->applyHidden(true);
    scene->addChild(layer, 6);
    return layer;
}

// A frame animation of the pictures in order, delay seconds each, for ever.
stage::Action* framesForever(float delay, std::initializer_list<const char*> files) {
    ZavArray* list = ZavArray::create();
    for (const char* f : files) list->setObject(ZavString::stringWithFormat("%s", f));
    return ZavRepeatForever::applyRepeatForever(ZavFrameAnimation::applyFrame(delay, list));
}

}  // namespace

const TreatmentTable& BandageView::phaseTable() {
    // Built once, on the first call, and kept until the program ends, so a reference to it stays
    // valid. The constructor can call this method before its base exists because the method is
    // static.
    static const TreatmentTable table = makeTable();
    return table;
}

BandageView::BandageView() : TreatmentFrame(MonsterSceneConfig::phase2(), phaseTable()) {}

stage::Scene* BandageView::scene() {
    return sceneWithLayer<BandageView>("BandageView: phase 2");
}

stage::Scene* BandageView::sceneFor(MenuRole role) {
    switch (role) {
        case MenuRole::Previous:
            return HelloWorld::scene();
        case MenuRole::Next:
            return XrayView::scene();
        default:
            return TreatmentFrame::sceneFor(role);
    }
}

// The band-aid is a child of faceLayer, so its place goes through scenePoint(). The node must
// exist by then, though it may still be hidden.
Vec2 BandageView::starBurstPoint() const {
    return scenePoint(bandageOnInjury);
}

void BandageView::xtDoubleTapGesture(Vec2) {
    stage::logDebug("%f", touchPoint.x);
    stage::logDebug("%f", touchPoint.y);
}

// The order matters: buildScene() puts faceMask on faceLayer, so that layer must exist first, and
// the lines after buildFrame() use indicatorArrow and returnSprite without a null check.
bool BandageView::init() {
    if (!MonsterScene::init()) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);
    background = stretched(this, "ipad_bg_phase1.png", 384, 512);
    buildRig();
    buildScene();
    buildChooser();
    buildFrame();
    // The bottle's and the cotton's arrows point the other way.
    indicatorArrow[Bottle]->applyRotation(-90);
    indicatorArrow[Cotton]->applyRotation(-90);
    // A child of the cotton's return picture, centred by half its width and height, so it travels
    // with it. It starts fully transparent because no blood has been taken up yet.
    cottonButtonBlood =
        ZavImage::imageAdd(returnSprite[Cotton], "cot_Cotton_blood.png",
                           returnSprite[Cotton]->fetchWidth() / 2, returnSprite[Cotton]->fetchHeight() / 2);
    cottonButtonBlood->applyAlpha(0);
    startResting();
    buildMenu();
    return true;
}

void BandageView::addFaceDecorations() {
    const int m = character == 4 ? 1 : 0;
    injury = stretched(faceLayer, "injeryView_red1_1.png", kInjury[m].x, kInjury[m].y);
    bandageOnInjury = stretched(faceLayer, "bandaid_inj_1 (1).png", kInjury[m].x, kInjury[m].y);
    bandageOnInjury->applyRotation(40);
    bandageOnInjury->applyHidden(true);
    for (int i = 0; i < 2; ++i) {
        bloodDrops[i] =
            stretched(faceLayer, "injeryView_red1_Small-Blood-Drops.png", kDrops[m][i].x, kDrops[m][i].y);
    }
}

void BandageView::buildScene() {
    // The arrows for the mask, the electrode and the shock machine, in that order. Only the mask's
    // depends on the monster: 1 and 2 have it at (560, 548), 3 and 4 at (540, 448).
    const Vec2 checkAt[3] = {character <= 2 ? Vec2{560, 548} : Vec2{540, 448}, {570, 360}, {392, 300}};
    for (int i = 0; i < 3; ++i) {
        checkArrows[i] = stretched(this, "playarea_arrow_3.png", checkAt[i].x, checkAt[i].y, 2);
        // Scale 0 keeps the arrow out of sight while its bobbing already runs.
        checkArrows[i]->applyScale(0);
        checkArrows[i]->applyRotation(30);
    }
    checkArrows[2]->applyRotation(-30);
    scaler();

    const Vec2 particlesAt[2] = {character == 3 ? Vec2{439, 370} : Vec2{419, 408},
                                 character == 3 ? Vec2{578, 371} : Vec2{555, 403}};
    for (int i = 0; i < 2; ++i) {
        maskParticles[i] = stage::ParticleSystem::create("Mask_particle.plist");
        // A particle system that cannot be made leaves a null entry and the scene goes on, so code
        // using maskParticles has to check.
        if (!maskParticles[i]) continue;
        maskParticles[i]->setPosition(designPoint(particlesAt[i].x, particlesAt[i].y));
        stretch(maskParticles[i]);
        maskParticles[i]->setLife(-1);
        addChild(maskParticles[i], 5);
    }

    bottleLayer = toolLayer(this);
    if (ZavImage* fill = ZavImage::imageAdd("phase2_bottle_Blood-in-Bottle.png")) {
        bloodLevelBar = stage::ProgressTimer::create(fill);
    }
    if (bloodLevelBar) {
        bloodLevelBar->setType(stage::ProgressTimerType::Bar);
        bloodLevelBar->setPosition(designPoint(118, 113));
        stretch(bloodLevelBar);
        // The midpoint's y of 0 pins the bar's lower edge and the rate changes the height alone:
        // at 40 percent the lower 40 percent of the fill is seen.
        bloodLevelBar->setMidpoint(Vec2{1, 0});
        bloodLevelBar->setBarChangeRate(Vec2{0, 1});  // it empties from the top down
        bloodLevelBar->setPercentage(100);
        bottleLayer->addChild(bloodLevelBar);
    }
    stretched(bottleLayer, "phase2_bottle_Bottle.png", 60, -60);
    bottleHandle = stretched(bottleLayer, "phase2_bottle_Handle.png", 130, 185);
    bottleHandle->applyHidden(true);
    bottleProbe = stretched(this, "phase2_bottle_Blood-in-Bottle.png", 118, 93);
    bottleProbe->applyHidden(true);
    bottleHook = stretched(this, "phase2_bottle_Angle.png", 730, 768);
    chestMarker = stretched(this, "phase2_bottle_Blood-in-Bottle.png", 502, 242);
    chestMarker->applyHidden(true);

    shockLayer = toolLayer(this);
    ZavImage* sign = stretched(shockLayer, "phase2_em_red-Signe.png", 100, 100);
    wireTailParticle = stage::ParticleSystem::create("redWireTail.plist");
    if (wireTailParticle) {
        wireTailParticle->setPosition(Vec2{sign->fetchWidth() / 1.2f, sign->fetchHeight() / 1.2f});
        stretch(wireTailParticle);
        wireTailParticle->setLife(-1);
        sign->addChild(wireTailParticle, 5);
    }
    ZavImage* electron = stretched(shockLayer, "phase2_em_Electron.png", 100, 100);
    electron->applyAction(framesForever(0.3f, {"phase2_em_Electron-2.png", "phase2_em_Electron.png"}));
    shockBody = stretched(shockLayer, "phase2_em_Body.png", 135, 150);
    shockBody->applyScaleX(zav::designScaleX(0.5f));
    shockBody->applyScaleY(zav::designScaleY(0.5f));
    stretched(shockLayer, "phase2_em_Button.png", 100, 100)->applyHidden(true);

    blanket = stretched(this, "phase1_blanket.png", 455, 90);
    if (character == 3) blanket->applyScaleX(zav::designScaleX(1.2f));
    buildHand(501, 418, 1);  // never shown here

    ecgMonitor = stretched(this, "phase2_ecg_Moniter.png", 795, 335, 7);
    ecgMonitor->applyScale(0);
    // The right edge stays fixed at design x 795, so the monitor grows to the left when its scale
    // rises from 0.
    ecgMonitor->applyAnchorPoint(1, 0.5f);
    ecg_animaiton();

    // The tools in the finger. The bottle and the shock machine are carried by their layers; their drag
    // sprites only stand in for the frame and stay parked.
    mask = stretched(this, "phase2_mask_Mask.png", -1000, 885, 6);
    // The finger holds a point near the upper right corner, so the picture lies mostly left of and
    // below it. faceMask uses the same anchor, so both hang alike from their positions.
    mask->applyAnchorPoint(0.85f, 0.85f);
    ZavImage* bottleStandIn = stretched(this, "phase2_mask_Mask.png", -1000, 885, 6);
    electrode = stretched(this, "phase2_ecg_bit.png", -1000, 885, 6);
    electrode->applyAnchorPoint(0.95f, 0.95f);
    ZavImage* shockStandIn = stretched(this, "phase1_Brush.png", -1000, 885, 6);
    shockStandIn->applyAnchorPoint(0.2f, 0.2f);
    cotton = stretched(this, "cot_Cotton_2.png", -1000, 885, 6);
    cottonBlood = ZavImage::imageAdd(cotton, "cot_Cotton_blood.png", cotton->fetchWidth() / 2,
                                     cotton->fetchHeight() / 2);
    cottonBlood->applyAlpha(0);
    dragSprite[Mask] = mask;
    dragSprite[Bottle] = bottleStandIn;
    dragSprite[Ecg] = electrode;
    dragSprite[Shock] = shockStandIn;
    dragSprite[Cotton] = cotton;

    // Indexed by character - 1, so character must be 1 to 4: monster 3 has its mask at (524, 470).
    const Vec2 faceMaskAt[4] = {{504, 500}, {524, 500}, {524, 470}, {495, 470}};
    faceMask = stretched(faceLayer, "phase2_mask_Mask.png", faceMaskAt[character - 1].x,
                         faceMaskAt[character - 1].y, 7);
    faceMask->applyAnchorPoint(0.85f, 0.85f);
    faceMask->applyHidden(true);
}

void BandageView::buildChooser() {
    bandagePanelLayer = ZavLayer::create();
    addChild(bandagePanelLayer, 6);
    dimmer = stretched(bandagePanelLayer, "zoom_Transprent-Image.png", 384, 512);
    zav::coverScreen(dimmer);
    chooserPanel = stretched(bandagePanelLayer, "Xray_Pannle.png", 384, 512);
    chooserPanel->applyScale(0);
    stretched(bandagePanelLayer, "Xray_Close-Button.png", 694, 750)->applyHidden(true);  // never shown
    const float columns[3] = {180, 380, 580};
    const float rows[4] = {650, 560, 470, 380};
    // Three columns and four rows, filled row by row: i = 7 loads picture (8) at column 7 % 3 = 1
    // (x 380) and row 7 / 3 = 2 (y 470). The longest name, with (12), takes 23 bytes including the
    // terminator, so 32 are enough.
    for (int i = 0; i < 12; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "bandaid_inj_1 (%d).png", i + 1);
        bandageChoices[i] = stretched(bandagePanelLayer, name, columns[i % 3], rows[i / 3]);
        bandageChoices[i]->applyScaleX(zav::designScaleX(1.2f));
        bandageChoices[i]->applyScaleY(zav::designScaleY(1.2f));
    }
    // Scaling the whole layer to 0 keeps the dimmer and the choices out of sight too. The panel
    // has its own scale of 0, so showing it means raising both.
    bandagePanelLayer->applyScale(0);
}

void BandageView::scaler() {
    for (ZavImage* arrow : checkArrows) {
        // The jump has no travel of its own, just a height of 10 design units, so each round ends
        // where it began and the arrow does not drift.
        arrow->applyAction(ZavRepeatForever::applyRepeatForever(
            ZavEaseBackInOut::applyAction(ZavJumpBy::applyJump(1, 0, 0, zav::designY(10), 1))));
    }
}

void BandageView::ecg_animaiton() {
    // Five pictures at 0.3 s each make a round of 1.5 s. It runs from set-up on, although the
    // monitor is still at scale 0.
    ecgMonitor->applyAction(framesForever(
        0.3f, {"ecg_ani_1.png", "ecg_ani_2.png", "ecg_ani_3.png", "ecg_ani_4.png", "ecg_ani_5.png"}));
}
