// Golden screenshots of the title after its entry and of the selection with each monster shown, drawn
// with the generated asset pack on a headless GL ES 2 surface of a 640 x 960 phone.
//
// The pack is the one of this build tree (assets/pack) unless FEZZY_PACK_DIR names another folder.
// FEZZY_UPDATE_GOLDEN=1 rewrites the references (look at them before committing).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "stage/base/Ref.h"
#include "stage/platform/gl/EglHeadlessSurface.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/Image.h"

#include "tests/stage/Golden.h"
#include "tests/game/TestPack.h"

#include "GameTestSupport.h"
#include "game/app/ZavNavigation.h"
#include "game/scenes/title/MainView.h"
#include "game/scenes/title/SelectView.h"
#include "game/toolkit/ZavTimer.h"
#include "stage/core/FileUtils.h"
#include "stage/core/Settings.h"
#include "stage/platform/Services.h"

namespace {

namespace golden = stage::test;

// Tolerance of one channel, and how many pixels may exceed it (particles and bird wings are the
// likeliest to differ between GL drivers).
constexpr int kTolerance = 8;
constexpr size_t kMaxBadPixels = 2000;  // of 614,400

using gametest::packDir;

class TitleGolden : public gametest::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // Stand-in pictures other suites put in the cache must not hide the pack's.
        stage::TextureCache::getInstance()->removeAllTextures();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(packDir() + "/mainscreen_main_bg.png", ec))
            GTEST_FAIL() << "no asset pack in " << packDir() << " (build the fezzy-pack target)";
        surface_ = stage::EglHeadlessSurface::create(640, 960);
        if (!surface_) {
            const char* allow = std::getenv("FEZZY_SKIP_GL");
            if (allow && std::string_view(allow) == "1")
                GTEST_SKIP() << "no headless GL ES 2 (FEZZY_SKIP_GL=1)";
            GTEST_FAIL()
                << "no headless GL ES 2 on this machine (set FEZZY_SKIP_GL=1 to skip the drawing tests)";
        }
        renderer_ = std::make_unique<stage::GLES2Renderer>(surface_.get());
        ASSERT_TRUE(renderer_->init());
        director()->setRenderer(renderer_.get());

        stage::Settings settings;
        settings.headless = true;
        settings.assetDir = packDir();
        settings.seed = 7;
        searchPaths_ = stage::FileUtils::getInstance()->getSearchPaths();
        writablePath_ = stage::FileUtils::getInstance()->getWritablePath();
        settings.dataDir = writablePath_;
        stage::FileUtils::getInstance()->setSearchPaths({""});
        stage::setUpServices(settings);
        // The promotion alert is not part of these pictures.
        alertopen = 1000;
        game::surfaceReady(640, 960);
        frames(1);
    }
    void TearDown() override {
        resetAll();  // the scene and its textures go while the context is current
        stage::TextureCache::getInstance()->removeAllTextures();
        stage::AutoreleasePool::instance().drain();
        renderer_.reset();
        surface_.reset();
        // Later suites find files where they did before.
        stage::FileUtils::getInstance()->setSearchPaths(searchPaths_);
    }

    stage::Image shot() {
        stage::Image image;
        EXPECT_TRUE(renderer_->screenshot(image));
        return image;
    }

    std::unique_ptr<stage::EglHeadlessSurface> surface_;
    std::unique_ptr<stage::GLES2Renderer> renderer_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

TEST_F(TitleGolden, TitleAfterItsEntry) {
    waitMs(1100);
    EXPECT_TRUE(golden::matchesGolden(shot(), "title_after_entry", kTolerance, kMaxBadPixels));
}

TEST_F(TitleGolden, SelectionWithEachMonsterShown) {
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        all_character = k;
        ZavNavigation::presentView(SelectView::scene());
        frames(1);
        auto* select = dynamic_cast<SelectView*>(director()->getRunningScene()->getChildren().front());
        ASSERT_NE(select, nullptr);
        // The buttons have dropped in, the sparkle has faded and no idle wiggle has started yet.
        waitMs(2400);
        EXPECT_TRUE(
            golden::matchesGolden(shot(), "select_monster_" + std::to_string(k), kTolerance, kMaxBadPixels));
    }
}

}  // namespace
