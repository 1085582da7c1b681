#pragma once
// Golden-image comparison for rendering tests.
//
// matchesGolden compares an image with tests/golden/NAME.png pixel by pixel: a pixel matches when no
// channel (premultiplied RGBA) differs by more than `tolerance` (0..255). On failure NAME.actual.png and
// NAME.diff.png (mismatches in red over a faded copy of the reference) are written to golden-out/ in the
// test build folder. With FEZZY_UPDATE_GOLDEN=1 in the environment the reference is rewritten instead.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "stage/platform/gl/EglHeadlessSurface.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/Image.h"

namespace stage::test {

::testing::AssertionResult matchesGolden(const Image& actual, const std::string& name, int tolerance,
                                         size_t maxBadPixels = 0);

std::string goldenOutputDir();   // where actual and diff images go, created on demand

// The largest difference of any channel of any pixel between two images of one size (256 when the sizes
// differ).
int largestDifference(const Image& a, const Image& b);

// A fresh folder for one test's files, unique to the process (ctest runs tests in parallel processes),
// removed again when the object goes.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// One headless GL surface and renderer for the whole test process (contexts are slow to make).
// A test derived from GlTest fails when the machine has no surfaceless EGL, unless FEZZY_SKIP_GL=1.
struct HeadlessGl {
    std::unique_ptr<EglHeadlessSurface> surface;
    std::unique_ptr<GLES2Renderer> renderer;
    static HeadlessGl* get();          // null when unavailable
};

class GlTest : public ::testing::Test {
protected:
    // Frame of the given size with the window of `points` fitted no-border (as the Director does).
    void useFrame(int width, int height, Size points = Size(320, 480));
    void SetUp() override;
    void TearDown() override;
    EglHeadlessSurface& surface() { return *gl_->surface; }
    GLES2Renderer& renderer() { return *gl_->renderer; }
    // The frame as an image, top row first.
    Image frame();
    HeadlessGl* gl_ = nullptr;
};

}  // namespace stage::test
