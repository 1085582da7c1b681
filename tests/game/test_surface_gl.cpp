// A re-created drawing surface, on a real GL ES 2 context (headless EGL): the running scene draws its
// pictures again after the surface-ready step reloads shaders and textures.
#include <cstdlib>
#include <memory>
#include <string_view>

#include "GameTestSupport.h"
#include "game/toolkit/ZavImage.h"
#include "stage/platform/gl/EglHeadlessSurface.h"
#include "stage/render/GLES2Renderer.h"

namespace {

class SurfaceGl : public gametest::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        surface_ = stage::EglHeadlessSurface::create(320, 480);
        if (!surface_) {
            const char* allow = std::getenv("FEZZY_SKIP_GL");
            if (allow && std::string_view(allow) == "1")
                GTEST_SKIP() << "no headless GL ES 2 (FEZZY_SKIP_GL=1)";
            FAIL() << "no headless GL ES 2 on this machine (set FEZZY_SKIP_GL=1 to skip the drawing tests)";
        }
        renderer_ = std::make_unique<stage::GLES2Renderer>(surface_.get());
        ASSERT_TRUE(renderer_->init());
        director()->setRenderer(renderer_.get());
    }
    void TearDown() override {
        resetAll();  // the scene and its textures go while the context is current
        stage::TextureCache::getInstance()->removeAllTextures();
        stage::AutoreleasePool::instance().drain();
        renderer_.reset();
        surface_.reset();
    }

    // The colour of the frame's centre pixel, RGBA.
    std::vector<int> centre() {
        stage::Image shot;
        EXPECT_TRUE(renderer_->screenshot(shot));
        if (shot.empty()) return {};
        const uint8_t* p = shot.pixel(shot.width() / 2, shot.height() / 2);
        return {p[0], p[1], p[2], p[3]};
    }

    std::unique_ptr<stage::EglHeadlessSurface> surface_;
    std::unique_ptr<stage::GLES2Renderer> renderer_;
};

TEST_F(SurfaceGl, RecreatedSurfaceRedrawsTheRunningScene) {
    // A solid red picture under the test's name, made on the CPU as a decoded file would be.
    std::vector<uint8_t> red(64 * 64 * 4);
    for (size_t i = 0; i < red.size(); i += 4) {
        red[i] = 255;
        red[i + 3] = 255;
    }
    stage::TextureCache::getInstance()->addTexture(
        "red.png", stage::Texture2D::createWithImage(stage::Image(64, 64, red, false)));

    game::surfaceReady(320, 480);
    frames(1);
    stage::Node* layer = director()->getRunningScene()->getChildren().front();
    ZavImage::imageAdd(layer, "red.png", 160, 240);
    frames(1);
    EXPECT_EQ(centre(), (std::vector<int>{255, 0, 0, 255}));

    // The platform loses the surface while in the background and makes a new one.
    game::enterBackground();
    ASSERT_TRUE(surface_->recreateContext());
    game::surfaceReady(320, 480);
    game::enterForeground();
    frames(1);
    EXPECT_EQ(centre(), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_GT(renderer_->stats().quads, 0u);
}

}  // namespace
