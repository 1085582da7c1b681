// The studio's keeping: the drawing in the gallery, saved whenever it settles, and the share button.
#include <filesystem>
#include <string>

#include "game/app/GameApplication.h"
#include "game/scenes/gallery/GalleryStore.h"
#include "game/scenes/studio/Design.h"
#include "game/toolkit/ZavDesign.h"
#include "game/toolkit/ZavParentalGate.h"
#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/core/FileUtils.h"
#include "stage/core/NotificationCenter.h"
#include "stage/nodes/RenderTexture.h"
#include "stage/nodes/Scene.h"
#include "stage/nodes/SpriteFrame.h"
#include "stage/platform/Platform.h"
#include "stage/render/Image.h"
#include "stage/render/Texture2D.h"

namespace {

constexpr const char* kSharePicture = "gallery_share.png";
constexpr float kShareX = 110, kShareY = 870;  // design units: top left, across from the home button
constexpr float kShareScale = 0.8f;
constexpr float kShareZ = 10;
// The share button's touch area: its picture's box grown this much each way, so a child's finger a little
// off the round button still reaches it: 50 window points a side, about 60 device points on a 390-point-wide
// phone (where the picture alone is 43), 106 on a 1536 x 2048 tablet, 50 on a 640 x 960 phone.
constexpr float kShareTouchScale = 1.4f;

// The kept drawing the next studio opens on ("" for a new one).
std::string& nextDrawing() {
    static std::string path;
    return path;
}

}  // namespace

stage::Scene* Design::sceneWithDrawing(const std::string& path) {
    nextDrawing() = path;
    stage::Scene* scene = Design::scene();
    nextDrawing().clear();
    return scene;
}

bool Design::loadKeptDrawing() {
    const std::string path = nextDrawing();
    nextDrawing().clear();
    if (path.empty()) return false;
    stage::Image picture;
    if (!GalleryStore::load(path, picture)) return false;
    stage::Texture2D* texture = stage::Texture2D::createWithImage(picture);
    stage::SpriteFrame* frame =
        texture ? stage::SpriteFrame::create(texture, stage::Rect(stage::Vec2(0, 0), texture->contentSize()))
                : nullptr;
    ZavImage* sprite = frame ? ZavImage::imageAddWithSpriteFrame(frame) : nullptr;
    if (!sprite) {
        stage::logWarning("STUDIO: the kept drawing %s cannot be shown; a new drawing starts", path.c_str());
        return false;
    }
    sprite->setPosition(windowSize.width / 2, windowSize.height / 2);
    sprite->setScaleX(windowSize.width / static_cast<float>(texture->width()));
    sprite->setScaleY(windowSize.height / static_cast<float>(texture->height()));
    addChild(sprite);
    background = sprite;
    drawingPath = path;
    openedKeptDrawing = true;
    return true;
}

void Design::buildKeeping() {
    shareButton = ZavImage::imageAdd(this, kSharePicture, zav::designX(kShareX), zav::designY(kShareY));
    if (shareButton) {
        shareButton->applyScale(zav::designScale(kShareScale));
        reorderChild(shareButton, static_cast<int>(kShareZ));
    }
    stage::NotificationCenter& centre = stage::NotificationCenter::instance();
    centre.addObserver(this, game::kBackgroundNotification, [this](stage::Ref*) { keepDrawing(); });
    centre.addObserver(this, game::kQuitNotification, [this](stage::Ref*) { keepDrawing(); });
}

stage::Rect Design::shareTouchArea() const {
    if (!shareButton) return {};
    const stage::Rect box = shareButton->boundingBox();
    const float w = box.size.width * kShareTouchScale, h = box.size.height * kShareTouchScale;
    return {box.midX() - w / 2, box.midY() - h / 2, w, h};
}

bool Design::overShareButton(stage::Vec2 p) const {
    return shareButton && shareButton->isVisible() && shareTouchArea().containsPoint(p);
}

bool Design::hasSomething() const {
    if ((openedKeptDrawing && !clearedPage_) || painted_ || stampCount != stampsKept_) return true;
    for (int k = 0; k < stickerCount; ++k) {
        if (stickerWithTag(kFirstStickerTag + k)) return true;
    }
    return false;
}

void Design::changed() {
    changed_ = true;
}

void Design::settle() {
    // Saving a picture takes a while (encoding alone is a good part of a frame budget at phone sizes): a
    // child scribbling many short strokes is not held up after each one; the drawing is kept once the fingers
    // have rested for a moment, and at once when the game goes to the background, quits or leaves the
    // studio.
    unschedule(schedule_selector(Design::keepAfterRest));
    scheduleOnce(schedule_selector(Design::keepAfterRest), kRestSeconds);
}

void Design::keepAfterRest(float) {
    if (fingers_.empty()) keepDrawing();
}

void Design::stickerArrived(float) {
    // A finger that caught the sticker on its way keeps it when it lifts.
    if (fingers_.empty()) keepDrawing();
}

void Design::drawingCleared() {
    // The drawing before the clear stays in the gallery as it was (clearDrawing kept it first): one tap on
    // the clear tab must not throw a child's picture away. What comes after is a new drawing, kept in a file
    // of its own once something is painted or placed on it.
    stampsKept_ = stampCount;
    painted_ = false;
    changed_ = false;
    clearedPage_ = true;
    if (!drawingPath.empty()) stage::logInfo("STUDIO: cleared; %s stays in the gallery", drawingPath.c_str());
    drawingPath.clear();
}

bool Design::keepDrawing() {
    if (stampCount != stampsKept_) {
        stampsKept_ = stampCount;
        painted_ = true;
        changed_ = true;
    }
    if (left_ || !changed_ || !hasSomething()) return true;
    if (drawingPath.empty()) drawingPath = GalleryStore::newPath();
    stage::Image picture;
    if (drawingPath.empty() || !makePicture(picture)) {
        stage::logError("STUDIO: the drawing cannot be kept");
        return false;
    }
    // A failed save leaves changed_ set: the next settle tries again.
    if (!GalleryStore::save(picture, drawingPath)) return false;
    changed_ = false;
    ++keptSaves;
    stage::logInfo("STUDIO: drawing kept in %s (%dx%d, save %d)", drawingPath.c_str(), picture.width(),
                   picture.height(), keptSaves);
    return true;
}

void Design::leaveStudio() {
    keepDrawing();
    // Whatever happens next (the home tap's own stamp), this visit saves nothing more.
    left_ = true;
    stage::NotificationCenter::instance().removeAllObservers(this);
    unschedule(schedule_selector(Design::stickerArrived));
    unschedule(schedule_selector(Design::keepAfterRest));
}

bool Design::makePicture(stage::Image& out) {
    const float scale = stage::Director::getInstance()->getContentScale();
    stage::RenderTexture* target = stage::RenderTexture::create(
        static_cast<int>(windowSize.width), static_cast<int>(windowSize.height), scale > 1 ? scale : 1.0f);
    if (!target) return false;
    target->beginWithClear({1, 1, 1, 1});
    if (background) target->drawNode(background);
    if (canvas) target->drawNode(canvas);
    for (int k = 0; k < stickerCount; ++k) {
        if (ZavImage* sticker = stickerWithTag(kFirstStickerTag + k)) target->drawNode(sticker);
    }
    target->end();
    return target->makeImage(out);
}

void Design::function_share() {
    playButtonSound();
    stage::RefPtr<Design> self(this);
    ZavParentalGate::runChecked([self]() { self->function_share_action(); });
}

void Design::function_share_action() {
    keepDrawing();
    stage::Image picture;
    if (!makePicture(picture)) {
        stage::logError("STUDIO: the drawing cannot be shared: it could not be drawn");
        return;
    }
    const std::string folder = stage::FileUtils::getInstance()->getWritablePath() + kShareFolder + "/";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Only the latest shared picture stays here: the platform has taken the earlier ones.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code removeError;
        if (GalleryStore::isDrawingName(it->path().filename().string()))
            std::filesystem::remove(it->path(), removeError);
    }
    std::string name = std::filesystem::path(drawingPath).filename().string();
    if (!GalleryStore::isDrawingName(name)) name = std::filesystem::path(GalleryStore::newPath()).filename();
    const std::string path = folder + name;
    if (name.empty() || !picture.saveToPng(path, false)) {
        stage::logError("STUDIO: the drawing cannot be shared: %s was not written", path.c_str());
        return;
    }
    if (!stage::Platform::instance().shareImage(path))
        stage::logWarning("STUDIO: the platform did not take the shared drawing %s", path.c_str());
}
