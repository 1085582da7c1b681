// The renderer lets a driver that keeps the work of finished frames (llvmpipe, with the textures that work
// drew) drop it once textures are given back: behind each of the two frames that end after texture bytes
// went, a few empty passes into a 1 x 1 target of its own, each handed to the driver, and none otherwise.
// Watched through this test's own definitions of glBindFramebuffer, glClear and glFlush, which note the
// call and pass it on to the GL library.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "stage/base/Ref.h"
#include "stage/platform/gl/EglHeadlessSurface.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/Image.h"
#include "stage/render/Texture2D.h"
#include "tests/memory/GlCounter.h"

namespace {

struct Call {
    enum Kind { Bind, Clear, Flush } kind;
    GLuint framebuffer;   // bound when called
};
std::vector<Call> gCalls;
GLuint gBoundFbo = 0;

}  // namespace

extern "C" {

GL_APICALL void GL_APIENTRY glBindFramebuffer(GLenum target, GLuint framebuffer) {
    static auto next = memtest::nextGl<void (*)(GLenum, GLuint)>("glBindFramebuffer");
    if (target == GL_FRAMEBUFFER) gBoundFbo = framebuffer;
    gCalls.push_back({Call::Bind, framebuffer});
    next(target, framebuffer);
}

GL_APICALL void GL_APIENTRY glClear(GLbitfield mask) {
    static auto next = memtest::nextGl<void (*)(GLbitfield)>("glClear");
    gCalls.push_back({Call::Clear, gBoundFbo});
    next(mask);
}

GL_APICALL void GL_APIENTRY glFlush() {
    static auto next = memtest::nextGl<void (*)()>("glFlush");
    gCalls.push_back({Call::Flush, gBoundFbo});
    next();
}

}  // extern "C"

namespace stage {
namespace {

class DriverWorkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        surface_ = EglHeadlessSurface::create(64, 64);
        if (!surface_ || !surface_->makeCurrent()) {
            const char* allow = std::getenv("FEZZY_SKIP_GL");
            if (allow && std::string_view(allow) == "1") GTEST_SKIP() << "no headless GL ES 2";
            FAIL() << "no headless GL ES 2 on this machine (set FEZZY_SKIP_GL=1 to skip)";
        }
        renderer_ = std::make_unique<GLES2Renderer>(surface_.get());
        ASSERT_TRUE(renderer_->init());
        renderer_->setViewport(64, 64, Rect(0, 0, 64, 64), Size(64, 64));
    }
    void TearDown() override { AutoreleasePool::instance().drain(); }

    // One frame drawing the texture (none: nothing) over the whole window; the passes its end handed to
    // the driver: clears of a target that is not the surface's, each followed by a flush before anything else.
    struct Passes {
        int count = 0;
        bool eachFlushed = true;
        bool surfaceBoundAfter = false;
    };
    Passes frame(Texture2D* texture) {
        renderer_->beginFrame({0, 0, 0, 1});
        if (texture) {
            const Quad quad = quadOver(64, 64, {255, 255, 255, 255});
            renderer_->drawQuads(texture, BlendFunc::premultiplied(), &quad, 1);
        }
        gCalls.clear();
        renderer_->endFrame();
        Passes p;
        const GLuint surfaceFbo = surface_->framebuffer();
        for (size_t i = 0; i < gCalls.size(); ++i) {
            if (gCalls[i].kind != Call::Clear || gCalls[i].framebuffer == surfaceFbo) continue;
            ++p.count;
            p.eachFlushed = p.eachFlushed && i + 1 < gCalls.size() && gCalls[i + 1].kind == Call::Flush;
        }
        p.surfaceBoundAfter = gBoundFbo == surfaceFbo;
        return p;
    }
    static Quad quadOver(float w, float h, Color4B c) {
        Quad q;
        q.bl = {{0, 0}, c, 0, 1};
        q.br = {{w, 0}, c, 1, 1};
        q.tl = {{0, h}, c, 0, 0};
        q.tr = {{w, h}, c, 1, 0};
        return q;
    }
    static RefPtr<Texture2D> picture(int w, int h, uint8_t red) {
        Image image(w, h);
        image.fillRect(0, 0, w, h, red, 0, 0, 255);
        return RefPtr<Texture2D>(Texture2D::createWithImage(image));
    }

    std::unique_ptr<EglHeadlessSurface> surface_;
    std::unique_ptr<GLES2Renderer> renderer_;
};

TEST_F(DriverWorkTest, TwoFramesAfterTexturesGoHandTheDriverEmptyPassesAndNoOthersDo) {
    if (!renderer_->driverKeepsFinishedWork()) GTEST_SKIP() << "the driver lets finished work go itself";
    // A picture over the threshold (1024 x 512 x 4 bytes, 2 MB) and one under it (64 x 64, 16 kB).
    RefPtr<Texture2D> large = picture(1024, 512, 200);
    RefPtr<Texture2D> small = picture(64, 64, 100);
    ASSERT_TRUE(large && small);
    AutoreleasePool::instance().drain();   // the test's references are the last
    struct Step {
        const char* what;
        int passes;
    };
    std::vector<Step> steps;
    auto note = [&](const char* what, const Passes& p) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(p.eachFlushed);
        EXPECT_TRUE(p.surfaceBoundAfter) << "the frame's target is bound again";
        steps.push_back({what, p.count});
    };
    note("drawing the large one", frame(large.get()));
    note("drawing the small one", frame(small.get()));
    small.reset();   // 16 kB given back
    note("after the small one went", frame(nullptr));
    note("the frame after that", frame(nullptr));
    large.reset();   // 2 MB given back
    note("after the large one went", frame(nullptr));
    note("the frame after that", frame(nullptr));
    note("the third frame", frame(nullptr));
    const int expected[] = {0, 0, 0, 0, GLES2Renderer::kDropPasses, GLES2Renderer::kDropPasses, 0};
    ASSERT_EQ(steps.size(), std::size(expected));
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].passes, expected[i]) << steps[i].what;

    // Drawing after the passes lands in the frame as before.
    RefPtr<Texture2D> red = picture(8, 8, 255);
    frame(red.get());
    Image shot;
    ASSERT_TRUE(renderer_->screenshot(shot));
    const uint8_t* px = shot.pixel(32, 32);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
}

}  // namespace
}  // namespace stage
