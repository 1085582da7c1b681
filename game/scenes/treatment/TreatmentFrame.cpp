/*
 * Runs the common part of a treatment scene: the tool box, the corner menu, the indicator arrows,
 * the stars and the way out. A touch is offered to the menu first; then, with toolState at 0, it
 * may take a tool from the box, and in other states it goes to the scene's tool hooks. toolState
 * ties the steps together: k + 1 while tool k is in hand, 10 while it flies home, and further
 * values that a scene defines. table_ supplies what differs between scenes. buildFrame has to run
 * before the tool_entry timer set by buildMenu fires, and leaving_ shuts out touches once a scene
 * change has begun.
 */
#include "game/scenes/treatment/TreatmentFrame.h"

#include <cstdio>
#include <string>

#include "game/app/Globals.h"
#include "game/app/ZavNavigation.h"
#include "game/app/ZavTransition.h"
#include "game/scenes/title/MainView.h"
#include "game/toolkit/ZavActionEffects.h"
#include "game/toolkit/ZavActionLists.h"
#include "game/toolkit/ZavActions.h"
#include "game/toolkit/ZavDesign.h"
#include "game/toolkit/ZavEases.h"
#include "game/toolkit/ZavImage.h"
#include "game/toolkit/ZavLayer.h"
#include "game/toolkit/ZavSound.h"
#include "game/toolkit/ZavTimer.h"
#include "stage/base/Log.h"
#include "stage/nodes/ParticleSystem.h"
#include "stage/nodes/Scene.h"

#include "game/scenes/title/SelectView.h"

using stage::Vec2;
using zav::designPoint;
using zav::designScale;

namespace {

// The menu toggle is locked for this long. A table move that lasts longer could still be running
// when the next tap reverses it.
constexpr float kMenuMoveTime = 0.6f;
constexpr float kIconX = 160;
// The icons wait at the height of the folded box and drop from there to their kIconY places.
constexpr float kIconStartY = 840;
constexpr float kIconY[kToolCount] = {770, 650, 530, 410, 290, 170};
// Lower icons have further to fall and get more time.
constexpr float kIconFall[kToolCount] = {0.4f, 0.7f, 1.0f, 1.3f, 1.6f, 1.8f};
constexpr float kStarY[kToolCount] = {740, 620, 504, 380, 260, 140};
constexpr const char* kButton = "Fezzy_Button.m4a";

}  // namespace

TreatmentFrame::TreatmentFrame(const MonsterSceneConfig& config, const TreatmentTable& table)
    : MonsterScene(config), table_(table) {
    // The count bounds loops over arrays of kToolCount entries. A bad value becomes the full
    // kToolCount, even when it was too small: 0 is not raised to 1. The correction stays in this
    // scene's own copy of the table.
    if (table_.toolCount < 1 || table_.toolCount > kToolCount) {
        stage::logError("TREATMENT: %d tools do not fit the box; using %d", table_.toolCount, kToolCount);
        table_.toolCount = kToolCount;
    }
}

Vec2 TreatmentFrame::starBurstPoint() const {
    return designPoint(table_.burstAt.x, table_.burstAt.y);
}

bool TreatmentFrame::toolUnfinished(int k) const {
    // A star's visibility is the record of a finished tool. A tool without a star counts as
    // finished.
    return star[k] && !star[k]->isVisible();
}

stage::Scene* TreatmentFrame::sceneFor(MenuRole role) {
    // A role without a scene here yields null, which navigate reports without leaving.
    switch (role) {
        case MenuRole::Home:
            return MainView::scene();
        case MenuRole::Selection:
            return SelectView::scene();
        default:
            return nullptr;
    }
}

stage::Rect TreatmentFrame::sceneBox(const stage::Node* node) const {
    // Some monsters lack some pictures. A missing one gives an empty box, so callers need no test
    // of their own.
    if (!node) return stage::Rect{};
    stage::Rect box = node->boundingBox();
    const stage::Node* parent = node->getParent();
    if (!parent || parent == this) return box;
    // All four corners are converted because a turned parent can make any of them the outermost.
    // The result is the upright box around them.
    const Vec2 corners[4] = {{box.origin.x, box.origin.y},
                             {box.origin.x + box.size.width, box.origin.y},
                             {box.origin.x, box.origin.y + box.size.height},
                             {box.origin.x + box.size.width, box.origin.y + box.size.height}};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 p = convertToNodeSpace(parent->convertToWorldSpace(corners[i]));
        // The first corner seeds the limits. Starting from the zeros above would stretch the box
        // to the scene's origin.
        if (i == 0 || p.x < minX) minX = p.x;
        if (i == 0 || p.y < minY) minY = p.y;
        if (i == 0 || p.x > maxX) maxX = p.x;
        if (i == 0 || p.y > maxY) maxY = p.y;
    }
    return stage::Rect{minX, minY, maxX - minX, maxY - minY};
}

Vec2 TreatmentFrame::scenePoint(const stage::Node* node) const {
    // A missing node yields the origin, which cannot be told apart from a real position there.
    if (!node) return Vec2{};
    const stage::Node* parent = node->getParent();
    if (!parent || parent == this) return node->getPosition();
    return convertToNodeSpace(parent->convertToWorldSpace(node->getPosition()));
}

void TreatmentFrame::stretch(stage::Node* node) {
    node->setScaleX(zav::designScaleX(1));
    node->setScaleY(zav::designScaleY(1));
}

ZavImage* TreatmentFrame::picture(stage::Node* parent, const char* file, float x, float y, int z) {
    ZavImage* image = ZavImage::imageAdd(file);
    image->setPosition(designPoint(x, y));
    parent->addChild(image, z);
    return image;
}

ZavImage* TreatmentFrame::stretched(stage::Node* parent, const char* file, float x, float y, int z) {
    ZavImage* image = picture(parent, file, x, y, z);
    stretch(image);
    return image;
}

void TreatmentFrame::park(stage::Node* node) {
    // Off to the left of the screen. The node stays alive and keeps its visibility, so taking the
    // tool again only has to move it.
    if (node) node->setPosition(designPoint(-1000, 885));
}

// --- Building -------------------------------------------------------------------------------------------

void TreatmentFrame::buildStars() {
    // Stars are made for the full kToolCount, whatever tools() says. They start hidden, which
    // means unfinished.
    for (int k = 0; k < kToolCount; ++k) {
        star[k] = ZavImage::imageAdd(boxLayer, "Gold-star.png", zav::designX(266), zav::designY(kStarY[k]));
        star[k]->applyScale(designScale(0.5f));
        star[k]->applyHidden(true);
    }
}

// The order of adding is the drawing order here. The stars go in before the box picture or after
// the icons, as the table asks, and the box top and closed box come last to cover what waits
// behind them.
void TreatmentFrame::buildFrame() {
    boxLayer = ZavLayer::layerAdd(this);
    boxLayer->applyAnchorPoint(0, 1);
    if (table_.starsUnderBox) buildStars();
    boxPicture =
        ZavImage::imageAdd(boxLayer, "phase1_toolbox_Open.png", zav::designX(153), zav::designY(840));
    boxPicture->applyScaleX(zav::designScaleX(1));
    boxPicture->applyScaleY(zav::designScaleY(1));
    thread = ZavImage::imageAdd(boxLayer, "phase1_toolbox_thread.png", zav::designX(73), zav::designY(873));
    // Anchored at its upper end and scaled flat, the thread unrolls downwards when tool_entry
    // stretches it.
    thread->applyAnchorPoint(0, 1);
    thread->applyScaleX(zav::designScaleX(1));
    thread->applyScaleY(0);
    for (int k = 0; k < tools(); ++k) {
        icons[k] =
            ZavImage::imageAdd(boxLayer, table_.boxIcons[k], zav::designX(kIconX), zav::designY(kIconStartY));
        icons[k]->applyScale(designScale(1));
        icons[k]->applyHidden(true);
    }
    if (!table_.starsUnderBox) buildStars();
    boxOpenTop = ZavImage::imageAdd(this, "phase1_toolbox_Open1.png", zav::designX(170), zav::designY(875));
    boxClosed = ZavImage::imageAdd(this, "phase1_toolbox_Close.png", zav::designX(170), zav::designY(860));
    for (ZavImage* p : {boxOpenTop, boxClosed}) {
        p->applyScaleX(zav::designScaleX(1));
        p->applyScaleY(zav::designScaleY(1));
    }
    // Arrows are made for the full array because indicating_fun walks all of it without a null
    // test. Return pictures exist only where the table names one, and flyBack needs one for each
    // tool it sends home.
    for (int k = 0; k < kToolCount; ++k) {
        if (k < tools() && table_.returnPictures[k]) {
            returnSprite[k] = ZavImage::imageAdd(table_.returnPictures[k]);
            returnSprite[k]->setPosition(designPoint(table_.returnStart.x, table_.returnStart.y));
            returnSprite[k]->applyScale(designScale(1));
            returnSprite[k]->applyHidden(true);
            addChild(returnSprite[k], 6);
        }
        const Vec2 at = table_.indicators[character - 1][k];
        indicatorArrow[k] = ZavImage::imageAdd("playarea_arrow_3.png");
        indicatorArrow[k]->setPosition(designPoint(at.x, at.y));
        indicatorArrow[k]->applyRotation(90);
        indicatorArrow[k]->applyScale(0);
        addChild(indicatorArrow[k], 3);  // under the dark overlay of a close-up view
        // Parks only drag pictures that already exist, so a scene has to create them before this
        // call.
        if (dragSprite[k]) park(dragSprite[k]);
    }
}

void TreatmentFrame::buildMenu() {
    menuToggle = ZavImage::imageAdd("set_0.png");
    menuToggle->setPosition(designPoint(630, 70));
    menuToggle->applyScale(designScale(1));
    // One round more than there are slots: the item at index kMenuSlots is the sound switch.
    for (int i = 0; i <= kMenuSlots; ++i) {
        const char* picture = nullptr;
        char name[16];
        if (i < kMenuSlots) {
            std::snprintf(name, sizeof name, "set_%d.png", i + 1);
            picture = name;
        } else if (all_sound == 1 || all_sound == 3) {
            picture = "set_6.png";
        } else if (all_sound == 0) {
            picture = "set_7.png";
        } else {
            stage::logWarning("TREATMENT: unknown sound state %d; no sound item", all_sound);
            // An unknown sound state leaves this place in the array without a picture, so runMove
            // and touchMenu test for null.
            continue;
        }
        menuItems[i] = ZavImage::imageAdd(picture);
        // Items start folded at the toggle's own position.
        menuItems[i]->setPosition(designPoint(630, 70));
        menuItems[i]->applyScale(designScale(0.4f));
        addChild(menuItems[i], 10);
        if (i < kMenuSlots) {
            const MenuSlot& slot = table_.slots[i];
            // An invisible slot still gets an item, which keeps item and slot numbers equal.
            if (slot.role == MenuRole::Invisible) menuItems[i]->applyAlpha(0);
            if (slot.staysOut) {
                menuItems[i]->setPosition(designPoint(slot.outPoint.x, slot.outPoint.y));
                menuItems[i]->applyScale(designScale(slot.outScale));
            }
        }
    }
    // The toggle is added last so it draws over the folded items it shares a corner with.
    addChild(menuToggle, 10);
    // The box stays closed for the first second; tool_entry then opens it.
    ZavTimer::ZavScheduleOnce(this, schedule_selector(TreatmentFrame::tool_entry), 1.0f);
}

// --- Menu -------------------------------------------------------------------------------------------

void TreatmentFrame::runMove(ZavImage* item, const MenuMove& move, bool opening) {
    // Move, scale and turn run side by side on the item. Opening overshoots at the end of the
    // path, closing draws back at its start, and a turnDuration of 0 leaves the rotation alone.
    if (!item) return;
    stage::ActionInterval* to =
        ZavMoveTo::applyMove(move.duration, zav::designX(move.to.x), zav::designY(move.to.y));
    item->applyAction(opening ? ZavEaseBackOut::applyAction(to) : ZavEaseBackIn::applyAction(to));
    item->applyAction(ZavScaleTo::applyScale(move.duration, designScale(move.scale)));
    if (move.turnDuration > 0) item->applyAction(ZavRotateTo::applyRotate(move.turnDuration, move.turn));
}

void TreatmentFrame::set_in() {
    for (int i = 0; i < kMenuSlots; ++i) {
        if (table_.slots[i].role != MenuRole::Invisible) runMove(menuItems[i], table_.slots[i].open, true);
    }
    runMove(menuItems[kMenuSlots], table_.soundOpen, true);
}

void TreatmentFrame::set_out() {
    for (int i = 0; i < kMenuSlots; ++i) {
        if (table_.slots[i].role != MenuRole::Invisible) runMove(menuItems[i], table_.slots[i].close, false);
    }
    runMove(menuItems[kMenuSlots], table_.soundClose, false);
}

void TreatmentFrame::set_menu(float) {
    // Ends the lock that toggleMenu sets. A tap on a folded menu (0) stores 2, which becomes 1
    // here; a tap on an open one stores -2, which becomes 0.
    menuState = menuState > 0 ? 1 : 0;
}

void TreatmentFrame::toggleMenu() {
    if (menuState != 0 && menuState != 1) return;  // still moving: the tap is ignored
    // A pulse left from the previous tap is dropped before a new one starts.
    menuToggle->stopAllActions();
    const bool opening = menuState == 0;
    menuState = opening ? 2 : -2;
    if (opening) {
        set_in();
    } else {
        set_out();
    }
    ZavTimer::ZavScheduleOnce(this, schedule_selector(TreatmentFrame::set_menu), kMenuMoveTime);
    ZavActionEffects::ZavEntryAction(menuToggle, 0.2f, 0.1f, PressPulse);
    ZavSound::playEffect(kButton);
}

bool TreatmentFrame::slotUsable(int slot) const {
    const MenuSlot& s = table_.slots[slot];
    // Being drawn is not enough: a folded slot works only if it stays out, and while the menu is
    // moving the others do not react yet.
    if (s.role == MenuRole::Invisible) return false;
    return menuState == 1 || s.staysOut;
}

void TreatmentFrame::navigate(int slot) {
    ZavImage* item = menuItems[slot];
    item->stopAllActions();
    // Silence this scene before the target is built: the target starts its own sounds while it builds
    // (the title's voices, the selection's opening), and they must outlive the change.
    stopToolSounds();
    ZavSound::stopAllEffects();
    // Must follow stopAllEffects, which would cut the click off.
    ZavSound::playEffect(kButton);
    stopAllActions();
    ZavActionEffects::ZavEntryAction(item, 0.2f, 0.2f, Squash);
    item->applyScale(0.1f);
    stage::Scene* next = sceneFor(table_.slots[slot].role);
    // Nothing has been marked as leaving yet, so after a slot without a target the scene goes on
    // taking touches.
    if (!next) {
        stage::logWarning("TREATMENT: menu slot %d leads nowhere", slot);
        return;
    }
    leaving_ = true;
    ZavNavigation::presentView(next, TilesFadeToBottomLeft, 0.5f);
}

void TreatmentFrame::toggleSound() {
    ZavImage* item = menuItems[kMenuSlots];
    item->stopAllActions();
    // The click starts before a mute lowers the volume, so it is still heard (the audio layer spares the
    // one-shots of the frame that lowered it).
    ZavSound::playEffect(kButton);
    if (all_sound == 1 || all_sound == 3) {
        item->imageChange("set_7.png");
        ZavSound::applyEffectsVolume(0);
        ZavSound::applyMusicVolume(0);
        // States 1 and 3 both count as sound on, but switching off and on again always ends in 1.
        // The music returns at 0.3, below the effects.
        all_sound = 0;
    } else if (all_sound == 0) {
        item->imageChange("set_6.png");
        ZavSound::applyEffectsVolume(1.0f);
        ZavSound::applyMusicVolume(0.3f);
        all_sound = 1;
    }
    ZavActionEffects::ZavEntryAction(item, 0.2f, 0.2f, Squash);
    item->applyScale(0.1f);
}

bool TreatmentFrame::touchMenu(Vec2 p) {
    // Tested first because the folded items lie under the toggle and would otherwise take its
    // taps.
    if (menuToggle && menuToggle->boundingBox().containsPoint(p)) {
        toggleMenu();
        return true;
    }
    for (int i = 0; i < kMenuSlots; ++i) {
        if (!menuItems[i] || table_.slots[i].role == MenuRole::Invisible) continue;
        if (!menuItems[i]->boundingBox().containsPoint(p)) continue;
        // A visible item that is not usable yet still swallows the touch: true is returned without
        // any action.
        if (slotUsable(i)) navigate(i);
        return true;
    }
    ZavImage* sound = menuItems[kMenuSlots];
    if (sound && sound->boundingBox().containsPoint(p)) {
        if (menuState == 1) toggleSound();
        return true;
    }
    return false;
}

// --- Tool box ----------------------------------------------------------------------------------------

void TreatmentFrame::tool_entry(float) {
    ZavSound::playEffect("Box _Open.m4a");
    // The icons were hidden behind the closed box and are shown in the same step that removes it.
    boxClosed->applyHidden(true);
    for (int k = 0; k < tools(); ++k) icons[k]->applyHidden(false);
    thread->applyAction(ZavEaseElasticOut::applyEaseElasticOut(
        ZavScaleTo::applyScale(2, zav::designScaleX(1), zav::designScaleY(0.8f)), 1));
    boxPicture->applyAction(ZavEaseElasticOut::applyEaseElasticOut(
        ZavMoveTo::applyMove(2, zav::designX(173), zav::designY(80)), 1));
    for (int k = 0; k < tools(); ++k) {
        // The last place in the box takes its fall time from the table, the others from kIconFall.
        icons[k]->applyAction(ZavEaseElasticOut::applyEaseElasticOut(
            ZavMoveTo::applyMove(k == kToolCount - 1 ? table_.lastIconFall : kIconFall[k],
                                 zav::designX(kIconX), zav::designY(kIconY[k])),
            1));
    }
}

// Expects toolState 0 and an icon that may be picked. The hook toolTaken comes last, when the drag
// picture is already under the finger.
void TreatmentFrame::takeTool(int k) {
    if (normalAllowed == 1 && table_.lipsFrames[k] > 0) {
        showFrame(lips, lipsName, table_.lipsFrames[k]);
        above_expression1();
    }
    toolState = k + 1;
    // Asked once and kept, so the voice and the indicator follow the same answer.
    const bool unfinished = toolUnfinished(k);
    // A finished tool is taken silently unless the table wants the voice on every take.
    const bool voiced = unfinished || table_.voiceEveryTake;
    auto voiceLine = [&] {
        const char* voice = table_.voiceLines[k];
        const bool says = voice && *voice;
        // A take with no line of its own leaves the scene's line (toolVoice) sounding, unless every take
        // starts the voice afresh.
        if (!says && !table_.voiceEveryTake) return;
        // The previous line is cut before the new one starts, so two never overlap. With
        // voiceEveryTake and no line for this tool, the old one is only stopped.
        ZavSound::stopEffect(voiceId);
        if (says) voiceId = speak(voice);
    };
    if (voiced && table_.voiceBeforeClick) voiceLine();
    toolVoice(k);
    ZavSound::playEffect("Tool Selection.m4a");
    icons[k]->stopAllActions();
    icons[k]->imageChange(table_.takenIcon);
    ZavActionEffects::ZavEntryAction(icons[k], 0.2f, 0.1f, Squash);
    icons[k]->applyScale(0);
    // The drag picture jumps to the finger at once, before the first move event.
    if (dragSprite[k]) dragSprite[k]->setPosition(touchPoint);
    if (voiced && !table_.voiceBeforeClick) voiceLine();
    // The arrow points at the target only while there is work left. The timer folds it after the
    // table's hold time, and hideIndicator may do so earlier.
    if (unfinished) {
        indicatorArrow[k]->applyAction(
            ZavEaseElasticOut::applyEaseElasticOut(ZavScaleTo::applyScale(0.6f, designScale(0.8f)), 0.6f));
        ZavTimer::ZavScheduleOnce(this, schedule_selector(TreatmentFrame::indicating_fun),
                                  table_.indicatorHold[k]);
    }
    toolTaken(k);
}

void TreatmentFrame::indicating_fun(float) {
    // The timer carries no tool number, so all the arrows shrink. Those already at scale 0 stay
    // there.
    for (ZavImage* arrow : indicatorArrow) {
        arrow->applyAction(ZavEaseElasticIn::applyEaseElasticIn(ZavScaleTo::applyScale(0.6f, 0), 0.6f));
    }
}

void TreatmentFrame::hideIndicator(int k) {
    // The growing action has to stop first, or its next step would overwrite the 0.
    indicatorArrow[k]->stopAllActions();
    indicatorArrow[k]->applyScale(0);
}

void TreatmentFrame::button_start() {
    // Only a plain in-hand state can be sent back: state 4 sends tool 3. Parked states such as 50
    // or 300, and a flight under way, end in the warning.
    if (toolState < 1 || toolState > tools()) {
        stage::logWarning("TREATMENT: no tool in hand to send back (state %d)", toolState);
        return;
    }
    flyBack(toolState - 1, touchPoint);
}

void TreatmentFrame::flyBack(int k, Vec2 from) {
    if (k < 0 || k >= tools()) {
        stage::logWarning("TREATMENT: no tool %d to send back", k);
        return;
    }
    currentTool = k;
    // A state other than 0 keeps the box from giving out another tool during the flight.
    // button_complete relies on this, as it reads currentTool when the timer fires.
    toolState = 10;
    park(dragSprite[currentTool]);
    ZavImage* flying = returnSprite[currentTool];
    // The drag picture is swapped for a separate return picture, which starts where the tool was
    // let go.
    flying->setPosition(from);
    flying->applyHidden(false);
    // Near the left edge, where the box hangs, the way is short and the flight is quicker. The
    // finger decides this, not the from argument.
    const float flight = touchPoint.x >= 200 ? 0.3f : 0.1f;
    // The icon lives in boxLayer and the flying picture in the scene, so the target needs
    // converting.
    const Vec2 home = scenePoint(icons[currentTool]);
    flying->applyAction(ZavMoveTo::applyMove(flight, home.x, home.y));
    ZavTimer::ZavScheduleOnce(this, schedule_selector(TreatmentFrame::button_complete), flight);
}

void TreatmentFrame::button_complete(float) {
    // The jump has no sideways or upward gain, so the box lands where it was and repeated hops do
    // not shift it.
    boxLayer->applyAction(
        ZavEaseBackInOut::applyAction(ZavJumpBy::applyJump(table_.boxHop, 0, 0, zav::designY(10), 1)));
    returnSprite[currentTool]->applyHidden(true);
    toolState = 0;
    ZavImage* icon = icons[currentTool];
    icon->stopAllActions();
    ZavActionEffects::ZavEntryAction(icon, 0.1f, 0.1f, Squash);
    icon->applyScale(0);
    icon->imageChange(table_.boxIcons[currentTool]);
}

// For a tool that ends its job without a flight home, so button_complete never refills its icon.
void TreatmentFrame::restoreIcon(int k, float duration) {
    icons[k]->imageChange(table_.boxIcons[k]);
    ZavActionEffects::ZavEntryAction(icons[k], duration, 0.1f, PressPulse);
}

// --- Stars and celebrations ------------------------------------------------------------------------------

void TreatmentFrame::completion_particle(float) {
    // Counts finished tools. The sixth one, with 5 before it, sets off the scene's special ending,
    // and the table then chooses where counting resumes: a value of 5 would make the next
    // completion special again.
    const int before = completedCount++;
    if (before == 5) {
        completedCount = table_.countAfterSixth;
        if (table_.sixth == SixthCompletion::PulseNext) {
            // A menu without a Next slot gives null and simply does not pulse.
            if (ZavImage* next = slotItem(MenuRole::Next)) {
                next->applyAction(ZavRepeatForever::applyRepeatForever(
                    ZavSequence::applySequence(ZavScaleTo::applyScale(0.5f, designScale(0.9f)),
                                               ZavScaleTo::applyScale(0.5f, designScale(1)), nullptr)));
            }
        } else {
            sixthCelebration();
        }
    }
    ZavSound::playEffect("Shoe Change.m4a");
    // Each completion replaces the pointer with a new burst, possibly null. Callers therefore test
    // it and move it only after this call.
    starBurst = stage::ParticleSystem::create("Glodstar.plist");
    if (starBurst) {
        starBurst->setPosition(starBurstPoint());
        starBurst->setScaleX(zav::designScaleX(1));
        starBurst->setScaleY(zav::designScaleY(1));
        addChild(starBurst, 5);
    }
}

void TreatmentFrame::star_particle() {
    ZavSound::playEffect("Shoe Change.m4a");
    // No position is set here; the caller places the sparkle.
    sparkle = stage::ParticleSystem::create("dressup_particle2.plist");
    if (sparkle) {
        sparkle->setScaleX(zav::designScaleX(1));
        sparkle->setScaleY(zav::designScaleY(1));
        addChild(sparkle, 5);
    }
}

// Does not ask whether the star is already shown, and each call raises completedCount. A caller
// that could come here twice for one tool has to check first.
void TreatmentFrame::awardStar(int k) {
    star[k]->applyHidden(false);
    completion_particle();
    if (starBurst) starBurst->setPosition(scenePoint(icons[k]));
}

void TreatmentFrame::golden_star_give(float) {
    // A repeated award is dropped here, but the happy face below still follows.
    if (starToGive >= 0 && starToGive < tools() && !star[starToGive]->isVisible()) awardStar(starToGive);
    if (normalAllowed == 1) happyExpression();
}

void TreatmentFrame::giveStarLater(int k, float delay) {
    ZavTimer::ZavScheduleOnce(
        this, "star " + std::to_string(k),
        [this, k] {
            // Set when the delay is over, not when the award is ordered. Otherwise a second order
            // would change the tool of the first.
            starToGive = k;
            golden_star_give();
        },
        delay);
}

void TreatmentFrame::set_gold(float) {
    // Uses currentTool as it stands when the timer fires, not as it was when the timer was set.
    star[currentTool]->applyHidden(false);
    completion_particle();
    if (normalAllowed == 1) happyExpression();
    if (starBurst) starBurst->setPosition(scenePoint(icons[currentTool]));
}

ZavImage* TreatmentFrame::slotItem(MenuRole role) const {
    for (int i = 0; i < kMenuSlots; ++i) {
        // The first slot with the role wins.
        if (table_.slots[i].role == role) return menuItems[i];
    }
    return nullptr;
}

// --- Touches -----------------------------------------------------------------------------------------------

void TreatmentFrame::xtTouchesBegan(Vec2 position) {
    if (leaving_) return;
    // Stored before anything else, since the menu, the picking and the tool hooks all read it.
    touchPoint = position;
    // While a drag has hidden the menu, its items still have their boxes, so they are not tested.
    if (dragHidesMenu == 0) touchMenu(touchPoint);
    if (leaving_) return;  // a menu item started a scene change
    cancelIdleOnTouch();
    if (toolState == 0) {
        for (int k = 0; k < tools(); ++k) {
            if (icons[k] && toolPickable(k) && sceneBox(icons[k]).containsPoint(touchPoint)) {
                // A scene can deal with the pick itself by returning true from pickTool. The
                // search ends at the first icon hit either way.
                if (!pickTool(k)) takeTool(k);
                break;
            }
        }
    } else {
        toolBegan();
    }
}

void TreatmentFrame::xtTouchesMoved(Vec2 position) {
    if (leaving_) return;
    touchPoint = position;
    // The first move with a busy tool clears the menu out of the way. The flag makes this happen
    // once per drag.
    if (toolState > 0 && dragHidesMenu == 0) {
        for (ZavImage* item : menuItems) {
            if (item) item->applyHidden(true);
        }
        menuToggle->applyHidden(true);
        dragHidesMenu = 1;
    }
    toolMoved();
    followFinger();
}

void TreatmentFrame::xtTouchesEnded(Vec2 position) {
    if (leaving_) return;
    touchPoint = position;
    eyesToAnchors();
    if (config().touchCancelsBlink) rearmBlinkTimer();
    if (!holdsIdleTimer()) rearmIdleTimer();
    // The scene may keep the menu away after the finger lifts. The flag then stays 1 and the menu
    // ignores touches too.
    if (dragHidesMenu == 1 && menuReturnsOnTouchEnd()) {
        for (ZavImage* item : menuItems) {
            if (item) item->applyHidden(false);
        }
        menuToggle->applyHidden(false);
        dragHidesMenu = 0;
    }
    toolEnded();
}

void TreatmentFrame::touchesCancelled(const stage::TouchSet& touches, stage::Event* event) {
    // There must be a touch to take the position from.
    if (touches.empty() || !touches.front()) return;
    // A cancelled touch is handled as a lifted finger. Without this a tool would stay in hand with
    // its loop sounding.
    xtTouchesEnded(convertToNodeSpace(touches.front()->getLocation()));
    static_cast<XTLayer*>(this)->xtTouchesEnded(touches, event);  // the set form, hidden here
}

void TreatmentFrame::keyBackClicked() {
    stage::logInfo("Back Key Click");
    if (leaving_) return;  // a scene change is already on its way
    // Sounds are silenced before MainView is built, so nothing the new scene starts is cut off.
    stopToolSounds();
    hush();  // the monster's line would go on over the title's voices
    leaving_ = true;
    ZavNavigation::presentView(MainView::scene());
}
