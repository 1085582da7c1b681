/*
 * Sets up the treatment scene whose tools are a syringe, stethoscope, hot bag, x-ray, ointment
 * tube and medicine. A table built once tells TreatmentFrame the pictures, menu moves and
 * indicator points, and the constructor hands it over before init runs. init then assembles the
 * scene in a fixed order, because the frame reads the drag sprites and later steps move nodes that
 * the frame created. Whatever differs between the monsters comes from arrays indexed by character
 * - 1, so character must be 1 to 4. The nodes belong to the scene graph, and most tool parts start
 * hidden, parked off screen or at scale 0.
 */
#include "game/scenes/treatment/XrayView.h"

#include <cstdio>

#include "game/app/ZavNavigation.h"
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
#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/nodes/ParticleSystem.h"
#include "stage/nodes/ProgressTimer.h"
#include "stage/nodes/RenderTexture.h"
#include "stage/nodes/Scene.h"

#include "game/scenes/treatment/BandageView.h"

using stage::Vec2;
using zav::designPoint;
using zav::designScale;

namespace {

// Tool order is fixed by these arrays: 0 syringe, 1 stethoscope, 2 hot bag, 3 x-ray, 4 tube, 5
// medicine. Indices elsewhere, such as dragSprite in buildTools, must follow it. The table keeps
// bare pointers to string literals, which live as long as the program.
TreatmentTable makeTable() {
    TreatmentTable t;
    const char* icons[kToolCount] = {"phase1_btn_join_Injection.png", "phase1_btn_join_Stethoscope.png",
                                     "phase1_btn_join_Hot Bag.png",   "phase1_btn_join_X_Ray.png",
                                     "phase1_btn_join_Tube.png",      "phase1_btn_join_Medicine.png"};
    // Entry 3 is null because the x-ray has no picture that flies back to the box; buildTools
    // gives it no drag sprite either.
    const char* back[kToolCount] = {"phase1_btn_Injection.png", "phase1_btn_Stethoscope.png",
                                    "phase1_btn_Hot bag.png",   nullptr,
                                    "phase1_btn_Tube.png",      "phase1_btn_Medicine.png"};
    // Injection has no mouth change; the x-ray's 7 is shown by its own pick.
    const int lips[kToolCount] = {0, 8, 9, 7, 6, 1};
    for (int k = 0; k < kToolCount; ++k) {
        t.boxIcons[k] = icons[k];
        t.returnPictures[k] = back[k];
        t.lipsFrames[k] = lips[k];
    }
    // Only the ointment's voice depends on its star and follows the click; the others play on every take,
    // before the click (toolVoice).
    t.voiceLines[4] = "apply the ointment.m4a";
    t.takenIcon = "phase1_btn_Back.png";
    // Open items line up at y 70, 120 design units apart (530, 410, 290), and the farther an item
    // travels, the longer its move: 0.1, 0.2, 0.3 s. All close onto (650, 70), where init puts the
    // toggle. Slots 3 and 4 keep the default role Invisible, so this menu has no Next.
    t.slots[0] = {
        MenuRole::Home, {{530, 70}, 0.1f, 1, -360, 0.2f}, {{650, 70}, 0.1f, 0.4f, 360, 0.2f}, false, {}, 1};
    t.slots[1] = {MenuRole::Selection,
                  {{410, 70}, 0.2f, 1, -360, 0.3f},
                  {{650, 70}, 0.2f, 0.4f, 360, 0.3f},
                  false,
                  {},
                  1};
    t.slots[2] = {MenuRole::Previous,
                  {{290, 70}, 0.3f, 1, -360, 0.4f},
                  {{650, 70}, 0.3f, 0.4f, 360, 0.4f},
                  false,
                  {},
                  1};
    // The sound item opens upwards, from y 70 to 190, and without a turn because its turnDuration
    // is 0; only closing spins it.
    t.soundOpen = {{650, 190}, 0.2f, 1, 0, 0};
    t.soundClose = {{650, 70}, 0.3f, 0.4f, 360, 0.4f};
    // One row per monster, one column per tool. The x-ray column stays {0, 0}: no indicator point
    // is set for that tool.
    const Vec2 indicators[4][kToolCount] = {
        {{461, 307}, {570, 330}, {541, 706}, {0, 0}, {626, 459}, {571, 490}},
        {{461, 307}, {570, 330}, {550, 850}, {0, 0}, {666, 459}, {595, 420}},
        {{461, 307}, {570, 330}, {541, 736}, {0, 0}, {626, 449}, {571, 410}},
        {{461, 307}, {570, 330}, {541, 626}, {0, 0}, {626, 349}, {566, 400}},
    };
    for (int m = 0; m < 4; ++m) {
        for (int k = 0; k < kToolCount; ++k) t.indicators[m][k] = indicators[m][k];
    }
    t.sixth = SixthCompletion::Celebrate;
    t.countAfterSixth = 6;  // this scene counts its celebrations 1 to 6
    t.returnStart = {70, 885};
    t.burstAt = {403, 497};
    t.lastIconFall = 1.9f;
    t.boxHop = 1.2f;
    t.starsUnderBox = true;
    return t;
}

// A bar-type progress timer of the picture, full, filling from the bottom.
stage::ProgressTimer* bar(const char* file, Vec2 rate) {
    // Returns null when the timer cannot be created, so callers test the result before placing it.
    // Both callers pass a rate with x 0, so only the height follows the percentage; the spoon's
    // rate is half the syringe's.
    stage::ProgressTimer* timer = stage::ProgressTimer::create(ZavImage::imageAdd(file));
    if (!timer) return nullptr;
    timer->setType(stage::ProgressTimerType::Bar);
    timer->setMidpoint({0, 1});
    timer->setBarChangeRate(rate);
    timer->setPercentage(100);
    // The subtraction survives float rounding: floats just below 100 lie about 0.0000076 apart, so
    // the result is one step under 100 and not 100 itself.
    timer->setPercentage(timer->getPercentage() - 0.00001f);
    return timer;
}

// The position is in the parent's space. The result is null when the effect cannot be created, and
// then nothing was added to the parent.
stage::ParticleSystem* particle(stage::Node* parent, const char* file, Vec2 at, int z) {
    stage::ParticleSystem* p = stage::ParticleSystem::create(file);
    if (!p) return nullptr;
    p->setPosition(at);
    p->setLife(-1);
    parent->addChild(p, z);
    return p;
}

// By monster 1..4.
constexpr Vec2 kBruiseArea[4] = {{581, 468}, {630, 468}, {595, 440}, {578, 387}};
constexpr float kSpoonY[4] = {427, 377, 367, 357};
// Each value is 50 above the same monster's kSpoonY (427 and 477 for monster 1), which keeps the
// syrup on the spoon; change the two arrays together.
constexpr float kSyrupY[4] = {477, 427, 417, 407};
constexpr float kHotBagParticleY[4] = {650, 810, 650, 610};
// Each y is 38 above the same monster's kHotBagParticleY, so the effect stays at one height
// relative to the bag.
constexpr Vec2 kHotBag[4] = {{483, 688}, {500, 848}, {483, 688}, {483, 648}};
constexpr Vec2 kFracture[4] = {{589, 618}, {539, 840}, {562, 608}, {556, 642}};
constexpr Vec2 kSkeleton[4] = {{497, 304}, {510, 494}, {488, 394}, {498, 354}};

}  // namespace

// Uses no member, since the constructor calls it before the base class exists. The static local is
// built on the first call and shared by every later instance of the scene.
const TreatmentTable& XrayView::phaseTable() {
    static const TreatmentTable table = makeTable();
    return table;
}

XrayView::XrayView() : TreatmentFrame(MonsterSceneConfig::phase3(), phaseTable()) {}

stage::Scene* XrayView::scene() {
    return sceneWithLayer<XrayView>("XrayView: phase 3");
}

// Only Previous is decided here; Home and Selection must go on to the frame, which knows their
// scenes.
stage::Scene* XrayView::sceneFor(MenuRole role) {
    if (role == MenuRole::Previous) {
        return BandageView::scene();
    }
    return TreatmentFrame::sceneFor(role);
}

// The order matters: buildRig before anything is attached to the face, buildTools before
// buildFrame, and buildFrame and buildMenu before the lines that move their nodes. When the base
// init fails, nothing has been built.
bool XrayView::init() {
    if (!MonsterScene::init()) return false;
    setKeypadEnabled(true);
    setTouchEnabled(true);
    xraySoundOn = starToGive = toolState = injectionStep = stethoscopeStep = hotBagStep = medicineStep = 0;
    xrayLock = dragHidesMenu = completedCount = 0;
    background = stretched(this, "ipad_bg_phase1.png", 384, 512);
    buildRig();

    const int m = character - 1;
    hotBagParticle = particle(faceLayer, "Hot_bag_particle.plist", designPoint(483, kHotBagParticleY[m]), 0);
    if (hotBagParticle) stretch(hotBagParticle);
    tubeParticle = particle(this, "tube_particle.plist", designPoint(483, 820), 7);
    hotBagOnMonster = picture(faceLayer, "phase1_Hot bag.png", kHotBag[m].x, kHotBag[m].y);
    // The same half scale as the carried hotBag in buildTools, so both bags show at one size.
    hotBagOnMonster->applyScaleX(zav::designScaleX(0.5f));
    hotBagOnMonster->applyScaleY(zav::designScaleY(0.5f));
    hotBagOnMonster->applyHidden(true);

    blanket = picture(this, "phase1_blanket.png", 455, 90, 1);
    blanket->applyScaleX(zav::designScaleX(character == 3 ? 1.2f : 1));
    blanket->applyScaleY(zav::designScaleY(1));
    buildHand(501, 165, 1);

    // Must come before buildFrame, which expects the drag sprites in place. The syringe is not
    // among them: it is a layer of several pictures, built further down.
    buildTools();
    buildFrame();
    // The box and its pictures draw over the x-ray's redrawn scene (z 2).
    reorderChild(boxLayer, 5);
    reorderChild(boxOpenTop, 5);
    reorderChild(boxClosed, 5);
    // Gathers the icons at one starting point, from which tool_entry lets them fall into place.
    // This has to follow buildFrame, which creates them.
    for (ZavImage* icon : icons) {
        if (icon) icon->setPosition(designPoint(130, 840));
    }

    // At scale 0 the monitor is invisible, and so is its child heartbeatFrames. The heartbeat loop
    // starts now and runs on unseen, so showing the monitor only takes a change of scale.
    heartMonitor = stretched(this, "phase1_sethoscope_Back.png", 672, 205, 5);
    heartMonitor->applyScale(0);
    heartbeatFrames = ZavImage::imageAdd(heartMonitor, "phase1_sethoscope_1.png",
                                         heartMonitor->fetchWidth() / 2, heartMonitor->fetchHeight() / 2);
    ZavArray* beats = ZavArray::create();
    for (int i = 1; i <= 4; ++i) beats->setObject(ZavString::stringWithFormat("phase1_sethoscope_%d.png", i));
    heartbeatFrames->applyAction(
        ZavRepeatForever::applyRepeatForever(ZavFrameAnimation::applyFrame(0.2f, beats)));

    startResting();  // normalExpression only, in this phase

    // The syringe, carried as a layer turned 145 degrees around a point near its corner.
    injectionLayer = ZavLayer::create();
    injectionLayer->applyAnchorPoint(0.05f, 0.05f);
    injectionLayer->applyRotation(145);
    injectionLayer->applyHidden(true);
    addChild(injectionLayer, 6);
    // The parts share the point (100, 100) and stack in the order they are added, which puts the
    // fluid under the glass and the label. Plunger, third part and label carry their own hidden
    // flag, so revealing the layer alone does not reveal them.
    injectionPlunger = stretched(injectionLayer, "phase1_injection_1.png", 100, 100);
    injectionPlunger->applyHidden(true);
    injectionBarrel = stretched(injectionLayer, "phase1_injection_2.png", 100, 100);
    injectionPart3 = stretched(injectionLayer, "phase1_injection_3.png", 100, 100);
    injectionPart3->applyHidden(true);
    injectionFluid = bar("phase1_injection_Waterfor.png", {0, 1});
    if (injectionFluid) {
        injectionFluid->setPosition(designPoint(100, 100));
        stretch(injectionFluid);
        injectionLayer->addChild(injectionFluid);
    }
    injectionGlass = stretched(injectionLayer, "phase1_injection_Glass.png", 100, 100);
    injectionLabel = stretched(injectionLayer, "phase1_injection_Lavel.png", 100, 100);
    injectionLabel->applyHidden(true);
    injectionNeedle = stretched(injectionLayer, "phase1_injection_needle.png", 100, 100);
    chestTarget = stretched(this, "phase1_btn_join_Tube.png", 496, 259, 20);
    chestTarget->applyHidden(true);
    // The same picture as injectionNeedle, but a child of the scene, so it does not take on the
    // syringe layer's turn or position.
    needleTip = stretched(this, "phase1_injection_needle.png", 100, 100);
    needleTip->applyHidden(true);

    buildXray();

    // Tears hang on the eye and so move with it; a rig without that eye gets none. On an eye 120
    // wide, the left tears start at x 40 and the right ones at x 100, both a third of the way up.
    if (eyeAnimLeft) {
        tearsLeft = particle(eyeAnimLeft, "cry_particle.plist",
                             {eyeAnimLeft->fetchWidth() / 3, eyeAnimLeft->fetchHeight() / 3}, 5);
        if (tearsLeft) stretch(tearsLeft);
    }
    if (eyeAnimRight) {
        tearsRight = particle(eyeAnimRight, "cry_particle.plist",
                              {eyeAnimRight->fetchWidth() / 1.2f, eyeAnimRight->fetchHeight() / 3}, 5);
        if (tearsRight) stretch(tearsRight);
    }

    // Only the third arrow depends on the monster: for monster 2 it sits at y 880 instead of 740,
    // as that monster's hot bag also lies higher.
    const Vec2 stepAt[3] = {{275, 560}, {543, 349}, {482, character == 2 ? 880.f : 740.f}};
    const float stepTurn[3] = {30, 30, -30};
    for (int i = 0; i < 3; ++i) {
        stepArrows[i] = picture(this, "playarea_arrow_3.png", stepAt[i].x, stepAt[i].y, 2);
        stepArrows[i]->applyScale(0);
        stepArrows[i]->applyRotation(stepTurn[i]);
    }
    // Runs after the loop above because it uses all three arrows without a null test.
    scaler();

    saveLayerPositions();

    buildMenu();
    // This scene's menu sits a little further right than the frame's default corner.
    menuToggle->setPosition(designPoint(650, 70));
    // The point matches the closed position in the table, so items start where set_out will later
    // bring them. A null entry is possible for the sound item.
    for (ZavImage* item : menuItems) {
        if (item) item->setPosition(designPoint(650, 70));
    }
    paintButton = picture(this, "paint.png", 620, 870, 10);
    paintButton->applyScale(designScale(1));
    return true;
}

void XrayView::addFaceDecorations() {
    const stage::Size faceSize = face->getContentSize();
    const bool four = character == 4;
    // The place is a fraction of the face picture, with other divisors for monster 4. On a face of
    // 600 by 660 it is (500, 200) for monsters 1 to 3 and about (462, 112) for monster 4.
    bruise = ZavImage::imageAdd(face, "injeryView_Injury.png", faceSize.width / (four ? 1.3f : 1.2f),
                                faceSize.height / (four ? 5.9f : 3.3f));
    const int m = character - 1;
    // Unlike the bruise, this is a child of the scene, so it stays put when the face moves, and
    // its place comes from kBruiseArea.
    bruiseArea = stretched(this, "injeryView_Injury.png", kBruiseArea[m].x, kBruiseArea[m].y);
    bruiseArea->applyHidden(true);
    spoon = stretched(this, "phase1_medicine_Spoon.png", 472, kSpoonY[m]);
    spoon->applyHidden(true);
    spoon->applyAnchorPoint(0, 0);
    spoonMedicine = bar("phase1_medicine_Medicine.png", {0, 0.5f});
    if (spoonMedicine) {
        spoonMedicine->setPosition(designPoint(595, kSyrupY[m]));
        stretch(spoonMedicine);
        addChild(spoonMedicine, 100);
        spoonMedicine->setVisible(false);
    }
}

void XrayView::addBeforeLips() {
    plasterOnMonster = ZavImage::imageAdd(faceLayer, "1plaseter_1.png", anchorPlaster.x, anchorPlaster.y);
    stretch(plasterOnMonster);
    // Monster 1 uses anchorPlaster as it is. The others adjust from it: 2 turns the plaster, 3
    // mirrors it and shifts it 60 design units in x, 4 turns it and lowers it by 30. A change to
    // the anchor therefore carries over to all four.
    plasterOnMonster->applyHidden(true);
    if (character == 2) {
        plasterOnMonster->applyRotation(-20);
    } else if (character == 3) {
        plasterOnMonster->applyFlipX(true);
        plasterOnMonster->applyPositionX(plasterOnMonster->fetchPositionX() - zav::designX(60));
    } else if (character == 4) {
        plasterOnMonster->applyRotation(-20);
        plasterOnMonster->applyPositionY(plasterOnMonster->fetchPositionY() - zav::designY(30));
    }
}

// The carried tools wait off screen at the point that TreatmentFrame::park uses. Their z 6 puts
// them above the box, which init raises to 5. The anchors of stethoscope and medicine lie near a
// corner, so the picture extends to one side of the point it is moved to.
void XrayView::buildTools() {
    stethoscope = stretched(this, "phase1_sethoscope_Stethoscope.png", -1000, 885, 6);
    stethoscope->applyAnchorPoint(0.93f, 0.9f);
    hotBag = picture(this, "phase1_Hot bag.png", -1000, 885, 6);
    hotBag->applyScaleX(zav::designScaleX(0.5f));
    hotBag->applyScaleY(zav::designScaleY(0.5f));
    tube = picture(this, "phase1_injery_Tube.png", -1000, 885, 6);
    tube->applyRotation(90);
    tube->applyFlipY(true);
    tube->applyScaleX(zav::designScaleX(0.7f));
    tube->applyScaleY(zav::designScaleY(0.7f));
    medicine = stretched(this, "phase1_medicine_Both.png", -1000, 885, 6);
    medicine->applyAnchorPoint(0.9f, 0.9f);
    dragSprite[1] = stethoscope;
    dragSprite[2] = hotBag;
    dragSprite[4] = tube;
    dragSprite[5] = medicine;
}

void XrayView::buildXray() {
    const int m = character - 1;
    // Screen and machine start from the same away point, so they stay aligned as long as both are
    // moved by the same amount. The depths matter: skeleton at 1, redrawn scene at 2, machine at
    // 3.
    xrayScreen = stretched(this, "X_Ray-transprent-Black-screen1.png", kMachineAwayX, kMachineAwayY, 1);
    xrayScreen->applyColor(255, 255, 255);
    // This blend adds no colour of its own and scales what is already drawn by 1 - alpha. Alpha 1
    // erases it, 0.25 keeps three quarters, 0 leaves it alone. In the render texture that opens
    // the hole through which the skeleton below can be seen.
    xrayScreen->setBlendFunc({stage::blend::kZero, stage::blend::kOneMinusSrcAlpha});
    xrayMachine = stretched(this, "Xray_X_Ray-Machine.png", kMachineAwayX, kMachineAwayY, 3);
    fractureTarget = stretched(this, "Icon@2x.png", kFracture[m].x, kFracture[m].y);
    fractureTarget->applyHidden(true);
    char name[40];
    std::snprintf(name, sizeof name, "Skeleton_Character_%d_crk.png", character);
    skeleton = stretched(this, name, kSkeleton[m].x, kSkeleton[m].y, 1);
    skeleton->setVisible(false);

    joystickBase = stretched(this, "Xray_joy_Back.png", 600, 100, 5);
    joystickArrows = stretched(this, "Xray_joy_Arrow.png", 600, 100, 5);
    joystickKnob = picture(this, "Xray_joy_Red.png", 600, 100, 5);
    joystickKnob->applyScaleX(zav::designScaleX(0.7f));
    joystickKnob->applyScaleY(zav::designScaleY(0.7f));
    xrayCloseButton = stretched(this, "Xray_joy_Close.png", 440, 50, 5);
    for (ZavImage* p : {joystickBase, joystickArrows, joystickKnob, xrayCloseButton}) p->applyScale(0);
    // Half the picture's width, converted by the ratio of window to design width: a picture 200
    // wide gives 50 in a window half the design width. Radius and centre are taken once, so moving
    // joystickBase later means updating both.
    joystickRadius = joystickBase->fetchWidth() * 0.5f * zav::windowSize().width / zav::kDesignWidth;
    joystickCentre = joystickBase->getPosition();
    joystickGrabbed = false;
    joystickVelocity = Vec2{0, 0};

    const stage::Size win = zav::windowSize();
    // The 768 by 1024 design area in window points, cut to whole numbers: at 0.7 of the design
    // width, 537.6 becomes 537. The member can stay null, so any use of it needs a test.
    xrayTexture = stage::RenderTexture::create(static_cast<int>(win.width / zav::kDesignWidth * 768),
                                               static_cast<int>(win.height / zav::kDesignHeight * 1024));
    if (xrayTexture) {
        xrayTexture->setPosition(designPoint(384, 512));
        xrayTexture->setAnchorPoint({0.5f, 0.5f});
        // The texture holds premultiplied colour, so the engine's premultiplied blend is the plain "over".
        xrayTexture->setBlendFunc(stage::BlendFunc::premultiplied());
        addChild(xrayTexture, 2);
    } else {
        stage::logWarning("XRAY: no render texture; the x-ray shows the skeleton without the cut-out");
    }
    // The timer is started while the scene is being built, not when the x-ray is picked, so the
    // joystick state above is set first.
    ZavTimer::ZavSchedule(this, schedule_selector(XrayView::flying), 0.01f);

    plasterPanelLayer = ZavLayer::create();
    addChild(plasterPanelLayer, 10);
    // Scaling the layer opens or closes the panel and its nine plasters together. The dark overlay
    // is a separate child of the scene at z 9, just under the panel, and has to be shown and
    // hidden on its own.
    plasterPanelLayer->applyScale(0);
    darkOverlay = stretched(this, "zoom_Transprent-Image.png", 384, 512, 9);
    zav::coverScreen(darkOverlay);
    darkOverlay->applyHidden(true);
    plasterPanel = stretched(plasterPanelLayer, "Xray_Pannle.png", 384, 512);
    const float column[3] = {180, 380, 580};
    const float row[3] = {650, 520, 390};
    for (int i = 0; i < 9; ++i) {
        std::snprintf(name, sizeof name, "plaseter_%d.png", i + 1);
        // Fills a grid of three by three, row by row from the top: i = 5 is "plaseter_6.png" in
        // column 2 and row 1, at (580, 520).
        plasters[i] = stretched(plasterPanelLayer, name, column[i % 3], row[i / 3]);
    }
}

// The jump has no net displacement, so each arrow ends every cycle where it began and does not
// drift. The arrows hop even at scale 0; showing one only needs its scale raised.
void XrayView::scaler() {
    for (ZavImage* arrow : stepArrows) {
        arrow->applyAction(ZavRepeatForever::applyRepeatForever(
            ZavEaseBackInOut::applyAction(ZavJumpBy::applyJump(1.0f, 0, 0, zav::designY(10), 1))));
    }
}

// An id of 0 means that the sound was never started, so it is skipped. Clearing xraySoundOn keeps
// the flag in step with the stopped loop.
void XrayView::stopToolSounds() {
    for (unsigned id : {cryingSound, heartbeatSound, xraySound, squeezeSound}) {
        if (id) ZavSound::stopEffect(id);
    }
    xraySoundOn = 0;
}
