/*
 * Compares rendered images with stored PNGs and gives drawing tests a GL context to render in.
 * GlTest::SetUp fetches the process-wide HeadlessGl and makes its context current; a test then
 * calls useFrame, draws, and can hand the image from frame() to matchesGolden. TearDown drains the
 * autorelease pool while that context is still current, and a global environment drains it once
 * more at the end, which covers tests outside GlTest.
 */
#include "Golden.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "stage/base/Ref.h"

namespace stage::test {

namespace {

// Objects a test autoreleased and no frame drained would otherwise be reported as leaks at exit.
class DrainPoolAtEnd : public ::testing::Environment {
public:
    void TearDown() override { AutoreleasePool::instance().drain(); }
};
// Google Test owns and deletes the environment. The variable exists so that the registration runs
// during static initialisation, before the tests start.
[[maybe_unused]] ::testing::Environment* const kDrainPool = ::testing::AddGlobalTestEnvironment(new DrainPoolAtEnd);

bool updateRequested() {
    const char* v = std::getenv("FEZZY_UPDATE_GOLDEN");
    return v && std::string_view(v) == "1";
}

std::string referencePath(const std::string& name) {
    return std::string(FEZZY_TEST_SOURCE_DIR) + "/golden/" + name + ".png";
}

}  // namespace

ScratchDir::ScratchDir(const std::string& name) {
    path_ = std::string(FEZZY_TEST_BINARY_DIR) + "/scratch/" + name + "-" + std::to_string(::getpid());
    std::error_code ec;
    // A folder can be left over from an earlier process with the same id. Failure to remove it is
    // ignored, whereas create_directories below throws.
    std::filesystem::remove_all(path_, ec);
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    // The error_code form reports a failed removal without throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

int largestDifference(const Image& a, const Image& b) {
    // One more than two 8-bit channels can differ by, so a size mismatch exceeds any tolerance in
    // 0..255.
    if (a.width() != b.width() || a.height() != b.height()) return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int ch = 0; ch < 4; ++ch)
                worst = std::max(worst, std::abs(a.pixel(x, y)[ch] - b.pixel(x, y)[ch]));
    return worst;
}

std::string goldenOutputDir() {
    std::string dir = std::string(FEZZY_TEST_BINARY_DIR) + "/golden-out";
    std::filesystem::create_directories(dir);
    return dir;
}

::testing::AssertionResult matchesGolden(const Image& actualIn, const std::string& name, int tolerance,
                                         size_t maxBadPixels) {
    if (actualIn.empty()) return ::testing::AssertionFailure() << "golden " << name << ": the image is empty";
    Image actual = actualIn;
    // Premultiplied, a fully transparent pixel is zero whatever its colour was, so invisible
    // colour can't fail the comparison.
    actual.premultiply();
    const std::string ref = referencePath(name);
    // Comes before the reference is read, so a first reference can be written where none exists
    // yet.
    if (updateRequested()) {
        if (!actual.saveToPng(ref)) return ::testing::AssertionFailure() << "cannot write " << ref;
        return ::testing::AssertionSuccess() << "rewrote " << ref;
    }
    const std::string actualPath = goldenOutputDir() + "/" + name + ".actual.png";
    Image expected;
    if (!expected.initWithFile(ref)) {
        actual.saveToPng(actualPath);
        return ::testing::AssertionFailure() << "no reference " << ref << " (actual image in " << actualPath
                                             << "; FEZZY_UPDATE_GOLDEN=1 writes it)";
    }
    // The loop below reads both images at the same coordinates, so unequal sizes must return
    // first.
    if (expected.width() != actual.width() || expected.height() != actual.height()) {
        actual.saveToPng(actualPath);
        return ::testing::AssertionFailure() << "golden " << name << ": size " << actual.width() << " x "
                                             << actual.height() << ", reference " << expected.width() << " x "
                                             << expected.height() << " (actual in " << actualPath << ")";
    }
    Image diff(actual.width(), actual.height());
    size_t bad = 0;
    int worst = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const uint8_t* a = actual.pixel(x, y);
            const uint8_t* e = expected.pixel(x, y);
            int d = 0;
            // A pixel counts by its worst channel: differences of 1, 0, 3, 0 make 3, which is bad
            // at a tolerance of 2.
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(a[c]) - int(e[c])));
            worst = std::max(worst, d);
            uint8_t* o = diff.pixel(x, y);
            if (d > tolerance) {
                ++bad;
                o[0] = 255; o[1] = 0; o[2] = 0; o[3] = 255;
            } else {
                int grey = (e[0] + e[1] + e[2]) / 3;
                // Fades the reference to greys from 64 to 127 (255 / 4 is 63), so the red stands
                // out.
                o[0] = o[1] = o[2] = static_cast<uint8_t>(64 + grey / 4);
                o[3] = 255;
            }
        }
    }
    if (bad <= maxBadPixels) return ::testing::AssertionSuccess();
    const std::string diffPath = goldenOutputDir() + "/" + name + ".diff.png";
    actual.saveToPng(actualPath);
    diff.saveToPng(diffPath);
    return ::testing::AssertionFailure() << "golden " << name << ": " << bad << " pixels differ by more than "
                                         << tolerance << " (worst " << worst << ", allowed " << maxBadPixels
                                         << " pixels); see " << actualPath << " and " << diffPath;
}

HeadlessGl* HeadlessGl::get() {
    // Runs once per process and remembers a failure too: after a null, later tests don't try
    // again. The casts give the lambda's returns one type.
    static HeadlessGl* instance = [] {
        auto* gl = new HeadlessGl();
        gl->surface = EglHeadlessSurface::create(64, 64);
        if (!gl->surface) return static_cast<HeadlessGl*>(nullptr);
        gl->renderer = std::make_unique<GLES2Renderer>(gl->surface.get());
        if (!gl->renderer->init()) return static_cast<HeadlessGl*>(nullptr);
        return gl;
    }();
    return instance;
}

void GlTest::SetUp() {
    gl_ = HeadlessGl::get();
    if (!gl_) {
        // A machine without GL would otherwise pass every drawing test without drawing anything.
        const char* allow = std::getenv("FEZZY_SKIP_GL");
        // GTEST_SKIP and FAIL both return from SetUp, so makeCurrent is not reached with a null
        // gl_.
        if (allow && std::string_view(allow) == "1") GTEST_SKIP() << "no headless GL ES 2 (FEZZY_SKIP_GL=1)";
        FAIL() << "no headless GL ES 2 on this machine (set FEZZY_SKIP_GL=1 to skip the drawing tests)";
    }
    gl_->surface->makeCurrent();
}

void GlTest::TearDown() {
    // Textures and targets made by the test go while their context is still the current one.
    AutoreleasePool::instance().drain();
}

void GlTest::useFrame(int width, int height, Size points) {
    ASSERT_TRUE(surface().resize(width, height));
    // The larger scale fills the frame and lets the other side overhang: 320 x 480 points in 640 x
    // 1136 give max(2, 2.367), so the viewport is 757.3 wide and starts at x = -58.7.
    float scale = std::max(width / points.width, height / points.height);
    float w = points.width * scale, h = points.height * scale;
    renderer().setViewport(width, height, Rect((width - w) / 2, (height - h) / 2, w, h), points);
}

Image GlTest::frame() {
    Image out;
    EXPECT_TRUE(renderer().screenshot(out));
    return out;
}

}  // namespace stage::test
