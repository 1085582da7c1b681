/*
 * Assembles the studio layer and turns touches and menu taps into painting, sticker handling and
 * panel switches. init picks a background, lays the canvas over it, then builds the strips and
 * tabs, whose callbacks return here with the tapped item's tag. A touch either selects a sticker
 * or stamps paint, moves carry on whichever was begun, and the gesture's state (fingers_,
 * selectedSticker, touchMode) is reset only when the last finger lifts. Edits are reported through
 * changed and settle so that the picture gets saved, and both ways out call leaveStudio before
 * they present the title.
 */
#include "game/scenes/studio/Design.h"

#include <algorithm>

#include "game/app/Globals.h"
#include "game/app/ZavNavigation.h"
#include "game/input/ZavScroll.h"
#include "game/input/ZavScrollingMenu.h"
#include "game/scenes/studio/DesignShared.h"
#include "game/scenes/title/MainView.h"
#include "game/toolkit/ZavActions.h"
#include "game/toolkit/ZavArray.h"
#include "game/toolkit/ZavButtonImage.h"
#include "game/toolkit/ZavDesign.h"
#include "game/toolkit/ZavMemoryManagement.h"
#include "game/toolkit/ZavParentalGate.h"
#include "game/toolkit/ZavSound.h"
#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/core/FileIO.h"
#include "stage/core/FileUtils.h"
#include "stage/core/NotificationCenter.h"
#include "stage/input/Touch.h"
#include "stage/nodes/MenuItem.h"
#include "stage/nodes/RenderTexture.h"
#include "stage/nodes/Scene.h"
#include "stage/render/Texture2D.h"
#include "stage/render/TextureCache.h"

// These mirror the strip members of the studio built last: init sets them once all five strips
// exist, and the destructor clears them.
ZavScroll* Paint1_Button_Panel_Menu = nullptr;
ZavScroll* Paint2_Button_Panel_Menu = nullptr;
ZavScroll* Brush_Button_Panel_Menu = nullptr;
ZavScroll* Buttons_Button_Panel_Menu = nullptr;
ZavScroll* Stickers_Button_Panel_Menu = nullptr;

// The order is tied to the tags: the pencil tagged 2003 shows entry 0 and the one tagged 2024
// shows entry 21. Reordering the entries changes which pencil has which colour.
const stage::Color3B Design::kPalette[kPencils] = {
    {235, 0, 0},     {89, 100, 0},    {100, 150, 236}, {122, 0, 0},    {208, 28, 112}, {235, 138, 0},
    {231, 182, 1},   {227, 206, 100}, {0, 0, 0},       {120, 236, 50}, {32, 0, 236},   {30, 146, 146},
    {38, 170, 208},  {135, 36, 132},  {177, 0, 236},   {147, 40, 10},  {235, 36, 132}, {185, 133, 57},
    {222, 191, 163}, {230, 231, 131}, {122, 123, 124}, {38, 43, 26},
};

using namespace studio;

namespace {

constexpr const char* kButtonSound = "Fezzy_Button.m4a";
constexpr const char* kRoom = "ipad_bg_phase1.png";
constexpr const char* kClipArt1Format = "Category1_Clip_Art_%d.png";
constexpr const char* kClipArt2Format = "Category2_Clip_Art_%d.png";
constexpr const char* kTabFormat = "Mainpanel_%d_paint.png";

// Both the number of pictures loaded for each set and the highest index placeSticker accepts.
constexpr int kStickersPerSet = 10;
constexpr int kTabs = 5;

// Tags of the strip items and tabs.
constexpr int kFirstBrushTag = 1001;
constexpr int kFirstPaintTag = 2001;  // 2001 eraser, 2002 multicolour, 2003.. the pencils
constexpr int kFirstClipArt1Tag = 3001;
constexpr int kFirstClipArt2Tag = 4001;
constexpr int kFirstTabTag = 101;
// Has to stay the highest tab tag, because Scrolling_Menu_Touch uses it as the upper bound of the
// tabs that show a strip.
constexpr int kClearTab = 105;

// Layout (design units).
constexpr float kStripOriginX = 100, kStripOriginY = 190;
constexpr float kTabPadding = 35, kTabY = 65;
constexpr float kHomeX = 630, kHomeY = 750;
constexpr float kHomeZ = 10;
constexpr float kStickerTargetX = 370, kStickerTargetY = 450;
constexpr float kStickerSeconds = 0.5f;
constexpr float kStickerFloorY = 310;  // one-finger dragging stops below this
constexpr float kMinStickerScale = 1, kMaxStickerScale = 3;

// Design scale 1 on each axis, as every strip item and sticker has.
void designUnitScale(stage::Node* node) {
    node->setScaleX(zav::designScaleX(1));
    node->setScaleY(zav::designScaleY(1));
}

bool soundOn() {
    return all_sound == 1 || all_sound == 3;
}

// The snapshot phase 3 left, when it is a picture that decodes; null otherwise.
stage::Texture2D* snapshotTexture() {
    const std::string path = stage::FileUtils::getInstance()->getWritablePath() + Design::kSnapshot;
    std::string why;
    const stage::ReadStatus status = stage::checkRegularFile(path, stage::kMaxPictureFileBytes, why);
    if (status == stage::ReadStatus::Missing) {
        stage::logInfo("Design: no %s; the default drawing is shown", Design::kSnapshot);
        return nullptr;
    }
    if (status != stage::ReadStatus::Ok) {
        stage::logWarning("Design: not reading %s: %s; the default drawing is shown", path.c_str(),
                          why.c_str());
        return nullptr;
    }
    stage::Texture2D* texture = stage::TextureCache::getInstance()->addImage(path);
    if (!texture || texture->width() <= 0 || texture->height() <= 0) {
        stage::logWarning("Design: %s is not a readable picture; the default drawing is shown", path.c_str());
        return nullptr;
    }
    return texture;
}

}  // namespace

stage::Scene* Design::scene() {
    return sceneWithLayer<Design>("Design: the studio");
}

Design::~Design() {
    // A newer studio may already have pointed the globals at its own strips, so each is cleared
    // only when it still holds one of this studio's.
    for (ZavScroll** global : {&Paint1_Button_Panel_Menu, &Paint2_Button_Panel_Menu, &Brush_Button_Panel_Menu,
                               &Buttons_Button_Panel_Menu, &Stickers_Button_Panel_Menu}) {
        if (*global == paintStrip1 || *global == paintStrip2 || *global == brushStrip ||
            *global == clipArtStrip1 || *global == clipArtStrip2)
            *global = nullptr;
    }
    // The notification centre keeps plain references to its observers; one left behind would be
    // called on a destroyed object.
    stage::NotificationCenter::instance().removeAllObservers(this);
}

bool Design::init() {
    if (!stage::Layer::init()) return false;

    // The snapshot was written just now: nothing cached may stand in for it.
    ZavMemoryManagement::releaseAllImageCatch();
    setKeypadEnabled(true);
    setTouchEnabled(true);
    windowSize = zav::windowSize();

    ZavParentalGate::requestAdvertising();

    touchPoint = {};
    hueColour = {255, 0, 0};
    huePhase = 1;
    multicolorOn = 0;
    stickerCount = 0;
    // 0 stands for no sticker, which cannot clash with a real tag since those start at 999999.
    selectedSticker = 0;
    touchMode = 1;

    const stage::Vec2 centre{windowSize.width / 2, windowSize.height / 2};
    // Behind the drawing, the treatment room it was taken in: on a screen taller or wider than the window
    // the room's wall goes on above the picture and its floor below the panels.
    if (ZavImage* room = ZavImage::imageAdd(this, kRoom, centre.x, centre.y)) {
        room->applyScaleX(zav::designScaleX(1));
        room->applyScaleY(zav::designScaleY(1));
    }
    // The sources are tried in order: the kept drawing, then the snapshot, then the default
    // picture. The snapshot is not even looked at when a kept drawing loads.
    if (loadKeptDrawing()) {
        // The kept drawing is the background.
    } else if (stage::Texture2D* snapshot = snapshotTexture()) {
        background = ZavImage::imageAdd(
            this, stage::FileUtils::getInstance()->getWritablePath().append(kSnapshot).c_str(), centre.x,
            centre.y);
        // Comparing textures proves that the image on screen is the one just checked, and not
        // merely that some image was created.
        backgroundIsSnapshot = background && background->getTexture() == snapshot;
    }
    // Reached with background null when the snapshot failed its checks, or with an image whose
    // texture did not match; that image is taken out first so that two backgrounds do not lie on
    // each other.
    if (!backgroundIsSnapshot && !openedKeptDrawing) {
        if (background) background->removeFromParent();
        background = ZavImage::imageAdd(this, kDefaultDrawing, centre.x, centre.y);
    }

    canvas =
        stage::RenderTexture::create(static_cast<int>(windowSize.width), static_cast<int>(windowSize.height));
    if (canvas) {
        canvas->setPosition(centre);
        canvas->setKeepsContents(true);
        addChild(canvas);
    }

    brush = ZavImage::imageAdd(formatted(kBrushFormat, 1).c_str());
    if (brush) {
        designUnitScale(brush);
        brush->applyColor(255, 0, 0);
        brush->setBlendFunc(kPaintBlend);
        addChild(brush, -1);
        applyBrushPicture();
    }

    for (const auto& [file, y] : {std::pair{"Mainpanel.png", 64.0f}, std::pair{"panel_down.png", 189.0f}}) {
        if (ZavImage* panel = ZavImage::imageAdd(this, file, zav::designX(384), zav::designY(y))) {
            panel->applyScaleX(zav::designScaleX(1.2f));
            panel->applyScaleY(zav::designScaleY(1.15f));
        }
    }

    homeButton = ZavImage::imageAdd(this, "set_1.png", zav::designX(kHomeX), zav::designY(kHomeY));
    if (homeButton) {
        homeButton->applyScale(zav::designScale(1));
        // Stickers are added later at z 0; without the higher z they would be drawn over the
        // button.
        reorderChild(homeButton, static_cast<int>(kHomeZ));
    }

    // The bodies are built first so that the overlays, at the same origin and with the same
    // padding, lie on top of them.
    paintStrip1 = buildPaintStrip("pencil-icon01.png", false);
    paintStrip2 = buildPaintStrip("pencil-icon02.png", true);

    ZavArray* tabs = ZavArray::create();
    for (int n = 1; n <= kTabs; ++n) {
        const std::string picture = formatted(kTabFormat, n);
        ZavButtonImage* tab = ZavButtonImage::imageAdd(picture.c_str(), picture.c_str(), this,
                                                       menu_selector(Design::Scrolling_Menu_Touch));
        if (!tab) continue;
        designUnitScale(tab);
        // The tag comes from n and not from the number of tabs made, so a tab whose picture is
        // absent does not shift the others: n = 5 is still 105, the clear tab.
        tab->setTag(kFirstTabTag + n - 1);
        tabs->setObject(tab);
    }
    tabBar = ZavScrollingMenu::createWithArray(tabs);
    if (tabBar) {
        tabBar->alignItemsHorizontallyWithPadding(zav::designX(kTabPadding));
        tabBar->setPosition(windowSize.width / 2, zav::designY(kTabY));
        addChild(tabBar);
    }

    brushStrip = buildStrip(kBrushFormat, kBrushes, kFirstBrushTag, menu_selector(Design::Brush_Menu_Touch));
    clipArtStrip1 = buildStrip(kClipArt1Format, kStickersPerSet, kFirstClipArt1Tag,
                               menu_selector(Design::Buttons_Menu_Touch));
    clipArtStrip2 = buildStrip(kClipArt2Format, kStickersPerSet, kFirstClipArt2Tag,
                               menu_selector(Design::Stickers_Menu_Touch));
    Paint1_Button_Panel_Menu = paintStrip1;
    Paint2_Button_Panel_Menu = paintStrip2;
    Brush_Button_Panel_Menu = brushStrip;
    Buttons_Button_Panel_Menu = clipArtStrip1;
    Stickers_Button_Panel_Menu = clipArtStrip2;

    // Opens in the same state as a tap on the first tab: everything hidden and rewound, then the
    // two paint strips shown together.
    Hide_All_Panel();
    showStrip(paintStrip2);
    showStrip(paintStrip1);
    buildKeeping();
    return true;
}

// Loads pictures 1 to count by putting n into format and gives each the tag firstTag + n - 1. If
// brush 3 fails to load, the strip holds 1001, 1002, 1004 and so on, so the callbacks still get
// the right number. The result may be null, which Hide_All_Panel and showStrip allow for.
ZavScroll* Design::buildStrip(const char* format, int count, int firstTag, stage::SEL_MenuHandler callback) {
    ZavArray* items = ZavArray::create();
    for (int n = 1; n <= count; ++n) {
        const std::string picture = formatted(format, n);
        ZavButtonImage* item = ZavButtonImage::imageAdd(picture.c_str(), picture.c_str(), this, callback);
        if (!item) continue;
        designUnitScale(item);
        item->setTag(firstTag + n - 1);
        items->setObject(item);
    }
    ZavScroll* strip = ZavScroll::create(items, static_cast<int>(zav::designX(10)),
                                         zav::designPoint(kStripOriginX, kStripOriginY), SlideHorizontal);
    if (strip) addChild(strip);
    return strip;
}

// Makes one of two matching strips of 24 items: the eraser, the multicolour pen and 22 pencils
// that share one picture. The overlay version has tags and a callback; the other is tinted from
// the palette and takes no taps.
ZavScroll* Design::buildPaintStrip(const char* pencil, bool overlays) {
    ZavArray* items = ZavArray::create();
    const char* pictures[kPencils + 2] = {"eraser.png", "multicolor.png"};
    for (int k = 0; k < kPencils; ++k) pictures[k + 2] = pencil;
    for (int n = 1; n <= kPencils + 2; ++n) {
        const char* picture = pictures[n - 1];
        ZavButtonImage* item = overlays ? ZavButtonImage::imageAdd(picture, picture, this,
                                                                   menu_selector(Design::Paint1_Menu_Touch))
                                        : ZavButtonImage::imageAdd(picture, picture);
        if (!item) continue;
        designUnitScale(item);
        if (overlays) {
            item->setTag(kFirstPaintTag + n - 1);
        } else {
            // The bodies only show the colours; the overlays lying on them take the taps (a body item would
            // otherwise claim the touch before the overlay's menu sees it).
            item->setEnabled(false);
            if (n > 2) {
                // The first two items are not pencils, hence n - 3: item 3 takes entry 0. The
                // member is overwritten on each pass, so after a full build it is left at the last
                // entry, {38, 43, 26}, the same as its initial value.
                pencilColour = kPalette[n - 3];
                item->setColor(pencilColour);
            }
        }
        items->setObject(item);
    }
    ZavScroll* strip = ZavScroll::create(items, static_cast<int>(zav::designX(10)),
                                         zav::designPoint(kStripOriginX, kStripOriginY), SlideHorizontal);
    if (strip) addChild(strip);
    return strip;
}

// --- Panels and tabs
// ------------------------------------------------------------------------------------------

void Design::Hide_All_Panel() {
    for (ZavScroll* strip : {brushStrip, paintStrip1, paintStrip2, clipArtStrip1, clipArtStrip2}) {
        if (!strip) continue;
        // Visibility and touch are switched as a pair, here and in showStrip. The position is
        // reset only here, so a strip reopens at its start.
        strip->applyHidden(true);
        strip->touchOff(true);
        strip->resetPosition();
    }
}

void Design::showStrip(ZavScroll* strip) {
    if (!strip) return;
    strip->applyHidden(false);
    strip->touchOff(false);
}

void Design::playButtonSound() const {
    if (soundOn()) ZavSound::playEffect(kButtonSound);
}

void Design::Scrolling_Menu_Touch(stage::Ref* item) {
    playButtonSound();
    const int tag = tagOf(item);
    // Handled before the panels are hidden, so clearing leaves the open strip as it is.
    if (tag == kClearTab) {
        clearDrawing();
        return;
    }
    // An unknown tag also returns before anything is hidden. Past this point only 101 to 104
    // remain, so the switch below sees 1 to 4.
    if (tag < kFirstTabTag || tag >= kClearTab) {
        stage::logWarning("Design: tab %d unknown", tag);
        return;
    }
    Hide_All_Panel();
    switch (tag - kFirstTabTag + 1) {
        case 1:
            showStrip(paintStrip2);
            showStrip(paintStrip1);
            break;
        case 2:
            showStrip(brushStrip);
            break;
        case 3:
            showStrip(clipArtStrip1);
            break;
        case 4:
            showStrip(clipArtStrip2);
            break;
        default:
            break;
    }
}

void Design::clearDrawing() {
    keepDrawing();  // what the clear wipes away stays in the gallery
    // Fully transparent, so the background shows through again.
    if (canvas) canvas->clear({0, 0, 0, 0});
    // The stickers go for good; stickerCount stays, so the next one takes the next tag.
    for (int k = 0; k < stickerCount; ++k) {
        // stickerCount covers the whole visit, so tags from earlier clears find nothing and are
        // passed over. After three stickers, a clear and two more, the loop tries 999999 to
        // 1000003 and removes only the last two.
        if (ZavImage* sticker = stickerWithTag(kFirstStickerTag + k)) sticker->removeFromParent();
    }
    drawingCleared();
}

void Design::Settings(stage::Ref* item) {
    (void)tagOf(item);
}

void Design::keyBackClicked() {
    stage::logInfo("Back Key Click");
    ZavSound::stopAllEffects();
    // The last save has to happen before the title is presented, while this studio's nodes are
    // still in place.
    leaveStudio();
    ZavNavigation::presentView(MainView::scene());
}

void Design::goHome() {
    playButtonSound();
    leaveStudio();
    stage::TextureCache::getInstance()->reloadAllTextures();
    ZavNavigation::presentView(MainView::scene());
}

// --- Stickers
// ---------------------------------------------------------------------------------------------------

void Design::Buttons_Menu_Touch(stage::Ref* item) {
    playButtonSound();
    // Turns the tag into the picture number, which counts from 1: 3001 gives 1 and 3010 gives 10.
    placeSticker(kClipArt1Format, tagOf(item) - 3000);
}

void Design::Stickers_Menu_Touch(stage::Ref* item) {
    playButtonSound();
    placeSticker(kClipArt2Format, tagOf(item) - 4000);
}

// Starts the sticker at the tap position held in getposX and getposY and lets an action carry it
// to its resting place. An index outside 1 to 10, or a picture that does not load, changes
// nothing, so no tag is used up.
void Design::placeSticker(const char* format, int index) {
    if (index < 1 || index > kStickersPerSet) {
        stage::logWarning("Design: sticker %d unknown", index);
        return;
    }
    ZavImage* sticker = ZavImage::imageAdd(formatted(format, index).c_str());
    if (!sticker) return;
    sticker->setPosition(getposX, getposY);
    designUnitScale(sticker);
    // Uses the count before it is raised: the first sticker gets 999999, the second 1000000.
    addChild(sticker, 0, kFirstStickerTag + stickerCount);
    // The target is scaled from the 768 by 1024 design: a window of 1536 by 2048 gives (740, 900).
    sticker->applyAction(ZavMoveTo::applyMove(kStickerSeconds, windowSize.width / 768 * kStickerTargetX,
                                              windowSize.height / 1024 * kStickerTargetY));
    ++stickerCount;
    changed();
    // The extra 0.1 s lets the move finish first, so the callback comes about 0.6 s after the tap.
    scheduleOnce(schedule_selector(Design::stickerArrived), kStickerSeconds + 0.1f);  // once it arrived
}

ZavImage* Design::stickerWithTag(int tag) const {
    // The cast of a null or of a child of another type gives null, so callers have one case to
    // test.
    return dynamic_cast<ZavImage*>(getChildByTag(tag));
}

// --- Touches
// ----------------------------------------------------------------------------------------------------

void Design::touchesBegan(const stage::TouchSet& touches, stage::Event*) {
    if (touches.empty()) return;
    // Recorded before any return below, because touchesEnded resets the gesture only once this set
    // is empty.
    for (stage::Touch* t : touches) fingers_.insert(t->getId());
    touchPoint = convertToNodeSpace(touches.front()->getLocation());

    if (homeButton && homeButton->boundingBox().containsPoint(touchPoint)) goHome();
    if (overShareButton(touchPoint)) {
        function_share();
        return;
    }

    // There is no break, so among overlapping stickers the highest tag wins, which is the one
    // drawn on top. A miss leaves the selection alone, so a second finger landing beside a held
    // sticker does not let go of it.
    for (int k = 0; k < stickerCount; ++k) {
        ZavImage* sticker = stickerWithTag(kFirstStickerTag + k);
        if (sticker && sticker->boundingBox().containsPoint(touchPoint))
            selectedSticker = kFirstStickerTag + k;
    }

    // Two fingers landing in one event never stamp, even off the stickers. A single touch paints
    // only when no sticker is selected.
    if (touches.size() == 2) {
        touchMode = 2;
    } else if (selectedSticker == 0) {
        stampAt(touchPoint);
    }
}

void Design::touchesMoved(const stage::TouchSet& touches, stage::Event*) {
    if (touches.empty()) return;
    stage::Touch* first = touches.front();
    touchPoint = convertToNodeSpace(first->getLocation());

    // Decides between painting and sticker handling for this move; the choice was made when the
    // touch began, so a stroke that runs across a sticker goes on painting.
    ZavImage* sticker = selectedSticker ? stickerWithTag(selectedSticker) : nullptr;
    if (!sticker) {
        if (selectedSticker != 0) return;  // released by the clear tab while a finger held it
        stampLine(convertToNodeSpace(first->getPreviousLocation()), touchPoint);
        return;
    }

    // A sticker caught while it still flies in stays with the finger.
    sticker->stopAllActions();
    // Only the first finger has to be on the sticker; the second may lie outside its box.
    if (touches.size() == 2 && sticker->boundingBox().containsPoint(touchPoint)) {
        touchMode = 2;
        pinch(sticker, touches);
    }
    // After a pinch the mode stays 2 until touchesEnded sees the last finger lift, so the finger
    // that remains cannot pull the sticker away.
    if (touchMode != 1) return;

    // Below the limit the sticker waits at its last allowed position, but it still turns with the
    // finger.
    if (touchPoint.y > zav::designY(kStickerFloorY)) sticker->setPosition(touchPoint);
    // Flipped only while moving right: x going from 100 to 104 flips it, while a move to the left
    // or straight up or down turns it back.
    sticker->applyFlipX(first->getLocation().x > first->getPreviousLocation().x);
}

// Scales the sticker by the change in finger distance and moves it so that the spot under each
// finger stays there as nearly as the scale limits allow.
void Design::pinch(ZavImage* sticker, const stage::TouchSet& touches) {
    const stage::Vec2 a1 = convertToNodeSpace(touches[0]->getLocation());
    const stage::Vec2 b1 = convertToNodeSpace(touches[1]->getLocation());
    const stage::Vec2 a0 = convertToNodeSpace(touches[0]->getPreviousLocation());
    const stage::Vec2 b0 = convertToNodeSpace(touches[1]->getPreviousLocation());
    const float now = distance(a1, b1), before = distance(a0, b0);
    // Fingers on the same point would give a division by zero or a scale of zero, so the size is
    // then left as it is.
    const float ratio = now > 0 && before > 0 ? now / before : 1.0f;

    const float old = sticker->getScaleX();
    const float scale =
        std::clamp(old * ratio, zav::designScale(kMinStickerScale), zav::designScale(kMaxStickerScale));
    sticker->setScale(scale);
    // The change really applied after clamping, not the ratio asked for; using the ratio would
    // make a sticker at its size limit slide away from the fingers.
    const float t = old > 0 ? scale / old : 1.0f;
    const stage::Vec2 p = sticker->getPosition();
    // Each finger gives its own answer for the new position. With fingers at x 0 and 10 moving to
    // 0 and 20, a sticker at 5 and t = 2, both give 10. If the limit holds t at 1 they give 5 and
    // 15, and the mean is again 10, midway between the fingers.
    const stage::Vec2 q1 = a1 + (p - a0) * t;
    const stage::Vec2 q2 = b1 + (p - b0) * t;
    sticker->setPosition((q1 + q2) * 0.5f);
}

void Design::touchesEnded(const stage::TouchSet& touches, stage::Event*) {
    for (stage::Touch* t : touches) fingers_.erase(t->getId());
    // A pinch stays a pinch until every finger is up: the finger left behind neither drags nor paints.
    if (!fingers_.empty()) return;
    // Asked before the selection is cleared. A sticker that was merely touched counts as a change
    // too.
    if (selectedSticker != 0) changed();
    selectedSticker = 0;
    touchMode = 1;
    settle();
}

void Design::touchesCancelled(const stage::TouchSet& touches, stage::Event* event) {
    // A cancelled touch counts as a lifted one; otherwise its id would stay in fingers_ and the
    // gesture would not end.
    touchesEnded(touches, event);
}
