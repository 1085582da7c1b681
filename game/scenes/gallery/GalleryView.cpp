/*
 * Builds the gallery screen and routes its two ways out. init turns each listed entry into a
 * framed button tagged by its place in shown, then hands the buttons to a paging strip, or sets up
 * an easel picture if none could be made. A tap on a button comes back through Drawing_Touch,
 * which turns the tag into an index into shown and opens that path in the studio. The back arrow
 * and the back key both end in goHome. leaving_ is shared by the two routes, so once one scene
 * change has been asked for, further taps do nothing.
 */
#include "game/scenes/gallery/GalleryView.h"

#include <cmath>

#include "game/app/Globals.h"
#include "game/app/ZavNavigation.h"
#include "game/input/ZavScroll.h"
#include "game/scenes/gallery/GalleryStore.h"
#include "game/scenes/studio/Design.h"
#include "game/scenes/title/MainView.h"
#include "game/toolkit/ZavArray.h"
#include "game/toolkit/ZavButtonImage.h"
#include "game/toolkit/ZavDesign.h"
#include "game/toolkit/ZavSound.h"
#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/input/Touch.h"
#include "stage/nodes/Scene.h"
#include "stage/nodes/Sprite.h"
#include "stage/render/Image.h"
#include "stage/render/Texture2D.h"

namespace {

constexpr const char* kBackdrop = "mainscreen_main_bg.png";
constexpr const char* kFrame = "gallery_frame.png";
constexpr const char* kEmpty = "gallery_empty.png";
constexpr const char* kBack = "set_3.png";
constexpr const char* kButtonSound = "Fezzy_Button.m4a";

// Layout (design units). The frame's opening, in its own 240 x 320 picture (y up from its bottom edge).
constexpr float kBackX = 140, kBackY = 880;
// kStripY also places the empty easel, so moving the strip moves both.
constexpr float kStripX = 100, kStripY = 500;
constexpr float kStripPadding = 24;
constexpr float kOpeningX = 120, kOpeningY = 163, kOpeningW = 188, kOpeningH = 262;

bool soundOn() {
    return all_sound == 1 || all_sound == 3;
}

// The axes are scaled separately, so on a window that is not 768 by 1024 in shape an item
// stretches with the layout around it.
void designUnitScale(stage::Node* node) {
    node->setScaleX(zav::designScaleX(1));
    node->setScaleY(zav::designScaleY(1));
}

// The thumbnail of a kept drawing, as many pixels as its place on the screen has; null when the file
// cannot be read (logged by GalleryStore).
stage::Texture2D* thumbnailOf(const GalleryStore::Entry& drawing) {
    // A content scale below 1 is raised to 1, so the thumbnail never gets fewer pixels than
    // points. If designScaleX(188) gives 188 and the content scale is 2, w is 376.
    const float scale = std::max(1.0f, stage::Director::getInstance()->getContentScale());
    const int w = static_cast<int>(std::lround(zav::designScaleX(kOpeningW) * scale));
    const int h = static_cast<int>(std::lround(zav::designScaleY(kOpeningH) * scale));
    const stage::Image thumbnail = GalleryStore::thumbnail(drawing, w, h);
    return thumbnail.empty() ? nullptr : stage::Texture2D::createWithImage(thumbnail);
}

}  // namespace

stage::Scene* GalleryView::scene() {
    return sceneWithLayer<GalleryView>("GalleryView: the gallery");
}

bool GalleryView::init() {
    if (!stage::Layer::init()) return false;
    setKeypadEnabled(true);
    setTouchEnabled(true);

    background = ZavImage::imageAdd(this, kBackdrop, zav::designX(384), zav::designY(512));
    if (background) {
        background->applyScaleX(zav::designScaleX(1));
        background->applyScaleY(zav::designScaleY(1));
    }
    backButton = ZavImage::imageAdd(this, kBack, zav::designX(kBackX), zav::designY(kBackY));
    if (backButton) backButton->applyScale(zav::designScale(1));

    ZavArray* items = ZavArray::create();
    for (const GalleryStore::Entry& entry : GalleryStore::list()) {
        stage::Texture2D* thumbnail = thumbnailOf(entry);
        // A skipped entry adds nothing to items or to shown, which keeps the two in step.
        if (!thumbnail) continue;
        ZavButtonImage* item =
            ZavButtonImage::imageAdd(kFrame, kFrame, this, menu_selector(GalleryView::Drawing_Touch));
        stage::Sprite* picture = stage::Sprite::createWithTexture(thumbnail);
        if (!item || !picture) continue;
        designUnitScale(item);
        // In the frame's own units: the opening's size, behind the frame.
        picture->setPosition(kOpeningX, kOpeningY);
        // Brings the pixel size back to the opening: a thumbnail 376 wide gets 188 / 376 = 0.5.
        // The picture is a child of the item, so the item's design scale applies on top of this.
        picture->setScaleX(kOpeningW / static_cast<float>(thumbnail->width()));
        picture->setScaleY(kOpeningH / static_cast<float>(thumbnail->height()));
        item->addChild(picture, -1);
        // Must run before the push_back below, while shown.size() is still this item's index. With
        // entries A, B and C where B is unreadable, A gets 5001, C gets 5002 and shown holds A and
        // C.
        item->setTag(kFirstDrawingTag + static_cast<int>(shown.size()));
        items->setObject(item);
        shown.push_back(entry.path);
    }
    if (!shown.empty()) {
        strip = ZavScroll::create(items, static_cast<int>(zav::designX(kStripPadding)),
                                  zav::designPoint(kStripX, kStripY), SlideHorizontal);
        if (strip) addChild(strip);
    } else {
        emptyEasel = ZavImage::imageAdd(this, kEmpty, zav::designX(384), zav::designY(kStripY));
        if (emptyEasel) designUnitScale(emptyEasel);
    }
    stage::logInfo("GALLERY: %zu drawing(s) shown", shown.size());
    return true;
}

void GalleryView::Drawing_Touch(stage::Ref* item) {
    auto* node = dynamic_cast<stage::Node*>(item);
    // Anything that is not a node yields -1 and is turned away by the range check below.
    const int index = node ? node->getTag() - kFirstDrawingTag : -1;
    if (leaving_ || index < 0 || index >= static_cast<int>(shown.size())) return;
    if (soundOn()) ZavSound::playEffect(kButtonSound);
    stage::Scene* studio = Design::sceneWithDrawing(shown[static_cast<size_t>(index)]);
    if (!studio) {
        stage::logError("GALLERY: the studio could not be built; staying here");
        return;
    }
    // Set only after the studio exists, so a failed build leaves the gallery open to another tap
    // or to the back arrow.
    leaving_ = true;
    ZavNavigation::presentView(studio);
}

void GalleryView::touchesBegan(const stage::TouchSet& touches, stage::Event*) {
    // Only the first touch of the event is tested, in this layer's own coordinates. Without a back
    // arrow picture the back key still leads home.
    if (touches.empty() || !backButton) return;
    const stage::Vec2 p = convertToNodeSpace(touches.front()->getLocation());
    if (backButton->boundingBox().containsPoint(p)) {
        if (soundOn()) ZavSound::playEffect(kButtonSound);
        goHome();
    }
}

void GalleryView::keyBackClicked() {
    stage::logInfo("Back Key Click");
    goHome();
}

void GalleryView::goHome() {
    if (leaving_) return;
    // Nothing sets this back to false: a view that has started to leave is finished, and coming
    // back needs a new one.
    leaving_ = true;
    ZavNavigation::presentView(MainView::scene());
}
