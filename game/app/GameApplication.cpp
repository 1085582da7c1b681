#include "game/app/GameApplication.h"

#include <memory>

#include "game/app/Globals.h"
#include "game/scenes/title/MainView.h"
#include "game/toolkit/ZavSound.h"
#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/core/NotificationCenter.h"
#include "stage/input/TouchDispatcher.h"
#include "stage/nodes/RenderTexture.h"
#include "stage/nodes/Scene.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/TextureCache.h"

namespace {

constexpr float kDesignWidth = 320.0f;
constexpr float kDesignHeight = 480.0f;
constexpr const char* kBackgroundMusic = "Fezzy_BG.m4a";
constexpr float kMusicVolume = 0.3f;

std::unique_ptr<GameApplication>& theApplication() {
    static std::unique_ptr<GameApplication> app;
    return app;
}

}  // namespace

bool GameApplication::applicationDidFinishLaunching() {
    stage::Director* director = stage::Director::getInstance();
    director->setProjection2D();

    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, stage::ResolutionPolicy::NoBorder);
    const stage::Size frame = director->getFrameSize();
    stage::logInfo("designResolutionSize: (%lf, %lf)", static_cast<double>(kDesignWidth),
                   static_cast<double>(kDesignHeight));
    stage::logInfo("frameSize: (%lf, %lf)", static_cast<double>(frame.width),
                   static_cast<double>(frame.height));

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

GameApplication* application() {
    return theApplication().get();
}

void destroyApplicationForTests() {
    theApplication().reset();
}

}  // namespace game
