/*
 * Builds the selection scene and turns touches into a new monster or a change of scene. init()
 * places the pictures, starts the timers and slides the current monster in; a touch then either
 * swaps monsters through choose() or schedules next_view() or back_to_main(). The busy flag ties
 * these together: a choice or a navigation sets it, and set_back() or a navigation whose scene
 * could not be built clears it. A picture that could not be made stays null, and the code that
 * moves or tests it skips it.
 */
#include "game/scenes/title/SelectView.h"

#include "game/app/Globals.h"
#include "game/app/ZavNavigation.h"
#include "game/app/ZavTransition.h"
#include "game/scenes/title/MainView.h"
#include "game/scenes/treatment/HelloWorld.h"
#include "game/toolkit/ZavActionEffects.h"
#include "game/toolkit/ZavActionLists.h"
#include "game/toolkit/ZavActions.h"
#include "game/toolkit/ZavDesign.h"
#include "game/toolkit/ZavEases.h"
#include "game/toolkit/ZavImage.h"
#include "game/toolkit/ZavParentalGate.h"
#include "game/toolkit/ZavParticle.h"
#include "game/toolkit/ZavSound.h"
#include "game/toolkit/ZavTimer.h"
#include "stage/base/Log.h"
#include "stage/base/Random.h"
#include "stage/core/Director.h"
#include "stage/nodes/ParticleSystem.h"
#include "stage/nodes/Scene.h"

namespace {

constexpr int kParticleZ = 5;
constexpr float kSlideSeconds = 1.0f;
// Longer than kSlideSeconds: the monster sent away ends its 1.0 s slide before set_back() parks it
// at 1.1 s. With a shorter time the running move would pull the parked picture away again.
constexpr float kChoiceBusySeconds = 1.1f;

// Design places of the large monster pictures: waiting on the left, shown, sent away to the right.
constexpr float kPreviewY = 312;
constexpr float kPreviewWaitingX = -500;
constexpr float kPreviewShownX = 280;
constexpr float kPreviewGoneX = 1280;

struct ButtonDrop {
    float y;        // design y of the button's top edge at rest (x 620)
    float seconds;  // length of the drop
};
// Entry 0 is a filler so that monsters 1 to 4 index the table directly. Lower places take longer:
// button 1 stops at 830 after 0.7 s, button 4 at 230 after 1.6 s.
constexpr ButtonDrop kButtonDrops[5] = {{0, 0}, {830, 0.7f}, {630, 1.0f}, {430, 1.3f}, {230, 1.6f}};

const char* const kPreviewPictures[5] = {nullptr, "select_character-1.png", "select_character-2.png",
                                         "select_character-3.png", "select_character-4.png"};
const char* const kButtonPictures[5] = {nullptr, "selectscreen_Ch_1.png", "selectscreen_Ch_2.png",
                                        "selectscreen_Ch_3.png", "selectscreen_Ch_4.png"};

ZavImage* designImage(stage::Node* parent, const char* file, float x, float y, float scaleX, float scaleY) {
    ZavImage* image = ZavImage::imageAdd(parent, file, zav::designX(x), zav::designY(y));
    if (image) {
        image->applyScaleX(zav::designScaleX(scaleX));
        image->applyScaleY(zav::designScaleY(scaleY));
    }
    return image;
}

// A null node is not hit. Only the box counts, so a hidden node such as continueArea still
// answers.
bool hits(const stage::Node* node, stage::Vec2 point) {
    return node && node->boundingBox().containsPoint(point);
}

void slide(ZavImage* picture, float designX) {
    if (!picture) return;
    picture->applyAction(ZavEaseElasticOut::applyEaseElasticOut(
        ZavMoveTo::applyMove(kSlideSeconds, zav::designX(designX), zav::designY(kPreviewY)), 1.0f));
}

}  // namespace

stage::Scene* SelectView::scene() {
    return sceneWithLayer<SelectView>("SelectView: the selection scene");
}

// Gives back the reference Sel_particle() holds on the last sparkle; the other nodes belong to the
// scene graph.
SelectView::~SelectView() {
    if (selectionParticle) selectionParticle->release();
}

bool SelectView::init() {
    if (!XTLayer::init()) return false;

    setKeypadEnabled(true);
    setTouchEnabled(true);

    ZavParentalGate::requestAdvertising();

    // The value indexes the five-slot arrays, so it is brought into 1..4 before its first use: 0
    // or 7 becomes 1, in the shared variable too.
    if (all_character < 1 || all_character > 4) {
        stage::logWarning("SelectView: monster %d out of 1..4; monster 1 is shown",
                          static_cast<int>(all_character));
        all_character = 1;
    }
    currentCharacter = all_character;
    previousCharacter = currentCharacter;
    busy = 0;

    background = designImage(this, "mainscreen_main_bg.png", 384, 512, 1, 1);
    for (int k = 1; k <= 4; ++k)
        characterPreviews[k] = designImage(this, kPreviewPictures[k], kPreviewWaitingX, kPreviewY, 1, 1);
    designImage(this, "select_shelf.png", 384, 112, 1, 1);
    designImage(this, "sel_tool-1.png", 130, 190, 0.8f, 0.8f);
    designImage(this, "sel_tool-2.png", 240, 160, 0.8f, 0.8f);
    designImage(this, "sel_tool-4.png", 354, 160, 0.8f, 0.8f);
    designImage(this, "sel_tool-3.png", 244, 100, 0.8f, 0.8f);
    continueArea = designImage(this, "X_Ray-transprent-Black-screen1.png", 272, 425, 1, 1.3f);
    if (continueArea) continueArea->applyHidden(true);
    for (int k = 1; k <= 4; ++k) {
        characterButtons[k] = designImage(this, kButtonPictures[k], 700, 1500, 0.8f, 0.8f);
        // With the anchor on the top edge, the y values of kButtonDrops place a button's top.
        if (characterButtons[k]) characterButtons[k]->applyAnchorPoint(0.5f, 1.0f);
    }
    nextButton = ZavImage::imageAdd(this, "set_4.png", zav::designX(630), zav::designY(880));
    if (nextButton) nextButton->applyScale(zav::designScale(1));
    backButton = ZavImage::imageAdd(this, "set_3.png", zav::designX(140), zav::designY(880));
    if (backButton) backButton->applyScale(zav::designScale(1));

    if (nextButton)
        nextButton->applyAction(ZavRepeatForever::applyRepeatForever(
            ZavSequence::applySequence(ZavScaleTo::applyScale(0.5f, zav::designScale(0.9f)),
                                       ZavScaleTo::applyScale(0.5f, zav::designScale(1.0f)), nullptr)));

    // Drawn once per scene, so the interval stays the same. At 3 s or more it is no shorter than
    // the three 1 s turns of a wiggle.
    const float wiggleInterval = stage::Random::instance().nextFloat(3, 4);
    ZavTimer::ZavSchedule(this, schedule_selector(SelectView::button_effect), wiggleInterval);
    ZavTimer::ZavScheduleOnce(this, schedule_selector(SelectView::character_entry), 0.5f);

    // Comes last because it uses the previews and buttons made above.
    character_mover();
    return true;
}

void SelectView::character_entry(float) {
    for (int k = 1; k <= 4; ++k) {
        if (!characterButtons[k]) continue;
        characterButtons[k]->applyAction(ZavEaseElasticOut::applyEaseElasticOut(
            ZavMoveTo::applyMove(kButtonDrops[k].seconds, zav::designX(620), zav::designY(kButtonDrops[k].y)),
            1.0f));
    }
}

void SelectView::character_mover() {
    slide(characterPreviews[currentCharacter], kPreviewShownX);
    Sel_particle();
}

void SelectView::Sel_particle() {
    ZavSound::playEffect("Shoe Change.m4a");
    const int chosen = (all_character >= 1 && all_character <= 4) ? all_character : currentCharacter;
    const ZavImage* button = characterButtons[chosen];
    // The position is the button's top edge and the burst goes 100 design units below it: for a
    // button resting at 630, at 530. Without a button its starting place is used.
    const stage::Vec2 at = button ? button->fetchPosition() : zav::designPoint(700, 1500);
    stage::ParticleSystem* sparkle =
        ZavParticle::particleAdd(this, "Glodstar.plist", at.x, at.y - zav::designY(100));
    if (!sparkle) return;
    sparkle->setScaleX(zav::designScaleX(1));
    sparkle->setScaleY(zav::designScaleY(1));
    reorderChild(sparkle, kParticleZ);
    // A finished burst leaves the scene; the reference keeps the member valid until the next one.
    sparkle->setAutoRemoveOnFinish(true);
    sparkle->retain();
    // Dropping the old sparkle here matches its retain(); the destructor does the same for the
    // last one.
    if (selectionParticle) selectionParticle->release();
    selectionParticle = sparkle;
}

// Reads currentCharacter, so choose() calls it before storing the new choice; afterwards it would
// send the new monster away.
void SelectView::character_out() {
    slide(characterPreviews[currentCharacter], kPreviewGoneX);
}

void SelectView::set_back(float) {
    busy = 0;
    if (ZavImage* parked = characterPreviews[previousCharacter])
        parked->applyPosition(zav::designX(kPreviewWaitingX), zav::designY(kPreviewY));
}

void SelectView::button_effect(float) {
    wiggleIndex = static_cast<int>(stage::Random::instance().next() % 4) + 1;
    ZavImage* button = characterButtons[wiggleIndex];
    if (!button) return;
    auto turn = [](float degrees) {
        return ZavEaseElasticIn::applyEaseElasticIn(ZavRotateBy::applyRotate(1.0f, degrees), 0.3f);
    };
    // The turns add up to 0 (5 - 10 + 5), so repeated wiggles leave the button at the angle it
    // had.
    button->applyAction(ZavSequence::applySequence(turn(5), turn(-10), turn(5), nullptr));
}

void SelectView::next_view(float) {
    stage::Scene* next = HelloWorld::scene();
    if (!next) {
        stage::logError("SelectView: treatment phase 1 could not be built; the selection stays");
        // Reopens the scene to touches; with busy left at 1 they would be ignored from here on.
        busy = 0;
        return;
    }
    ZavNavigation::presentView(next, TilesFadeToBottomLeft, 0.5f);
}

void SelectView::back_to_main(float) {
    stage::Scene* title = MainView::scene();
    if (!title) {
        busy = 0;
        return;
    }
    ZavNavigation::presentView(title, TilesFadeToBottomLeft, 0.5f);
}

// With monster 1 shown and 3 touched, previousCharacter becomes 1 and picture 1 leaves for x 1280;
// then all_character and currentCharacter become 3 and picture 3 slides to x 280. After 1.1 s
// set_back() moves picture 1 to x -500, ready to enter from the left again.
void SelectView::choose(int character) {
    busy = 1;
    ZavSound::playEffect("Fezzy_Button.m4a");
    previousCharacter = currentCharacter;
    ZavTimer::ZavScheduleOnce(this, schedule_selector(SelectView::set_back), kChoiceBusySeconds);
    character_out();
    all_character = character;
    currentCharacter = character;
    character_mover();
}

void SelectView::logTouchPoint() const {
    stage::logInfo("%f", static_cast<double>(lastTouchPoint.x));
    stage::logInfo("%f", static_cast<double>(lastTouchPoint.y));
}

// An empty set or a null first touch gives false and leaves lastTouchPoint as it was; callers that
// act on the point stop there.
bool SelectView::readTouch(const stage::TouchSet& touches) {
    if (touches.empty() || !touches.front()) return false;
    lastTouchPoint = stage::Director::getInstance()->convertToGL(touches.front()->getLocationInView());
    return true;
}

void SelectView::xtTouchesBegan(const stage::TouchSet& touches, stage::Event*) {
    if (!readTouch(touches)) return;
    if (busy != 0) {
        logTouchPoint();
        return;
    }
    // Each button is tested on its own: one touch on two overlapping buttons chooses twice.
    for (int k = 1; k <= 4; ++k) {
        if (hits(characterButtons[k], lastTouchPoint) && all_character != k) choose(k);
    }
    // The first match wins: next, then the hidden area, then back. The endless pulse is stopped so
    // that it does not run against the press effect, and the 0.4 s wait lets that effect show
    // before the scene changes.
    if (hits(nextButton, lastTouchPoint)) {
        busy = 1;
        nextButton->stopAllActions();
        ZavSound::playEffect("Fezzy_Button.m4a");
        ZavActionEffects::ZavEntryAction(nextButton, 0.2f, 0.1f, PressPulse);
        ZavTimer::ZavScheduleOnce(this, schedule_selector(SelectView::next_view), 0.4f);
    } else if (hits(continueArea, lastTouchPoint)) {
        // There is no visible picture to animate here, so the wait is 0.1 s instead of 0.4 s.
        busy = 1;
        ZavSound::playEffect("Fezzy_Button.m4a");
        ZavTimer::ZavScheduleOnce(this, schedule_selector(SelectView::next_view), 0.1f);
    } else if (hits(backButton, lastTouchPoint)) {
        busy = 1;
        backButton->stopAllActions();
        ZavSound::playEffect("Fezzy_Button.m4a");
        ZavActionEffects::ZavEntryAction(backButton, 0.2f, 0.1f, PressPulse);
        ZavTimer::ZavScheduleOnce(this, schedule_selector(SelectView::back_to_main), 0.4f);
    }
    logTouchPoint();
}

void SelectView::xtTouchesMoved(const stage::TouchSet& touches, stage::Event*) {
    if (!readTouch(touches)) return;
    logTouchPoint();
}

void SelectView::xtTouchesEnded(const stage::TouchSet& touches, stage::Event*) {
    readTouch(touches);
}

void SelectView::xtDoubleTapGesture(stage::Vec2) {
    logTouchPoint();
}

void SelectView::keyBackClicked() {
    if (stage::Scene* title = MainView::scene()) ZavNavigation::presentView(title);
}
