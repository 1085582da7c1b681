#include "game/app/GameApplication.h"

#include <algorithm>
#include <memory>

#include "game/app/Globals.h"
#include "game/scenes/title/MainView.h"
#include "game/toolkit/ZavSound.h"
#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/core/FileUtils.h"
#include "stage/core/NotificationCenter.h"
#include "stage/input/TouchDispatcher.h"
#include "stage/nodes/RenderTexture.h"
#include "stage/nodes/Scene.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/ImagePrefetch.h"
#include "stage/render/TextureAtlas.h"
#include "stage/render/TextureCache.h"

namespace {

constexpr float kDesignWidth = 320.0f;
constexpr float kDesignHeight = 480.0f;
constexpr const char* kBackgroundMusic = "Fezzy_BG.m4a";
constexpr float kMusicVolume = 0.3f;
// The touch-safe area: the box around the outermost touchable controls of every scene, in window points
// (tests/game/test_fit.cpp measures each scene's controls against it). Its edges: the studio's first tab
// (left, x 16.3), the studio's paint strip, whose items run on to the window's right edge (x 320), the
// x-ray's close button (bottom, y 2.2) and the phase-3 paint button (top, y 436.6). Every fit but crop keeps the
// whole window on the surface; crop keeps this area on it only for height / width from 475.6 / 320 = 1.486
// to 480 / 320 = 1.5 (2:3 itself).
constexpr stage::Rect kTouchSafeArea{16.3f, 2.2f, 320 - 16.3f, 436.6f - 2.2f};
// The pictures the title draws in its first frame (its birds come later), and those of the offer's alert,
// which opens as soon as the promotion's answer is in (in the first frame when it came while the surface was
// coming up); prefetchFirstScene decodes the files they come from. The alert's wait for the promotion's
// answer: dropped when it opens no alert (noOfferComing), and whatever is left when the game leaves the title
// (ZavNavigation). tests/game/test_startup.cpp checks the title takes every one and needs no other.
constexpr const char* kTitlePictures[] = {"mainscreen_main_bg.png", "mainscreen_fezzy-doctor.png",
                                          "set_6.png",              "set_7.png",
                                          "mainscreen_play.png",    "main_screen_hand.png",
                                          "main_screen_hand_sleeve.png", "gallery_button.png"};
constexpr const char* kAlertPictures[] = {"alertbg.png", "alert_body.png", "alert_button1.png"};

// The files the pictures are drawn from (their atlas sheets, else their own files), full paths, each once,
// added to `out`.
template <size_t N>
void addFilesOf(const char* const (&pictures)[N], std::vector<std::string>& out) {
    stage::FileUtils* files = stage::FileUtils::getInstance();
    for (const char* picture : pictures) {
        std::string file = picture;
        std::string sheet;
        if (stage::TextureAtlas::getInstance()->find(picture, &sheet)) file = sheet;
        const std::string full = files->fullPathForFilename(file);
        if (!full.empty() && std::find(out.begin(), out.end(), full) == out.end()) out.push_back(full);
    }
}

stage::ResolutionPolicy& fitPolicy() {
    static stage::ResolutionPolicy policy = stage::ResolutionPolicy::Auto;
    return policy;
}

std::unique_ptr<GameApplication>& theApplication() {
    static std::unique_ptr<GameApplication> app;
    return app;
}

}  // namespace

bool GameApplication::applicationDidFinishLaunching() {
    stage::Director* director = stage::Director::getInstance();
    director->setProjection2D();

    director->setTouchSafeArea(kTouchSafeArea);
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, fitPolicy());
    const stage::Size frame = director->getFrameSize();
    stage::logInfo("designResolutionSize: (%lf, %lf)", static_cast<double>(kDesignWidth),
                   static_cast<double>(kDesignHeight));
    stage::logInfo("frameSize: (%lf, %lf)", static_cast<double>(frame.width),
                   static_cast<double>(frame.height));

    stage::logInfo("fit: %s (%s in force)", stage::resolutionPolicyName(fitPolicy()),
                   stage::resolutionPolicyName(director->getPolicyInForce()));

    director->setAnimationInterval(1.0 / 60.0);

    all_sound = 3;
    all_character = 1;

    // Building the title runs its set-up now, before the first frame.
    stage::Scene* title = MainView::scene();

    ZavSound::playMusic(kBackgroundMusic, true);
    ZavSound::applyMusicVolume(kMusicVolume);

    if (title) {
        director->runWithScene(title);
    } else {
        stage::logError("GameApplication: the title scene could not be built");
    }
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    stage::Director* director = stage::Director::getInstance();
    // A finger held on the way out never lifts in this process's eyes: cancel it, so whatever it held (a
    // tool, a pressed button) lets go before the game comes back.
    director->getTouchDispatcher()->cancelAllTouches();
    director->stopAnimation();
    ZavSound::pauseMusic();
    ZavSound::pauseAllEffects();
}

void GameApplication::applicationWillEnterForeground() {
    stage::Director::getInstance()->startAnimation();
    ZavSound::resumeMusic();
    ZavSound::resumeAllEffects();
}

namespace game {

std::vector<std::string> firstSceneFiles() {
    std::vector<std::string> out;
    addFilesOf(kTitlePictures, out);
    addFilesOf(kAlertPictures, out);
    return out;
}

std::vector<std::string> offerOnlyFiles() {
    std::vector<std::string> title, out;
    addFilesOf(kTitlePictures, title);
    addFilesOf(kAlertPictures, out);
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](const std::string& f) {
                                 return std::find(title.begin(), title.end(), f) != title.end();
                             }),
              out.end());
    return out;
}

void prefetchFirstScene() {
    stage::ImagePrefetch::instance().prefetch(firstSceneFiles());
}

void noOfferComing() {
    stage::ImagePrefetch::instance().discard(offerOnlyFiles());
}

void surfaceReady(int width, int height) {
    stage::Director* director = stage::Director::getInstance();
    std::unique_ptr<GameApplication>& app = theApplication();
    if (!app) {
        if (width <= 0 || height <= 0) {
            stage::logError("GameApplication: bad surface size %d x %d", width, height);
            return;
        }
        director->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        app = std::make_unique<GameApplication>();
        app->run();
        return;
    }

    // The platform re-created the drawing surface: every GL object of the old context is gone.
    if (auto* gles = dynamic_cast<stage::GLES2Renderer*>(director->getRenderer())) {
        if (!gles->reloadAfterContextLoss())
            stage::logError("GameApplication: shaders could not be reloaded");
    }
    stage::TextureCache::getInstance()->reloadAllTextures();
    stage::NotificationCenter::instance().postNotification("event_come_to_foreground", nullptr);
}

void enterBackground() {
    if (GameApplication* app = theApplication().get()) {
        // The platform may take the GL context away while the game is in the background (a phone does):
        // paint that lives only in a render texture is read back while the context is still there.
        stage::NotificationCenter::instance().postNotification(kBackgroundNotification, nullptr);
        stage::RenderTexture::keepAllContents();
        app->applicationDidEnterBackground();
    } else {
        stage::logWarning("GameApplication: background before launch ignored");
    }
}

void enterForeground() {
    if (GameApplication* app = theApplication().get()) {
        app->applicationWillEnterForeground();
    } else {
        stage::logWarning("GameApplication: foreground before launch ignored");
    }
}

void willQuit() {
    if (theApplication()) stage::NotificationCenter::instance().postNotification(kQuitNotification, nullptr);
}

GameApplication* application() {
    return theApplication().get();
}

void destroyApplicationForTests() {
    theApplication().reset();
    fitPolicy() = stage::ResolutionPolicy::Auto;
}

bool applyFit(const std::string& name) {
    stage::ResolutionPolicy policy{};
    if (!stage::parseResolutionPolicy(name, policy)) {
        stage::logError("GameApplication: unknown fit \"%s\"; it stays %s", name.c_str(),
                        stage::resolutionPolicyName(fitPolicy()));
        return false;
    }
    fitPolicy() = policy;
    if (theApplication()) stage::Director::getInstance()->setResolutionPolicy(policy);
    return true;
}

stage::Rect touchSafeArea() {
    return kTouchSafeArea;
}

}  // namespace game
