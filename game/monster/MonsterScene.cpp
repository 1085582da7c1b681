/*
 * Sets up a monster puppet out of separate sprites for a treatment scene, starts its resting
 * behaviour and lets its eyes and face trail the finger. The chosen monster number selects a row
 * of design-frame anchors and a set of picture names, which the build step then turns into sprites
 * on a body layer and a face layer. The order in which sprites are added decides what covers what,
 * so most of the build is ordering by monster and by phase. The calls depend on each other: init
 * settles the monster, anchors and names, buildRig needs all three, and startResting needs the
 * finished rig. Touch handling shares normalAllowed and the home points with the expressions, and
 * the idle and blink timers are cancelled and armed again around a touch.
 */
#include "game/monster/MonsterScene.h"

#include "game/app/Globals.h"
#include "game/toolkit/ZavArray.h"
#include "game/toolkit/ZavDesign.h"
#include "game/toolkit/ZavFrameAnimation.h"
#include "game/toolkit/ZavImage.h"
#include "game/toolkit/ZavLayer.h"
#include "game/toolkit/ZavString.h"
#include "stage/base/Log.h"
#include "stage/base/Random.h"
#include "stage/core/Scheduler.h"
#include "stage/render/Texture2D.h"
#include "stage/render/TextureCache.h"

using stage::Vec2;

namespace {

// Repeat count handed to schedule, so a timer armed with it keeps firing until it is unscheduled.
constexpr uint32_t kForever = stage::Scheduler::kRepeatForever;

// A uniform draw in [0, 1) from the process's random source.
float unitRandom() {
    // The division is done in double and narrowed afterwards; a draw of 2147483648 gives 0.5.
    return static_cast<float>(stage::Random::instance().next() / 4294967296.0);
}

// Every rig anchor of one monster, in design coordinates.
struct AnchorRow {
    // Member order matters: kAnchors fills these rows by position, nine points on each of its two
    // lines per monster, so a new anchor must go in at the same place here and in all four rows.
    Vec2 body, face, nose, earLeft, earRight, eyeballLeft, eyeballRight, whiteLeft, whiteRight;
    Vec2 eyeAnimLeft, eyeAnimRight, eyebrowLeft, eyebrowRight, hair, hornLeft, hornRight, lips, moustache;
};

// clang-format off
const AnchorRow kAnchors[4] = {
    // body       face        nose        earL        earR        eyeballL    eyeballR    whiteL      whiteR
    // eyeAnimL   eyeAnimR    eyebrowL    eyebrowR    hair        hornL       hornR       lips        moustache
    {{498, 160}, {488, 541}, {491, 603}, {305, 510}, {665, 510}, {483, 590}, {512, 625}, {483, 592}, {512, 625},
     {484, 591}, {512, 625}, {445, 640}, {515, 652}, {493, 580}, {473, 785}, {0, 0},     {485, 465}, {0, 0}},
    {{488, 260}, {488, 551}, {505, 630}, {386, 864}, {615, 864}, {436, 755}, {560, 755}, {436, 755}, {558, 755},
     {436, 756}, {560, 756}, {439, 630}, {559, 632}, {496, 785}, {353, 775}, {653, 775}, {505, 418}, {505, 480}},
    {{488, 260}, {488, 501}, {505, 470}, {350, 420}, {651, 468}, {436, 495}, {540, 515}, {436, 495}, {540, 515},
     {436, 496}, {540, 516}, {419, 550}, {539, 572}, {473, 695}, {353, 735}, {653, 735}, {505, 408}, {505, 440}},
    {{488, 260}, {488, 501}, {485, 450}, {355, 640}, {621, 640}, {418, 545}, {560, 545}, {418, 545}, {560, 545},
     {418, 546}, {560, 546}, {419, 550}, {539, 572}, {473, 695}, {353, 735}, {653, 735}, {485, 398}, {505, 440}},
};
// clang-format on

Vec2 design(const Vec2& p) {
    return zav::designPoint(p.x, p.y);
}

// A holder the scene owns; null for a part the monster does not have.
ZavString* holder(const char* name) {
    return name ? ZavString::string(name) : nullptr;
}

// Takes the pointer by reference so that the member itself becomes null and a second drop does
// nothing. Null is accepted because most monsters lack some parts.
void drop(ZavString*& s) {
    if (s) s->release();
    s = nullptr;
}

}  // namespace

// Phase 1 is simply the default member values of the struct. Changing a default there therefore
// also changes phases 2 and 3 wherever they do not override it.
MonsterSceneConfig MonsterSceneConfig::phase1() {
    return MonsterSceneConfig{};
}

// Halves the hit jumps of phase 1 (face 40 to 20, body 20 to 10) and shifts monster 4's body. The
// blink and idle timers and the breathing still begin in startResting, as in phase 1.
MonsterSceneConfig MonsterSceneConfig::phase2() {
    MonsterSceneConfig c;
    c.phase = 2;
    c.breathPivot = {0.5f, 0.5f};
    c.hitFaceHeight = 20;
    c.hitBodyHeight = 10;
    c.monster4Body = {478, 230};
    c.aboveScalesFace = false;
    c.touchCancelsBlink = true;
    return c;
}

// Keeps the phase 1 hit heights and monster 4 body point. With both start flags off, startResting
// only shows the resting face, and blinking or idling begins once a timer is armed, as the rearm
// methods do.
MonsterSceneConfig MonsterSceneConfig::phase3() {
    MonsterSceneConfig c;
    c.phase = 3;
    c.breathPivot = {0.5f, 0.5f};
    c.noseBeforeRightEyeAnim = true;
    c.hasPlaster = true;
    c.aboveScalesFace = false;
    c.aboveToSaved = true;
    c.armTimersAtStart = false;
    c.breatheAtStart = false;
    c.touchCancelsBlink = true;
    return c;
}

// Only stores the configuration. The rig cannot be built from here, because the decoration hooks
// are virtual and would not yet reach the derived scene's overrides.
MonsterScene::MonsterScene(const MonsterSceneConfig& config) : config_(config) {}

MonsterScene::~MonsterScene() {
    // Walks the addresses of the holder members so drop can null each one. A holder added to the
    // class must be listed here too, or its reference is never given back. Sprites are absent from
    // the list because their layers own them.
    for (ZavString** s :
         {&bodyName, &faceName, &hairName, &hornLeftName, &hornRightName, &earLeftName, &earRightName,
          &noseName, &moustacheName, &whiteLeftName, &whiteRightName, &eyeballLeftName, &eyeballRightName,
          &eyeAnimLeftName, &eyeAnimRightName, &eyebrowLeftName, &eyebrowRightName, &lipsName}) {
        drop(*s);
    }
}

bool MonsterScene::init() {
    if (!XTLayer::init()) return false;
    character = all_character;
    // The number must be within 1 to 4 before the fill calls below, since fillAnchors uses
    // character - 1 as a table index. A global value of 7, for example, shows monster 1;
    // all_character itself is left as it was.
    if (character < 1 || character > 4) {
        stage::logWarning("MONSTER: no monster %d; showing monster 1", character);
        character = 1;
    }
    normalAllowed = 1;
    touchPoint = eyeballHomeLeft = eyeballHomeRight = gazeHome = Vec2{0, 0};
    fillAnchors();
    fillHolders();
    return true;
}

void MonsterScene::fillAnchors() {
    const AnchorRow& a = kAnchors[character - 1];
    // Monster 4's body point comes from the configuration, so the body entry in its table row is
    // not read: phase 2 puts it at (478, 230), the other phases at (488, 260).
    anchorBody = design(character == 4 ? config_.monster4Body : a.body);
    anchorFace = design(a.face);
    anchorNose = design(a.nose);
    anchorEarLeft = design(a.earLeft);
    anchorEarRight = design(a.earRight);
    anchorEyeballLeft = design(a.eyeballLeft);
    anchorEyeballRight = design(a.eyeballRight);
    anchorWhiteLeft = design(a.whiteLeft);
    anchorWhiteRight = design(a.whiteRight);
    anchorEyeAnimLeft = design(a.eyeAnimLeft);
    anchorEyeAnimRight = design(a.eyeAnimRight);
    anchorEyebrowLeft = design(a.eyebrowLeft);
    anchorEyebrowRight = design(a.eyebrowRight);
    anchorHair = design(a.hair);
    anchorHornLeft = design(a.hornLeft);
    anchorHornRight = design(a.hornRight);  // (0, 0) for monster 1: it has one horn
    anchorLips = design(a.lips);
    anchorMoustache = design(a.moustache);
    anchorPlaster = Vec2{0, 0};
    // The plaster sits higher for monster 2 (design y 815) than for the others (645). Without
    // hasPlaster the anchor stays at (0, 0).
    if (config_.hasPlaster)
        anchorPlaster = character == 2 ? zav::designPoint(513, 815) : zav::designPoint(513, 645);
}

// Holders not assigned in a branch keep their null default: the moustache except for monster 2,
// both horns for monsters 3 and 4, and the right horn for monster 1. buildRig tests the monster
// number before adding those parts, so the two must be changed together.
void MonsterScene::fillHolders() {
    // Monster 1 is one-eyed: its right-eye holders repeat the left ones and its placeholders borrow its
    // eyeball picture; monster 4's hidden eyebrows borrow its left eyeball (a name without a frame number).
    switch (character) {
        case 1:
            bodyName = holder("char1_body.png");
            faceName = holder("char1_face.png");
            earLeftName = holder("char1_ear_L.png");
            earRightName = holder("char1_ear_R.png");
            noseName = holder("char1_eyeball.png");
            eyeballLeftName = holder("char1_eyeball.png");
            eyeballRightName = holder("char1_eyeball.png");
            whiteLeftName = holder("char1_white_part.png");
            whiteRightName = holder("char1_white_part.png");
            eyeAnimLeftName = holder("char1_eye_ani_L_%d.png");
            eyeAnimRightName = holder("char1_eye_ani_L_%d.png");
            eyebrowLeftName = holder("char1_eye_ani_L_%d.png");
            eyebrowRightName = holder("char1_eye_ani_L_%d.png");
            hairName = holder("char1_eyeball.png");
            hornLeftName = holder("char1_horn.png");
            lipsName = holder("char1_lips_%d.png");
            break;
        case 2:
            bodyName = holder("char2_body.png");
            faceName = holder("char2_face.png");
            earLeftName = holder("char2_ear_L.png");
            earRightName = holder("char2_ear_R.png");
            noseName = holder("char2_nose.png");
            moustacheName = holder("char2_muche.png");
            eyeballLeftName = holder("char2_eyeball_L.png");
            eyeballRightName = holder("char2_eyeball_R.png");
            whiteLeftName = holder("char2_white_part_L.png");
            whiteRightName = holder("char2_white_part_R.png");
            eyeAnimLeftName = holder("char2_eye_ani_L_%d.png");
            eyeAnimRightName = holder("char2_eye_ani_R_%d.png");
            // Monster 2 has no eyebrow pictures of its own here; these holders reuse the eye
            // animation patterns, and buildRig hides the sprites made from them.
            eyebrowLeftName = holder("char2_eye_ani_L_%d.png");
            eyebrowRightName = holder("char2_eye_ani_R_%d.png");
            hairName = holder("char2_hair.png");
            hornLeftName = holder("char2_horn_L.png");
            hornRightName = holder("char2_horn_R.png");
            lipsName = holder("char2_lips_%d.png");
            break;
        case 3:
            bodyName = holder("char3_body.png");
            faceName = holder("char3_face.png");
            earLeftName = holder("char3_ear_L.png");
            earRightName = holder("char3_ear_R.png");
            noseName = holder("char3_nose.png");
            eyeballLeftName = holder("char3_eyeball_L.png");
            eyeballRightName = holder("char3_eyeball_R.png");
            whiteLeftName = holder("char3_white_part_L.png");
            whiteRightName = holder("char3_white_part_R.png");
            eyeAnimLeftName = holder("char3_eye_ani_L_%d.png");
            eyeAnimRightName = holder("char3_eye_ani_R_%d.png");
            // The only eyebrow patterns that name eyebrow pictures, which is why buildRig leaves
            // the eyebrows visible for monster 3 alone.
            eyebrowLeftName = holder("char3_eyebrow_L_%d.png");
            eyebrowRightName = holder("char3_eyebrow_R_%d.png");
            hairName = holder("char3_hair.png");
            lipsName = holder("char3_lips_%d.png");
            break;
        default:
            bodyName = holder("char4_body.png");
            faceName = holder("char4_face.png");
            earLeftName = holder("char4_ear_L.png");
            earRightName = holder("char4_ear_R.png");
            noseName = holder("char4_nose.png");
            eyeballLeftName = holder("char4_eyeball_L.png");
            eyeballRightName = holder("char4_eyeball_R.png");
            whiteLeftName = holder("char4_white_part_L.png");
            whiteRightName = holder("char4_white_part_R.png");
            eyeAnimLeftName = holder("char4_eye_ani_L_%d.png");
            eyeAnimRightName = holder("char4_eye_ani_R_%d.png");
            eyebrowLeftName = holder("char4_eyeball_L.png");
            eyebrowRightName = holder("char4_eyeball_L.png");
            hairName = holder("char4_eyeball_L.png");
            lipsName = holder("char4_lips_%d.png");
            break;
    }
}

// --- Building ----------------------------------------------------------------------------------------------

ZavImage* MonsterScene::addPart(ZavString* name, const Vec2& anchor, bool stretched, int frame) {
    // Needs faceLayer to exist already. The frame number matters only for names containing %d;
    // plain names ignore it, so callers pass 0 for them.
    ZavImage* part = ZavImage::imageAdd(faceLayer, framePicture(name, frame).c_str(), anchor.x, anchor.y);
    if (!part) return nullptr;
    // Stretched parts get separate horizontal and vertical factors. The face, the whites and the
    // eyeballs take one common factor instead, so the two axes are not scaled differently.
    if (stretched) {
        part->applyScaleX(zav::designScaleX(1));
        part->applyScaleY(zav::designScaleY(1));
    } else {
        part->applyScale(zav::designScale(1));
    }
    return part;
}

void MonsterScene::buildRig() {
    // A second build would overwrite the member pointers with new layers while the first ones
    // stayed on the scene as children.
    if (built_) {
        stage::logWarning("MONSTER: the rig of phase %d is already built", config_.phase);
        return;
    }
    built_ = true;
    const bool one = character == 1, two = character == 2, three = character == 3, four = character == 4;

    // The body layer is added first so that the face layer and all its parts draw over it.
    bodyLayer = ZavLayer::create();
    addChild(bodyLayer);
    faceLayer = ZavLayer::create();
    addChild(faceLayer);
    body = ZavImage::imageAdd(bodyLayer, bodyName->fetchstring(), anchorBody.x, anchorBody.y);
    body->applyScaleX(zav::designScaleX(1));
    body->applyScaleY(zav::designScaleY(1));

    // Monsters 1 and 4 show no hair, but a hidden sprite is still made so that the hair member is
    // set for every monster.
    if (one || four) {
        hair = addPart(hairName, anchorHair, true, 0);
        hair->applyHidden(true);
    }
    if (two) {
        hair = addPart(hairName, anchorHair, true, 0);
        hornLeft = addPart(hornLeftName, anchorHornLeft, true, 0);
        hornRight = addPart(hornRightName, anchorHornRight, true, 0);
    }
    // Ears added before the face lie behind it (monsters 1 and 2); those added after it, below,
    // lie in front (monsters 3 and 4). Hair follows the same rule: behind for monster 2, in front
    // for monster 3.
    if (one || two) {
        earLeft = addPart(earLeftName, anchorEarLeft, true, 0);
        earRight = addPart(earRightName, anchorEarRight, true, 0);
    }
    face = addPart(faceName, anchorFace, false, 0);
    if (three) hair = addPart(hairName, anchorHair, true, 0);
    if (three || four) {
        earLeft = addPart(earLeftName, anchorEarLeft, true, 0);
        earRight = addPart(earRightName, anchorEarRight, true, 0);
    }
    addFaceDecorations();

    // The whites must come before the eyeballs, and the eyeballs before the eye animations, or the
    // later layers of the eye would be covered.
    whiteLeft = addPart(whiteLeftName, anchorWhiteLeft, false, 0);
    whiteRight = addPart(whiteRightName, anchorWhiteRight, false, 0);
    eyeballLeft = addPart(eyeballLeftName, anchorEyeballLeft, false, 0);
    eyeballRight = addPart(eyeballRightName, anchorEyeballRight, false, 0);
    addEyeDecorations();

    eyeAnimLeft = addPart(eyeAnimLeftName, anchorEyeAnimLeft, true, 1);
    // Decides which of the two wins where they overlap: in phase 3 the right eye animation draws
    // over the nose, otherwise the nose draws over it.
    if (config_.noseBeforeRightEyeAnim) {
        nose = addPart(noseName, anchorNose, true, 0);
        eyeAnimRight = addPart(eyeAnimRightName, anchorEyeAnimRight, true, 1);
    } else {
        eyeAnimRight = addPart(eyeAnimRightName, anchorEyeAnimRight, true, 1);
        nose = addPart(noseName, anchorNose, true, 0);
    }
    // Monster 1 has a single eye, so its right-eye sprites and its nose, which is built from the
    // eyeball picture, exist but stay hidden.
    if (one) {
        for (ZavImage* p : {whiteRight, eyeballRight, eyeAnimRight, nose}) p->applyHidden(true);
    }
    // Frame 5 goes into the patterns of monsters 1 to 3. Monster 4's eyebrow name has no %d, so
    // the number has no effect there.
    eyebrowLeft = addPart(eyebrowLeftName, anchorEyebrowLeft, true, 5);
    eyebrowRight = addPart(eyebrowRightName, anchorEyebrowRight, true, 5);
    eyebrowLeft->applyHidden(!three);
    eyebrowRight->applyHidden(!three);
    if (one) hornLeft = addPart(hornLeftName, anchorHornLeft, true, 0);
    addBeforeLips();
    lips = addPart(lipsName, anchorLips, true, 14);
    // Added last so that it lies over the lips.
    if (two) moustache = addPart(moustacheName, anchorMoustache, true, 0);
}

// Uses character, so init must have run, but it does not need the rig. The hand is a child of the
// scene and not of faceLayer, so it does not move when the face follows the finger. Returns null,
// with hand also null, when the picture cannot be made.
ZavImage* MonsterScene::buildHand(float designX, float designY, int z) {
    static const char* const kHands[4] = {"char1_Hand.png", "char2_Hand.png", "char3_Hand.png",
                                          "char4_Hand.png"};
    hand = ZavImage::imageAdd(kHands[character - 1]);
    if (!hand) return nullptr;
    hand->applyPosition(zav::designX(designX), zav::designY(designY));
    hand->applyScaleX(zav::designScaleX(1));
    hand->applyScaleY(zav::designScaleY(1));
    hand->applyHidden(true);
    addChild(hand, z);
    return hand;
}

// normalExpression comes first because it sets the home points that followFinger measures from.
void MonsterScene::startResting() {
    normalExpression();
    if (config_.armTimersAtStart) {
        // The random part is drawn once, when the timer is armed, so the blink interval then stays
        // fixed: a draw of 0.5 means a blink every 6.5 s, the first after 0.2 s.
        schedule(schedule_selector(MonsterScene::blinkingEyeExpression), 5 + 3 * unitRandom(), kForever,
                 0.2f);
        schedule(schedule_selector(MonsterScene::idel_expression), 10, kForever, 4);
    }
    if (config_.breatheAtStart) breth_expression();
}

// Takes the positions as they are at the moment of the call, so it belongs at a time when the
// layers are at rest; a position caught in mid-movement would become the one they are later
// returned to.
void MonsterScene::saveLayerPositions() {
    if (!faceLayer || !bodyLayer) {
        stage::logWarning("MONSTER: layer positions saved before the rig is built");
        return;
    }
    faceLayerSaved = faceLayer->getPosition();
    bodyLayerSaved = bodyLayer->getPosition();
}

// --- Part helpers ------------------------------------------------------------------------------------------

std::string MonsterScene::framePicture(const ZavString* name, int frame) {
    if (!name) return {};
    // The holders are the game's own names; the number is put in by hand so no text is ever a format.
    std::string text = name->text();
    const size_t at = text.find("%d");
    // Replaces just the first %d: "char2_lips_%d.png" with frame 14 becomes "char2_lips_14.png".
    if (at != std::string::npos) text.replace(at, 2, std::to_string(frame));
    return text;
}

void MonsterScene::showFrame(ZavImage* part, const ZavString* name, int frame) {
    if (!part || !name) return;
    const std::string file = framePicture(name, frame);
    stage::Texture2D* texture = stage::TextureCache::getInstance()->addImage(file);
    // On a missing picture the part keeps the frame it is showing.
    if (!texture) {
        stage::logWarning("MONSTER: frame picture %s missing; frame not changed", file.c_str());
        return;
    }
    // The whole picture, as a frame animation shows it, whatever the size of the frame before.
    part->setTexture(texture);
    const stage::Size size = texture->contentSize();
    part->setTextureRect(stage::Rect{0, 0, size.width, size.height});
}

stage::ActionInterval* MonsterScene::frameSequence(const ZavString* name, std::initializer_list<int> frames,
                                                   float delay) {
    ZavArray* files = ZavArray::create();
    // The finished file name is passed as an argument to "%s", so a percent sign in it would stay
    // plain text. Frames may repeat in the list; each entry adds its own step.
    for (int f : frames) files->setObject(ZavString::stringWithFormat("%s", framePicture(name, f).c_str()));
    return ZavFrameAnimation::applyFrame(delay, files);
}

// --- Touch and idle machinery ------------------------------------------------------------------------------

void MonsterScene::followFinger() {
    // While an expression has normalAllowed away from 1, the finger must not move parts that the
    // expression is animating. The faceLayer test covers touches that arrive before buildRig.
    if (normalAllowed != 1 || !faceLayer) return;
    // A touch 100 points to the right of the eyeball's home moves the eyeball 2.9 points from that
    // home. The offset is always taken from the home and not from the current position, so
    // repeated moves do not add up.
    eyeballLeft->setPosition(eyeballHomeLeft + (touchPoint - eyeballHomeLeft) * 0.029f);
    if (character != 1)
        eyeballRight->setPosition(eyeballHomeRight + (touchPoint - eyeballHomeRight) * 0.029f);
    // With gazeHome at (0, 0) the shift follows the touch's own coordinates: a touch at (500, 800)
    // puts the layer at (8.5, 13.6).
    faceLayer->setPosition(gazeHome + (touchPoint - gazeHome) * 0.017f);
}

// Unlike followFinger this ignores normalAllowed, and it moves the eyeballs only; faceLayer keeps
// whatever gaze offset it has.
void MonsterScene::eyesToAnchors() {
    if (!eyeballLeft) return;
    eyeballLeft->setPosition(anchorEyeballLeft);
    if (character != 1) eyeballRight->setPosition(anchorEyeballRight);
}

// Stops only future firings; an expression already under way carries on. Where the blink timer is
// cancelled too, blinking resumes only when rearmBlinkTimer is called, whereas in phase 1 it
// continues through the touch.
void MonsterScene::cancelIdleOnTouch() {
    unschedule(schedule_selector(MonsterScene::idel_expression));
    if (config_.touchCancelsBlink) unschedule(schedule_selector(MonsterScene::blinkingEyeExpression));
}

// Slower than the timer set in startResting: 12 s apart after a 7 s wait, against 10 s after 4 s.
void MonsterScene::rearmIdleTimer() {
    schedule(schedule_selector(MonsterScene::idel_expression), 12, kForever, 7);
}

// A draw of 0.25 gives a blink every 7.25 s until the timer is next armed.
void MonsterScene::rearmBlinkTimer() {
    schedule(schedule_selector(MonsterScene::blinkingEyeExpression), 7 + unitRandom(), kForever, 3);
}
