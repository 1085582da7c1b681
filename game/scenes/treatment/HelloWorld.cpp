/*
 * Builds the first treatment scene: the table that configures the shared frame, the monster's dirt
 * and injuries, the tools and the three magnified views. The constructor hands the table to
 * TreatmentFrame, then init puts the scene together in a fixed order. Tables that differ by
 * monster are read with character - 1, so character must be 1 to 4 before anything is built. Tools
 * wait off screen and the magnified views wait at scale 0. Tool order is shared state: the table's
 * columns and the dragSprite slots must agree.
 */
#include "game/scenes/treatment/HelloWorld.h"

#include <cstdio>

#include "game/app/ZavNavigation.h"
#include "game/toolkit/ZavActionLists.h"
#include "game/toolkit/ZavActions.h"
#include "game/toolkit/ZavDesign.h"
#include "game/toolkit/ZavImage.h"
#include "game/toolkit/ZavLayer.h"
#include "stage/core/Director.h"
#include "stage/nodes/ParticleSystem.h"
#include "stage/nodes/Scene.h"

#include "game/scenes/treatment/BandageView.h"

using stage::Vec2;
using zav::designPoint;
using zav::designScale;

namespace {

// The per-tool arrays run in one order: soap, ice pack, eye drops, brush, nail cutter, plucker.
// Moving a tool means moving it in each of them, in the indicator columns and in dragSprite.
TreatmentTable makeTable() {
    TreatmentTable t;
    const char* icons[kToolCount] = {
        "phase1_btn_join_Soap.png",  "phase1_btn_join_ice-cold-enswell.png", "phase1_btn_join_Eye Droper.png",
        "phase1_btn_join_Brush.png", "phase1_btn_join_Nail Cutrter.png",     "phase1_btn_join_Plucker.png"};
    const char* back[kToolCount] = {"phase1_btn_Soap.png",        "phase1_btn_ice-cold-enswell.png",
                                    "phase1_btn_Eye Droper.png",  "phase1_btn_Brush.png",
                                    "phase1_btn_Nail Cutter.png", "phase1_btn_Plucker.png"};
    const char* voices[kToolCount] = {"apply the soap.m4a",  "apply the ice its birning.m4a",
                                      "turn of eyedrop.m4a", "i need to get my teeth clean.m4a",
                                      "cut the nails.m4a",   "you need to remove the arrow.m4a"};
    const int lips[kToolCount] = {12, 9, 7, 12, 10, 6};
    for (int k = 0; k < kToolCount; ++k) {
        t.boxIcons[k] = icons[k];
        t.returnPictures[k] = back[k];
        t.voiceLines[k] = voices[k];
        t.lipsFrames[k] = lips[k];
    }
    t.takenIcon = "phase1_btn_Back.png";
    // Slots: home, selection, (none), next, (none). Next stays out while the menu is closed.
    t.slots[0] = {
        MenuRole::Home, {{500, 70}, 0.1f, 1, -360, 0.2f}, {{650, 70}, 0.1f, 0.4f, 360, 0.2f}, false, {}, 1};
    t.slots[1] = {MenuRole::Selection,
                  {{370, 70}, 0.2f, 1, -360, 0.3f},
                  {{650, 70}, 0.2f, 0.4f, 360, 0.3f},
                  false,
                  {},
                  1};
    t.slots[3] = {
        MenuRole::Next, {{650, 300}, 0.2f, 1, 0, 0}, {{650, 190}, 0.3f, 1, 360, 0.4f}, true, {630, 190}, 1};
    t.soundOpen = {{650, 190}, 0.1f, 1, 0, 0};
    // The same values as Home's second move, so the sound button ends on the point where Home and
    // Selection end.
    t.soundClose = {{650, 70}, 0.1f, 0.4f, 360, 0.2f};
    // One row for each monster, one column for each tool, in design positions.
    const Vec2 indicators[4][kToolCount] = {
        {{443, 436}, {650, 600}, {596, 600}, {567, 476}, {603, 316}, {693, 517}},
        {{443, 436}, {700, 450}, {650, 750}, {601, 422}, {675, 313}, {693, 517}},
        {{443, 406}, {630, 450}, {625, 530}, {567, 416}, {655, 290}, {693, 517}},
        {{430, 395}, {630, 450}, {650, 550}, {567, 400}, {650, 302}, {715, 470}},
    };
    for (int m = 0; m < 4; ++m) {
        for (int k = 0; k < kToolCount; ++k) t.indicators[m][k] = indicators[m][k];
    }
    t.sixth = SixthCompletion::PulseNext;
    return t;
}

// Face dust: position as fractions of the face's content size, and rotation.
struct DustSpot {
    // For example, fx 1/1.3 and fy 0.25 on a face 260 wide and 400 high give the point (200, 100).
    float fx, fy, rotation;
};
// Row is the monster, column the dust picture: column 0 goes with "injeryView_dust_1.png". The
// columns must keep the order of kDustPoints, as both fill arrays with the same index.
const DustSpot kFaceDust[4][5] = {
    {{1 / 1.15f, 0.5f, 20},
     {1 / 1.3f, 0.25f, 0},
     {1 / 3.2f, 1 / 6.f, 0},
     {1 / 6.f, 1 / 2.5f, 0},
     {1 / 1.8f, 1 / 6.f, 0}},
    {{1 / 1.15f, 0.5f, 20},
     {1 / 1.3f, 0.25f, 0},
     {1 / 3.2f, 1 / 6.f, 0},
     {1 / 6.f, 1 / 2.5f, 0},
     {1 / 1.8f, 1 / 6.f, 0}},
    {{1 / 1.15f, 0.5f, 20},
     {1 / 1.3f, 0.25f, 0},
     {1 / 3.2f, 1 / 6.f, 0},
     {1 / 1.8f, 1 / 6.f, 0},
     {1 / 1.8f, 1 / 6.f, 0}},
    {{1 / 1.2f, 0.25f, 40},
     {1 / 1.3f, 0.25f, 0},
     {1 / 3.2f, 1 / 6.f, 0},
     {1 / 1.8f, 1 / 6.f, 0},
     {1 / 1.8f, 1 / 6.f, 0}},
};
// Hit points on the scene for the dust spots, in design positions. Row 1 belongs to monster 4, row
// 0 to the other three.
const Vec2 kDustPoints[2][5] = {
    {{611, 583}, {585, 464}, {496, 405}, {420, 437}, {389, 523}},
    {{511, 383}, {485, 364}, {496, 405}, {370, 421}, {389, 423}},
};
const Vec2 kWounds[4][4] = {
    // wound 1, arrow 1, wound 2, arrow 2
    {{380, 625}, {350, 690}, {617, 507}, {673, 550}},
    {{350, 625}, {320, 690}, {617, 507}, {673, 550}},
    {{350, 625}, {320, 690}, {607, 507}, {663, 550}},
    {{375, 605}, {350, 670}, {617, 457}, {673, 500}},
};
const char* const kNailHands[4] = {"nailcutter_Hand1.png", "nailcutter_Hand2.png", "nailcutter_Hand4.png",
                                   "nailcutter_Hand4.png"};

// Returns null when the particle file cannot be loaded, so users of the result must check it. The
// emitter is added with life -1, which keeps it from showing particles until a tool gives it a
// positive life.
stage::ParticleSystem* particle(stage::Node* parent, const char* file, int z) {
    stage::ParticleSystem* p = stage::ParticleSystem::create(file);
    if (!p) return nullptr;
    p->setPosition(designPoint(80, 149));
    p->setLife(-1);
    parent->addChild(p, z);
    return p;
}

}  // namespace

const TreatmentTable& HelloWorld::phaseTable() {
    // Built on the first call and kept until the program ends, so references to it stay valid for
    // each scene made later.
    static const TreatmentTable table = makeTable();
    return table;
}

// The base is constructed before this class's own members, so the table comes from a static method
// that needs no object.
HelloWorld::HelloWorld() : TreatmentFrame(MonsterSceneConfig::phase1(), phaseTable()) {}

stage::Scene* HelloWorld::scene() {
    return sceneWithLayer<HelloWorld>("HelloWorld: phase 1");
}

stage::Scene* HelloWorld::sceneFor(MenuRole role) {
    // Only Next is decided here; the other roles keep the frame's own scenes.
    if (role == MenuRole::Next) {
        return BandageView::scene();
    }
    return TreatmentFrame::sceneFor(role);
}

bool HelloWorld::init() {
    // If the base fails, nothing is built and the scene is not usable.
    if (!MonsterScene::init()) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);
    // Added first so that it lies behind later children of the same z; (384, 512) is the centre of
    // the 768 x 1024 design.
    background = picture(this, "ipad_bg_phase1.png", 384, 512);
    stretch(background);
    buildRig();
    // Needs faceLayer to exist already, because wounds and arrows are attached to it. It also
    // fills dragSprite before buildFrame runs.
    buildLayout();
    buildFrame();
    buildZoomViews();
    startResting();
    buildMenu();
    return true;
}

void HelloWorld::addFaceDecorations() {
    // Spots are children of the face and placed by its content size, so they move with it and suit
    // faces of different sizes.
    const stage::Size faceSize = face->getContentSize();
    for (int i = 0; i < 5; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "injeryView_dust_%d.png", i + 1);
        const DustSpot& d = kFaceDust[character - 1][i];
        dust[i] = ZavImage::imageAdd(face, name, faceSize.width * d.fx, faceSize.height * d.fy);
        dust[i]->applyRotation(d.rotation);
    }
    boil = ZavImage::imageAdd(face, "injeryView_Injury_Fodo.png", faceSize.width / 6, faceSize.height / 5);
}

void HelloWorld::addEyeDecorations() {
    const float scales[4] = {1, 0.95f, 0.6f, 1.1f};
    Vec2 left = anchorEyeAnimLeft;
    Vec2 right = anchorEyeAnimRight;
    // Small corrections to the eye anchors: both injuries 3 design units down for monster 3, the
    // right one 1 unit left for monster 4.
    if (character == 3) {
        left.y -= zav::designY(3);
        right.y -= zav::designY(3);
    } else if (character == 4) {
        right.x -= zav::designX(1);
    }
    eyeInjuryLeft = ZavImage::imageAdd(faceLayer, "injeryview_Character_1.png", left.x, left.y);
    eyeInjuryLeft->applyScale(designScale(scales[character - 1]));
    // Monster 1 has no right injury, so eyeInjuryRight stays null and code using it must allow for
    // that.
    if (character != 1) {
        eyeInjuryRight = ZavImage::imageAdd(faceLayer, "injeryview_Character_1.png", right.x, right.y);
        eyeInjuryRight->applyScale(designScale(scales[character - 1]));
    }
}

void HelloWorld::buildLayout() {
    const Vec2* points = kDustPoints[character == 4 ? 1 : 0];
    for (int i = 0; i < 5; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "injeryView_dust_%d.png", i + 1);
        dustPoint[i] = picture(this, name, points[i].x, points[i].y);
        stretch(dustPoint[i]);
        dustPoint[i]->applyHidden(true);
    }
    const stage::Size win = stage::Director::getInstance()->getWinSize();
    // Exactly 320 x 480 picks the first soap file; any other window size gets the second.
    const bool normalScreen = win.width == 320 && win.height == 480;
    soapParticle = particle(this, normalScreen ? "SOAP_PARTICLE1.plist" : "SOAP_PARTICLE.plist", 5);
    iceParticle = particle(this, "Ice_particle.plist", 6);
    if (iceParticle) {
        iceParticle->setScaleX(zav::designScaleX(1));
        iceParticle->setScaleY(zav::designScaleY(1));
    }
    brushParticle = particle(this, "brush_particle.plist", 0);
    // Unlike the other two emitters this one is also made invisible, so giving it a life is not
    // enough to show it.
    if (brushParticle) brushParticle->setVisible(false);

    blanket = picture(this, "phase1_blanket.png", 455, 90);
    blanket->applyScaleX(zav::designScaleX(character == 3 ? 1.2f : 1));
    blanket->applyScaleY(zav::designScaleY(1));
    buildHand(501, 320, 0);

    // Starts at y -500, below the screen, from where dish_entry brings it in.
    plate = picture(this, "phase1_Plate.png", 650, -500);
    stretch(plate);
    // A child of the plate at its centre, so it travels with the plate; hidden until an arrow has
    // been laid there.
    plateArrow =
        ZavImage::imageAdd(plate, "whole_arrow.png", plate->fetchWidth() / 2, plate->fetchHeight() / 2);
    plateArrow->applyRotation(50);
    plateArrow->applyHidden(true);

    const Vec2* w = kWounds[character - 1];
    // Each wound takes two neighbouring entries: for i = 1, w[2] is the wound and w[3] its arrow.
    // The arrow is added after its wound and so is drawn over it.
    for (int i = 0; i < 2; ++i) {
        wound[i] = picture(faceLayer, "injeryView_Arrow-injury.png", w[2 * i].x, w[2 * i].y);
        stretch(wound[i]);
        arrow[i] = picture(faceLayer, "injeryView_Arrow.png", w[2 * i + 1].x, w[2 * i + 1].y);
        stretch(arrow[i]);
        arrow[i]->applyRotation(i == 0 ? -30 : 50);
    }
    // A separate arrow on the scene itself, since the two stuck ones belong to faceLayer.
    pluckedArrow = picture(this, "injeryView_Arrow.png", 360, 489);
    stretch(pluckedArrow);
    pluckedArrow->applyRotation(50);
    pluckedArrow->applyHidden(true);

    // The eye drops are carried as a layer: medicine, drop, glass and bottle hang from the finger.
    dropsLayer = ZavLayer::create();
    addChild(dropsLayer, 1);
    medicine =
        ZavImage::imageAdd(dropsLayer, "phase1_dorps_Medicine.png", zav::designX(1), zav::designY(-150));
    // Anchored at its bottom edge while glass and bottle are anchored at their top, so the
    // medicine rises from y -150 and the other two hang down from the layer's origin.
    medicine->applyAnchorPoint(0.5f, 0);
    drop = ZavImage::imageAdd(dropsLayer, "phase1_dorps_Drops.png", 0, zav::designY(-62));
    // Fades the drop away at the start, so the bottle is not carried with a drop already showing.
    drop->applyAction(ZavFadeOut::applyFadeOut(0.1f));
    glass = ZavImage::imageAdd(dropsLayer, "phase1_dorps_Glass.png", 0, 0);
    glass->applyAnchorPoint(0.5f, 1);
    bottle = ZavImage::imageAdd(dropsLayer, "phase1_dorps_Normal.png", 0, 0);
    bottle->applyAnchorPoint(0.5f, 1);
    for (ZavImage* part : {medicine, drop, glass, bottle}) stretch(part);
    // Lives on the scene and not in dropsLayer, so its box can be compared directly with scene
    // positions.
    bottleHitBox = picture(this, "phase1_dorps_Glass.png", -1000, 885);
    stretch(bottleHitBox);
    bottleHitBox->applyHidden(true);

    soap = picture(this, "phase1_Soap.png", -1000, 885, 6);
    icePack = picture(this, "phase1_ice-cold-enswell.png", -1000, 885, 6);
    brush = picture(this, "phase1_Brush.png", -1000, 885, 6);
    nailCutter = picture(this, "phase1_nailcutterUp.png", -1000, 885, 6);
    plucker = picture(this, "phase1_plucker_Open.png", -1000, 885, 6);
    for (ZavImage* tool : {soap, icePack, brush, nailCutter, plucker}) stretch(tool);
    // The anchor decides which point of a picture sits at the position it is given, here near the
    // ice pack's upper left corner. Brush and plucker get theirs near the lower left.
    icePack->applyAnchorPoint(0.1f, 0.9f);
    // Has to follow the stretch loop, which would otherwise replace this smaller scale.
    icePack->applyScale(designScale(0.7f));
    brush->applyAnchorPoint(0.2f, 0.2f);
    plucker->applyAnchorPoint(0.2f, 0.4f);
    iceHitBox = picture(this, "phase1_Soap.png", -1000, 885, 7);
    stretch(iceHitBox);
    iceHitBox->applyHidden(true);

    // Slots follow the tool order of makeTable. Slot 2 holds the whole layer, so moving it carries
    // medicine, drop, glass and bottle together.
    dragSprite[0] = soap;
    dragSprite[1] = icePack;
    dragSprite[2] = dropsLayer;
    dragSprite[3] = brush;
    dragSprite[4] = nailCutter;
    dragSprite[5] = plucker;
}

void HelloWorld::buildZoomViews() {
    // At z 4 the overlay covers the scene's lower children, while the magnified views at z 5 stay
    // above it.
    overlay = picture(this, "zoom_Transprent-Image.png", 384, 512, 4);
    stretch(overlay);
    zav::coverScreen(overlay);
    overlay->applyHidden(true);

    skinView = ZavLayer::create();
    addChild(skinView, 5);
    // Scale 0 keeps the finished view out of sight until it is opened; the nail and teeth views
    // start the same way.
    skinView->applyScale(0);
    picture(skinView, "zoom_Skin-Round.png", 435, 535)->applyScale(designScale(1));
    swelling = picture(skinView, "zoom_Fodo.png", 435, 535);
    swelling->applyScale(designScale(1));
    // The magnifying glass is added last in each view so that it is drawn over the contents.
    picture(skinView, "zoom_Magnifyglass.png", 475, 440)->applyScale(designScale(1));

    nailView = ZavLayer::create();
    addChild(nailView, 5);
    nailView->applyScale(0);
    picture(nailView, "nail_Blancket-Round.png", 415, 545)->applyScale(designScale(1));
    stretch(picture(nailView, kNailHands[character - 1], 450, 585));
    picture(nailView, "zoom_Magnifyglass.png", 450, 450)->applyScale(designScale(1));
    const Vec2 nailAt[4] = {{319, 597}, {335, 418}, {442, 355}, {544, 449}};
    for (int i = 0; i < 4; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "cut_nail_%d.png", i + 1);
        nails[i] = picture(nailView, name, nailAt[i].x, nailAt[i].y);
        stretch(nails[i]);
    }
    // Tips share the positions and indices of the nails, so nailTips[i] lies on nails[i]. A loop
    // of its own puts the tips above all four nails.
    for (int i = 0; i < 4; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "cut_nail_Cut_%d.png", i + 1);
        nailTips[i] = picture(nailView, name, nailAt[i].x, nailAt[i].y);
        stretch(nailTips[i]);
    }
    // Also on the scene rather than in nailView, so the view's scale does not affect its box.
    bladeHitBox = picture(this, "cut_nail_Cut_3.png", 636, 555, 7);
    stretch(bladeHitBox);
    bladeHitBox->applyHidden(true);

    teethView = ZavLayer::create();
    addChild(teethView, 5);
    teethView->applyScale(0);
    picture(teethView, "zoom_Skin-Round.png", 435, 535)->applyScale(designScale(1));
    teeth = picture(teethView, "teethview_Dirty-Teeth.png", 435, 535);
    stretch(teeth);
    // Lies exactly over the teeth, so fading the germs uncovers the picture beneath.
    germs = picture(teethView, "teethview_Germs.png", 435, 535);
    stretch(germs);
    picture(teethView, "zoom_Magnifyglass.png", 475, 440)->applyScale(designScale(1));
}
