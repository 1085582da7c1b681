// The renderer on the GL ES 2 context of an SDL window (SDL's offscreen video driver: no display needed).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "Golden.h"
#include "stage/platform/gl/SdlGlSurface.h"
#include "stage/render/GLES2Renderer.h"

namespace stage {
namespace {

TEST(SdlSurfaceTest, RendererDrawsIntoAnSdlWindowContext) {
    // With the headless EGL up first, the driver libraries stay loaded for the whole process, so what
    // they keep for the process is attributed to them and not to an unloaded module.
    test::HeadlessGl::get();
    if (SDL_VideoInit("offscreen") != 0) {
        const char* allow = std::getenv("FEZZY_SKIP_GL");
        if (allow && std::string_view(allow) == "1") GTEST_SKIP() << SDL_GetError();
        FAIL() << "SDL offscreen video: " << SDL_GetError();
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        auto surface = SdlGlSurface::create(window);
        ASSERT_TRUE(surface);
        EXPECT_EQ(surface->width(), 64);
        EXPECT_EQ(surface->height(), 48);
        GLES2Renderer renderer(surface.get());
        ASSERT_TRUE(renderer.init());
        renderer.setViewport(64, 48, Rect(0, 0, 64, 48), Size(64, 48));
        renderer.beginFrame({1, 0, 0, 1});
        const Color4B green{0, 255, 0, 255};
        Quad q;
        q.bl = {{0, 0}, green, 0, 1};
        q.br = {{32, 0}, green, 1, 1};
        q.tl = {{0, 48}, green, 0, 0};
        q.tr = {{32, 48}, green, 1, 0};
        renderer.drawQuads(nullptr, BlendFunc::premultiplied(), &q, 1);
        renderer.endFrame();
        Image shot;
        ASSERT_TRUE(renderer.screenshot(shot));
        ASSERT_EQ(shot.width(), 64);
        EXPECT_EQ(shot.pixel(10, 24)[1], 255);   // left half green
        EXPECT_EQ(shot.pixel(50, 24)[0], 255);   // right half the clear colour
        EXPECT_EQ(shot.pixel(50, 24)[1], 0);
        surface->swap();
    }
    SDL_DestroyWindow(window);
    SDL_VideoQuit();
}

}  // namespace
}  // namespace stage
