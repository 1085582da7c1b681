/*
 * Builds and runs the title scene: init() lays out the pictures, starts the logo's entry, sets the
 * repeating timers going and asks for the promotion offer. From then on timers and touches both
 * drive actions on the same nodes, with plain int flags deciding who may act: titleReady holds
 * back logo touches during the entry, jumpLocked spaces out the logo's hops and titleVoicePlaying
 * keeps its voice from overlapping. The idle timers only start animations, and a per-frame check
 * turns the play button's jump into a hop of the logo. Presses on play and gallery show a reaction
 * first and change the scene from a one-shot timer 0.4 s later.
 */
#include "game/scenes/title/MainView.h"

#include "game/app/Globals.h"
#include "game/app/ZavNavigation.h"
#include "game/scenes/gallery/GalleryView.h"
#include "game/scenes/title/SelectView.h"
#include "game/toolkit/ZavActionEffects.h"
#include "game/toolkit/ZavActionInstants.h"
#include "game/toolkit/ZavActionLists.h"
#include "game/toolkit/ZavActions.h"
#include "game/toolkit/ZavArray.h"
#include "game/toolkit/ZavDesign.h"
#include "game/toolkit/ZavEases.h"
#include "game/toolkit/ZavFrameAnimation.h"
#include "game/toolkit/ZavImage.h"
#include "game/toolkit/ZavSound.h"
#include "game/toolkit/ZavString.h"
#include "game/toolkit/ZavTimer.h"
#include "stage/base/Log.h"
#include "stage/base/Random.h"
#include "stage/core/Director.h"
#include "stage/core/PackArrival.h"
#include "stage/core/Scheduler.h"
#include "stage/nodes/Scene.h"
#include "stage/platform/Platform.h"

namespace {

// Above the hidden promotion labels (10) and below the offer's alert (100), so birds never cross
// in front of the alert.
constexpr int kBirdZ = 15;
constexpr float kLogoRestScale = 0.8f;  // design scaleX and scaleY of the logo after its entry
constexpr float kBirdFrameSeconds = 0.05f;
constexpr float kBirdFlightSeconds = 6.0f;
// The pointing hand's sleeve, below its cuff: seen on tall phones.
constexpr const char* kHandSleeve = "main_screen_hand_sleeve.png";
// A cut-short animation leaves the logo's size or the speaker's place off; they glide back this fast.
constexpr float kReturnSeconds = 0.2f;
constexpr float kReturnEaseRate = 2.0f;

// A float in [a, a + b) from one fresh draw of the process-wide source.
float drawFloat(float a, float b) {
    // The second argument is a width, not an upper bound: drawFloat(100, 700) reaches up to 800,
    // not 700.
    return stage::Random::instance().nextFloat(a, b);
}
uint32_t drawRandom() {
    return stage::Random::instance().next();
}

// A picture at a design point; an unloadable file leaves an empty stand-in (the toolkit logs it).
ZavImage* designImage(stage::Node* parent, const char* file, float x, float y) {
    return ZavImage::imageAdd(parent, file, zav::designX(x), zav::designY(y));
}

// A picture that failed to load counts as not hit. The touch handlers rely on this: toggleSound(),
// touchLogo() and pressGallery() use their node without a check of their own.
bool hits(const stage::Node* node, stage::Vec2 point) {
    return node && node->boundingBox().containsPoint(point);
}

}  // namespace

stage::Scene* MainView::scene() {
    return sceneWithLayer<MainView>("MainView: the title scene");
}

// The interest is dropped here as well as in onExit() because init() already registers this title
// with the request. A title destroyed without ever entering the stage would otherwise leave the
// request pointing at it.
MainView::~MainView() {
    dropPromotionInterest();
    if (gameName) gameName->release();
}

// Fails only when the base layer fails. A missing picture leaves its pointer null and the title
// still comes up, so code that uses these members from a timer has to check them first.
bool MainView::init() {
    if (!XTLayer::init()) return false;

    setKeypadEnabled(true);
    setTouchEnabled(true);

    winSize = stage::Director::getInstance()->getWinSize();
    designScaleX = winSize.width / zav::kDesignWidth;
    designScaleY = winSize.height / zav::kDesignHeight;
    titleVoicePlaying = 0;
    jumpLocked = 0;
    titleReady = 0;

    background = designImage(this, "mainscreen_main_bg.png", 384, 512);
    if (background) {
        background->applyScaleX(zav::designScaleX(1));
        background->applyScaleY(zav::designScaleY(1));
    }

    // Starts below the bottom edge at a fifth of its design size; title_entry() brings it up to y
    // 605 and scale 0.8.
    titleLogo = designImage(this, "mainscreen_fezzy-doctor.png", 384, -512);
    if (titleLogo) {
        titleLogo->applyScaleX(zav::designScaleX(0.2f));
        titleLogo->applyScaleY(zav::designScaleY(0.2f));
    }

    // States 1 and 3 both count as on and become 1 below, so after set-up the value is 0 or 1,
    // which toggleSound() builds on.
    if (all_sound != 0 && all_sound != 1 && all_sound != 3)
        stage::logWarning("MainView: unknown sound state %d taken as on", static_cast<int>(all_sound));
    if (all_sound == 0) {
        soundButton = designImage(this, "set_7.png", 90, 870);
    } else {
        soundButton = designImage(this, "set_6.png", 140, 870);
        all_sound = 1;
    }
    if (soundButton) {
        soundButton->applyScale(zav::designScale(1));
        // Remembered because the place depends on the state at set-up (x 90 when muted, 140 when
        // on), while a later toggle swaps only the picture and not the place.
        soundButtonHome_ = soundButton->fetchPosition();
    }

    playButton = designImage(this, "mainscreen_play.png", 360, 225);
    if (playButton) playButton->applyScale(zav::designScale(1));

    hand = designImage(this, "main_screen_hand.png", 384, -64);
    if (hand) {
        hand->applyScaleX(zav::designScaleX(1));
        hand->applyScaleY(zav::designScaleY(1));
        // Anchored at its bottom centre, so the sleeve, a child placed at the middle of the hand's
        // lower edge and anchored at its own top, hangs on from there and follows the hand's
        // jumps.
        hand->applyAnchorPoint(0.5f, 0.0f);
        // Below the cuff, the sleeve: on a tall screen it goes on down past the screen's bottom.
        if (ZavImage* sleeve = ZavImage::imageAdd(hand, kHandSleeve, hand->getContentSize().width / 2, 0)) {
            sleeve->applyAnchorPoint(0.5f, 1.0f);
        }
    }

    // Never shown: only its bounding box matters, as the height the play button must reach for
    // check_jump() to fire. Another picture, size or place here changes when the logo hops.
    jumpMarker = designImage(this, "set_6.png", 360, 470);
    if (jumpMarker) {
        jumpMarker->applyScaleX(zav::designScaleX(1));
        jumpMarker->applyScaleY(zav::designScaleY(1));
        jumpMarker->applyHidden(true);
    }

    // The kept drawings, across from the speaker.
    galleryButton = designImage(this, "gallery_button.png", 628, 870);
    if (galleryButton) galleryButton->applyScale(zav::designScale(0.8f));

    title_entry();

    // Each idle timer draws its interval and first delay once per build, in this order.
    const stage::SEL_SCHEDULE idle[] = {schedule_selector(MainView::button_action),
                                        schedule_selector(MainView::button2_action),
                                        schedule_selector(MainView::play_button_effect)};
    for (stage::SEL_SCHEDULE callback : idle) {
        // The interval falls between 5 and 10 s and the delay between 1 and 3 s, so the three idle
        // movements drift apart instead of running in step.
        const float interval = drawFloat(5, 5);
        const float delay = drawFloat(1, 2);
        ZavTimer::ZavSchedule(this, callback, interval, stage::Scheduler::kRepeatForever, delay);
    }
    ZavTimer::ZavSchedule(this, schedule_selector(MainView::check_jump));
    ZavTimer::ZavSchedule(this, schedule_selector(MainView::fly_bird), 7.0f, stage::Scheduler::kRepeatForever,
                          0.5f);

    all_character = 1;

    sendPromotionRequest();
    return true;
}

void MainView::title_entry() {
    // Scheduled before the logo check, so titleReady is set even without a logo. The 1.1 s
    // outlasts the 1 s entry below, which keeps a touch from stopping the logo halfway up.
    ZavTimer::ZavScheduleOnce(this, schedule_selector(MainView::title_start), 1.1f);
    if (!titleLogo) return;
    titleLogo->stopAllActions();
    ZavSound::playEffect("title.m4a");
    // The four quarter-second turns add up to zero (-30 + 30 + 30 - 30), so the logo ends upright
    // just as the scaling and the move, which run alongside, finish at 1 s.
    titleLogo->applyAction(ZavSequence::applySequence(
        ZavRotateBy::applyRotate(0.25f, -30), ZavRotateBy::applyRotate(0.25f, 30),
        ZavRotateBy::applyRotate(0.25f, 30), ZavRotateBy::applyRotate(0.25f, -30), nullptr));
    titleLogo->applyAction(
        ZavScaleTo::applyScale(1.0f, zav::designScaleX(kLogoRestScale), zav::designScaleY(kLogoRestScale)));
    titleLogo->applyAction(
        ZavEaseBackOut::applyAction(ZavMoveTo::applyMove(1.0f, zav::designX(384), zav::designY(605))));
    ZavSound::playEffect("1Title.m4a");
}

void MainView::title_start(float) {
    // Nothing but init() sets this back to 0, so the logo stays touchable for the rest of this
    // title's life.
    titleReady = 1;
}

void MainView::sound_done(float) {
    titleVoicePlaying = 0;
}

void MainView::check_on(float) {
    jumpLocked = 0;
}

// The boxes go on overlapping for many frames during one jump of the play button. The lock lets
// the first of them start the hop and turns the rest away until check_on() opens it after 1 s, by
// which time the 0.5 s hop and the 0.2 s resize are over. While locked, touchLogo() ignores
// touches too, so a tap cannot cut the hop short.
void MainView::check_jump(float) {
    if (jumpLocked != 0 || !playButton || !jumpMarker || !titleLogo) return;
    if (!playButton->boundingBox().intersectsRect(jumpMarker->boundingBox())) return;
    jumpLocked = 1;
    titleLogo->stopAllActions();
    // Stopping may cut a tap reaction (shrink, press pulse, squash) short; the logo grows or shrinks back to
    // its resting size as it hops instead of keeping whatever size that reaction had reached.
    titleLogo->applyAction(
        ZavEaseOut::applyEaseOut(ZavScaleTo::applyScale(kReturnSeconds, zav::designScaleX(kLogoRestScale),
                                                        zav::designScaleY(kLogoRestScale)),
                                 kReturnEaseRate));
    titleLogo->applyAction(
        ZavEaseBackInOut::applyAction(ZavJumpBy::applyJump(0.5f, 0, 0, zav::designY(20), 1)));
    ZavTimer::ZavScheduleOnce(this, schedule_selector(MainView::check_on), 1.0f);
}

void MainView::fly_bird(float) {
    static const char* const kPictures[3][3] = {
        {"Bird1_1.png", "Bird1_2.png", "Bird1_3.png"},
        {"Bird2_1.png", "Bird2_2.png", "Bird2_3.png"},
        {"Bird3_1.png", "Bird3_2.png", "Bird3_3.png"},
    };
    for (ZavImage*& slot : birds) {
        // One draw picks both the bird's pictures and its route: 0 crosses from left to right, 1
        // rises from the lower left corner towards x 100 to 800, and 2 rises from anywhere along
        // the bottom to anywhere along the top.
        const uint32_t k = drawRandom() % 3;
        stage::Vec2 start;
        stage::Vec2 end;
        if (k == 1) {
            start = zav::designPoint(static_cast<float>(drawRandom() % 100), -300);
            end = zav::designPoint(drawFloat(100, 700), 1300);
        } else if (k == 2) {
            start = zav::designPoint(static_cast<float>(drawRandom() % 800), -300);
            end = zav::designPoint(static_cast<float>(drawRandom() % 810), 1300);
        } else {
            start = zav::designPoint(-200, static_cast<float>(drawRandom() % 1024));
            // Divided by 768, not 1024: the horizontal birds may aim above the top edge.
            end = stage::Vec2{zav::designX(900),
                              winSize.height / 768.0f * static_cast<float>(drawRandom() % 1024)};
        }
        const float delay = static_cast<float>(drawRandom() % 8);

        const char* const* pictures = kPictures[k];
        ZavImage* bird = ZavImage::imageAdd(pictures[0]);
        // The slot keeps its former value here, either null or a bird of the last flock still in
        // flight; bird_done() empties it when that one lands, so it never points at a removed
        // bird.
        if (!bird) continue;
        bird->applyPosition(start.x, start.y);
        bird->applyScaleX(designScaleX);
        bird->applyScaleY(designScaleY);
        addChild(bird, kBirdZ);

        // The pictures run up and back down again, so the endless loop closes on the picture it
        // began with and the wings do not snap.
        ZavArray* frames = ZavArray::create();
        for (int index : {0, 1, 2, 1, 0})
            frames->setObject(ZavString::stringWithFormat("%s", pictures[index]));
        bird->applyAction(
            ZavRepeatForever::applyRepeatForever(ZavFrameAnimation::applyFrame(kBirdFrameSeconds, frames)));
        // A bird that has crossed the screen leaves it, so a title left open does not gather sprites.
        bird->applyAction(ZavSequence::applySequence(
            ZavDelayTime::applyDelayTime(delay), ZavMoveTo::applyMove(kBirdFlightSeconds, end.x, end.y),
            ZavCallFuncN::create(this, callfuncN_selector(MainView::bird_done)), nullptr));
        // Flocks overlap: a bird that waits 7 s and flies 6 s lands 13 s after its launch, while
        // the next flock takes over the slots after 7 s. The older bird then flies on without a
        // slot, held only by the scene.
        slot = bird;
    }
}

// Slots are emptied before the removal, since removing the bird may end its life. A bird whose
// slot a later flock has taken matches none and is simply removed.
void MainView::bird_done(stage::Node* bird) {
    for (ZavImage*& slot : birds) {
        if (slot == bird) slot = nullptr;
    }
    if (bird) bird->removeFromParent(true);
}

void MainView::button_action(float) {
    if (!soundButton) return;
    // The same 1.5 s as the delay in the sequence below, so the short extra squash comes as the
    // speaker starts to grow back. Shrinking, waiting and growing take 1.8 s, well within the
    // shortest interval of 5 s.
    ZavTimer::ZavScheduleOnce(this, schedule_selector(MainView::button_effect), 1.5f);
    soundButton->applyAction(
        ZavEaseElasticIn::applyEaseElasticIn(ZavScaleTo::applyScale(1.0f, zav::designScale(0.25f)), 1.0f));
    ZavActionEffects::ZavEntryAction(soundButton, 0.1f, 2.0f, Squash);
    soundButton->applyAction(ZavSequence::applySequence(
        ZavDelayTime::applyDelayTime(1.5f),
        ZavEaseElasticOut::applyEaseElasticOut(ZavScaleTo::applyScale(0.3f, zav::designScale(0.5f)), 0.3f),
        nullptr));
}

void MainView::button_effect(float) {
    if (soundButton) ZavActionEffects::ZavEntryAction(soundButton, 0.1f, 0.1f, Squash);
}

// Runs on its own timer and may coincide with button_action(): this one moves the speaker while
// that one scales it, so the two can play together.
void MainView::button2_action(float) {
    if (!soundButton) return;
    soundButton->applyAction(
        ZavEaseBackInOut::applyAction(ZavJumpBy::applyJump(1.0f, 0, 0, zav::designY(10), 1)));
}

// The play button's jump is what sets off the logo: it lifts the button from design y 225 by about
// 100 towards the marker at 470, and check_jump() reacts once their boxes meet.
void MainView::play_button_effect(float) {
    if (playButton)
        playButton->applyAction(
            ZavEaseBackInOut::applyAction(ZavJumpBy::applyJump(1.5f, 0, 0, zav::designY(100), 1)));
    if (hand)
        hand->applyAction(
            ZavEaseBackInOut::applyAction(ZavJumpBy::applyJump(1.0f, 0, 0, zav::designY(20), 1)));
}

void MainView::play_game(float) {
    // The selection and everything after it need the whole pack; where it comes in parts (a browser), play
    // waits for the rest, and the host shows how far it has come.
    if (stage::PackArrival::arriving()) {
        stage::PackArrival::wait();
        // Schedules itself again every 0.1 s until the pack is complete, so a single press is
        // enough however long the wait.
        ZavTimer::ZavScheduleOnce(this, schedule_selector(MainView::play_game), 0.1f);
        return;
    }
    stage::Scene* next = SelectView::scene();
    if (!next) {
        // Nothing is rescheduled after a failure; another press of play tries again.
        stage::logError("MainView: the selection scene could not be built; the title stays");
        return;
    }
    ZavNavigation::presentView(next);
}

void MainView::logTouchPoint() const {
    stage::logInfo("%f", static_cast<double>(lastTouchPoint.x));
    stage::logInfo("%f", static_cast<double>(lastTouchPoint.y));
}

// Only the first touch of a set counts. With none, lastTouchPoint keeps its earlier value and the
// caller is told not to act on it.
bool MainView::readTouch(const stage::TouchSet& touches) {
    if (touches.empty() || !touches.front()) return false;
    lastTouchPoint = stage::Director::getInstance()->convertToGL(touches.front()->getLocationInView());
    return true;
}

// Call only with a loaded speaker, as xtTouchesBegan() does after a hit. Actions stop before the
// offset is taken, so the position no longer changes: a speaker caught 6 above its place gives an
// offset of -6 in y.
void MainView::toggleSound() {
    soundButton->stopAllActions();
    // An idle jump cut short would leave the speaker off its place for good: it glides back. A move by
    // the distance, so an idle jump that starts meanwhile adds its hop and the speaker still lands home.
    const stage::Vec2 offHome = soundButtonHome_ - soundButton->fetchPosition();
    if (offHome.x != 0 || offHome.y != 0)
        soundButton->applyAction(ZavEaseOut::applyEaseOut(
            ZavMoveBy::applyMove(kReturnSeconds, offHome.x, offHome.y), kReturnEaseRate));
    ZavActionEffects::ZavEntryAction(soundButton, 0.2f, 0.1f, Squash);
    soundButton->applyScale(0.3f);
    if (all_sound != 0) {
        ZavSound::playEffect("Fezzy_Button.m4a");
        soundButton->imageChange("set_7.png");
        ZavSound::applyEffectsVolume(0);
        ZavSound::applyMusicVolume(0);
        all_sound = 0;
    } else {
        soundButton->imageChange("set_6.png");
        // Sound returns at fixed levels, not at those from before the mute. The volumes go up
        // before the click is played, which would otherwise start at volume 0.
        ZavSound::applyEffectsVolume(1.0f);
        ZavSound::applyMusicVolume(0.3f);
        ZavSound::playEffect("Fezzy_Button.m4a");
        all_sound = 1;
    }
}

void MainView::touchLogo() {
    if (jumpLocked != 0) return;
    // The voice plays at most once per 1.3 s, until sound_done() clears the flag, whereas the
    // click and the bounce answer each accepted touch.
    if (titleVoicePlaying == 0) {
        titleVoicePlaying = 1;
        ZavSound::playEffect("title.m4a");
        ZavTimer::ZavScheduleOnce(this, schedule_selector(MainView::sound_done), 1.3f);
    }
    ZavSound::playEffect("Fezzy_Button.m4a");
    titleLogo->stopAllActions();
    titleLogo->applyAction(
        ZavEaseElasticIn::applyEaseElasticIn(ZavScaleTo::applyScale(1.0f, zav::designScale(0.25f)), 1.0f));
    ZavActionEffects::ZavEntryAction(titleLogo, 0.1f, 2.0f, PressPulse);
    ZavActionEffects::ZavEntryAction(titleLogo, 0.1f, 2.0f, Squash);
    titleLogo->applyAction(ZavSequence::applySequence(
        ZavDelayTime::applyDelayTime(1.5f),
        ZavEaseElasticOut::applyEaseElasticOut(ZavScaleTo::applyScale(0.3f, zav::designScale(0.5f)), 0.3f),
        nullptr));
}

// Reached by touch and by key, both of which have made sure that playButton exists. The 0.4 s
// leaves time for the squash to be seen before the scene changes.
void MainView::pressPlay() {
    ZavSound::playEffect("Fezzy_Button.m4a");
    playButton->stopAllActions();
    ZavActionEffects::ZavEntryAction(playButton, 0.2f, 0.1f, Squash);
    playButton->applyScale(0.3f);
    // Pressing again while this is pending keeps the first time: the change happens once.
    ZavTimer::ZavScheduleOnce(this, schedule_selector(MainView::play_game), 0.4f);
}

// Works like pressPlay(), with the gallery as its goal; the hit test in xtTouchesBegan()
// guarantees the button.
void MainView::pressGallery() {
    ZavSound::playEffect("Fezzy_Button.m4a");
    galleryButton->stopAllActions();
    ZavActionEffects::ZavEntryAction(galleryButton, 0.2f, 0.1f, Squash);
    galleryButton->applyScale(0.3f);
    ZavTimer::ZavScheduleOnce(this, schedule_selector(MainView::open_gallery), 0.4f);
}

void MainView::open_gallery(float) {
    ZavNavigation::presentView(GalleryView::scene());
}

// Buttons act on touch down, and the first match wins, so overlapping pictures answer in this
// order. During the entry the logo is passed over and the touch can still reach the play button
// behind it. The point is logged whether or not something was hit.
void MainView::xtTouchesBegan(const stage::TouchSet& touches, stage::Event*) {
    if (!readTouch(touches)) return;
    if (hits(soundButton, lastTouchPoint)) {
        toggleSound();
    } else if (hits(galleryButton, lastTouchPoint)) {
        pressGallery();
    } else if (titleReady == 1 && hits(titleLogo, lastTouchPoint)) {
        touchLogo();
    } else if (hits(playButton, lastTouchPoint)) {
        pressPlay();
    }
    logTouchPoint();
}

void MainView::xtTouchesMoved(const stage::TouchSet& touches, stage::Event*) {
    if (!readTouch(touches)) return;
    logTouchPoint();
}

// Only records the point; lifting the finger triggers nothing.
void MainView::xtTouchesEnded(const stage::TouchSet& touches, stage::Event*) {
    readTouch(touches);
}

// The gesture's own position is ignored: what gets logged is the point of the last touch read.
void MainView::xtDoubleTapGesture(stage::Vec2) {
    logTouchPoint();
}

void MainView::keySelectClicked() {
    // openAlert() switches touches off while the offer is up, so this check also keeps the key
    // from starting play behind the alert.
    if (isTouchEnabled() && playButton) pressPlay();
}

void MainView::keyBackClicked() {
    stage::logInfo("Open Web View......");
    // Whatever the activity does with the call is its own business; its result is not used.
    stage::Platform::instance().callStaticMethod("com/drevmark/vorplent/Vorplent", "getInstance",
                                                 "()Lcom/drevmark/vorplent/Vorplent;");
    stage::logInfo("Back Key Click");
}
