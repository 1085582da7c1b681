#pragma once
// Shared set-up of the game scenario tests: a fresh engine and game state per test, frames on the virtual
// clock, and touches fed through the director's host entry (view pixels), as a host feeds them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/app/GameApplication.h"
#include "game/app/Globals.h"
#include "game/scenes/title/PromotionEndpoint.h"
#include "stage/audio/Audio.h"
#include "stage/base/Log.h"
#include "stage/base/Ref.h"
#include "stage/core/Director.h"
#include "stage/core/NotificationCenter.h"
#include "stage/input/Touch.h"
#include "stage/nodes/Scene.h"
#include "stage/render/TextureCache.h"

namespace gametest {

// An endpoint where nothing listens (the discard port), for tests that do not want the promotion offer.
inline constexpr const char* kNoPromotionService = "http://127.0.0.1:9/TolvanService.aspx";

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }

    static void resetAll() {
        game::destroyApplicationForTests();
        stage::Director::resetForTests();
        stage::Audio::instance().reset();
        // Every sound name resolves, so the recording backend shows what plays rather than "missing".
        stage::Audio::instance().setPathResolver([](const std::string& name) { return "/sounds/" + name; });
        game::resetGlobals();
        // A promotion service running on this machine (scripts/play.sh starts one) must not put its offer
        // over the scenes under test: the title's request goes to a closed port unless a test says otherwise.
        game::setPromotionEndpoint(kNoPromotionService);
        stage::AutoreleasePool::instance().drain();
    }

    static stage::Director* director() { return stage::Director::getInstance(); }

    // Runs n frames of 1/60 s.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director()->mainLoopStep();
    }
    // Runs whole frames covering the milliseconds (a multiple of 50 ms is exact: 3 frames).
    static void waitMs(int ms) { frames(static_cast<int>(std::lround(ms * 60.0 / 1000.0))); }

    // Touches at window points (y up), converted to view pixels the way a host reports them.
    static void touch(stage::TouchPhase phase, float x, float y, int id = 0) {
        director()->handleTouch(phase, id, director()->convertToUI(stage::Vec2{x, y}));
    }
    static void down(float x, float y, int id = 0) { touch(stage::TouchPhase::Began, x, y, id); }
    static void move(float x, float y, int id = 0) { touch(stage::TouchPhase::Moved, x, y, id); }
    static void up(float x, float y, int id = 0) { touch(stage::TouchPhase::Ended, x, y, id); }

    // Makes scene the running one (one frame applies the change).
    static void runScene(stage::Scene* scene) {
        director()->runWithScene(scene);
        frames(1);
    }

    // Log lines since a mark.
    static uint64_t logMark() { return stage::LogTail::instance().lastSequence(); }
    static bool loggedSince(uint64_t mark, const std::string& fragment) {
        for (const auto& line : stage::LogTail::instance().since(mark)) {
            if (line.text.find(fragment) != std::string::npos) return true;
        }
        return false;
    }
};

}  // namespace gametest

#include "stage/render/Image.h"
#include "stage/render/Texture2D.h"

namespace gametest {

// Puts a transparent picture of w x h pixels in the texture cache under name, as if loaded from a file.
inline void addTestPicture(const std::string& name, int w, int h) {
    stage::TextureCache::getInstance()->addTexture(name,
                                                   stage::Texture2D::createWithImage(stage::Image(w, h)));
}

}  // namespace gametest
