// The in-process runner end to end: launch on a headless GL surface, a tiny script with touches, a shot
// and a dump; bad lines stop the run before anything is written; design coordinates reach the Director
// where a finger on the frame would.
#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/Runner.h"
#include "stage/core/Director.h"
#include "stage/render/Image.h"
#include "stage/render/TextureAtlas.h"
#include "stage/render/TextureCache.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class RunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        out_ = fs::path(FEZZY_TEST_BINARY_DIR) / "runner_out" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(out_);
        fs::create_directories(out_);
    }

    hosts::RunnerOptions options(bool gl = true) {
        hosts::RunnerOptions o;
        o.settings.dataDir = (out_ / "data").string();
        o.outputDir = out_.string();
        o.gl = gl;
        return o;
    }

    // Starts the runner; skips drawing tests where the machine has no headless GL and FEZZY_SKIP_GL=1.
    void start(hosts::Runner& runner) {
        if (runner.start()) return;
        const char* allow = std::getenv("FEZZY_SKIP_GL");
        if (runner.options().gl && allow && std::string_view(allow) == "1" &&
            runner.error().find("GL") != std::string::npos)
            GTEST_SKIP() << runner.error();
        FAIL() << runner.error();
    }

    fs::path out_;
};

TEST_F(RunnerTest, TinyScriptWritesAShotAndADump) {
    hosts::Runner runner(options());
    start(runner);
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string script =
        "# launch, then a few touches\n"
        "wait 0.5\n"
        "tap 384 512\n"
        "drag 100 100 600 900 0.25\n"
        "down 100 100 0\n"
        "down 300 300 1\n"
        "up 100 100 0\n"
        "up 300 300 1\n"
        "shot shots/title.png\n"
        "dump state.json\n";
    ASSERT_TRUE(runner.runScript(script)) << runner.error();

    stage::Image shot;
    ASSERT_TRUE(shot.initWithFile((out_ / "shots/title.png").string()));
    EXPECT_EQ(shot.width(), 640);
    EXPECT_EQ(shot.height(), 960);

    std::ifstream in(out_ / "state.json");
    const json state = json::parse(in);
    // Launch frame + 30 + tap's one + drag's 15.
    EXPECT_EQ(state["frame"], 1 + 30 + 1 + 15);
    EXPECT_NEAR(state["time"].get<double>(), 47.0 / 60.0, 1e-3);
    EXPECT_EQ(state["scene"], "MainView");
    EXPECT_EQ(state["window"], json::array({320, 480}));
    EXPECT_EQ(state["frame_size"], json::array({640, 960}));
    EXPECT_EQ(state["globals"]["all_sound"], 1);
    EXPECT_EQ(state["audio"]["music"]["file"], "Fezzy_BG.m4a");
    EXPECT_EQ(state["audio"]["music_volume"], 0.3);
    // The launch lines are in the first dump.
    bool launchLogged = false;
    for (const json& line : state["log"])
        launchLogged |= line.get<std::string>().find("designResolutionSize: (320.000000, 480.000000)") !=
                        std::string::npos;
    EXPECT_TRUE(launchLogged);
}

TEST_F(RunnerTest, LifecycleCommandsKeepTheScene) {
    hosts::Runner runner(options());
    start(runner);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(
        runner.runScript("frames 3\nbackground\nframes 5\nsurface-lost\nforeground\nframes 2\nback\n"
                         "shot after.png\n"))
        << runner.error();
    const json state = runner.dump();
    EXPECT_EQ(state["scene"], "MainView");
    EXPECT_EQ(state["audio"]["music"]["state"], "playing");
    // Frames stand still in the background.
    EXPECT_EQ(state["frame"], 1 + 3 + 2);
    // The new context drew the pictures again: a lost texture would leave the frame black.
    stage::Image after;
    ASSERT_TRUE(after.initWithFile((out_ / "after.png").string()));
    size_t black = 0;
    for (int y = 0; y < after.height(); y += 8)
        for (int x = 0; x < after.width(); x += 8) {
            const uint8_t* p = after.pixel(x, y);
            if (p[0] < 8 && p[1] < 8 && p[2] < 8) ++black;
        }
    EXPECT_LT(black, 10u);
}

TEST_F(RunnerTest, ABadLineStopsTheRunBeforeAnythingRuns) {
    hosts::Runner runner(options(false));
    start(runner);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(runner.runScript("frames 2\ndump early.json\n\ntap 1\nframes 2\n"));
    EXPECT_NE(runner.error().find("RUNNER: line 4:"), std::string::npos) << runner.error();
    EXPECT_FALSE(fs::exists(out_ / "early.json"));
    EXPECT_EQ(runner.dump()["frame"], 1);
}

TEST_F(RunnerTest, AFailingCommandNamesItsLine) {
    hosts::Runner runner(options(false));
    start(runner);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(runner.runScript("frames 1\nshot x.png\nframes 1\n"));
    EXPECT_NE(runner.error().find("RUNNER: line 2:"), std::string::npos) << runner.error();
    EXPECT_EQ(runner.dump()["frame"], 2);
}

TEST_F(RunnerTest, OnlyOneRunnerAtATimeAndTheNextLaunchesAfresh) {
    {
        hosts::Runner first(options(false));
        start(first);
        if (HasFatalFailure()) return;
        first.frames(10);
        hosts::Runner second(options(false));
        EXPECT_FALSE(second.start());
        EXPECT_NE(second.error().find("another runner"), std::string::npos);
    }
    hosts::Runner third(options(false));
    start(third);
    if (HasFatalFailure()) return;
    const json state = third.dump();
    EXPECT_EQ(state["frame"], 1);
    // Only this run's title asked for the promotion: the first run's request is not listed again.
    EXPECT_EQ(state["http"].size(), 1u) << state["http"].dump();
}

// The render figures: the dump's render part, the stats line, pictures released on a scene change and on
// the low-memory signal, and the draw calls of the first scenes with the pack's atlases.
TEST_F(RunnerTest, DumpAndStatsShowTheLastFrameAndScenesReleaseWhatTheyNoLongerShow) {
    hosts::Runner runner(options());
    start(runner);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(runner.runScript("wait 2\n")) << runner.error();
    const json title = runner.dump()["render"];
    for (const char* key :
         {"draw_calls", "quads", "triangles", "texture_switches", "textures", "texture_bytes"})
        ASSERT_TRUE(title.contains(key) && title[key].is_number_unsigned()) << key << " in " << title.dump();
    EXPECT_GE(title["quads"].get<int>(), 8) << title.dump();
    EXPECT_GT(title["texture_bytes"].get<long>(), 0);
    EXPECT_EQ(title["texture_switches"].get<int>() + 1, title["draw_calls"].get<int>()) << title.dump();
    const bool atlases = stage::TextureAtlas::getInstance()->pictureCount() > 0;
    // The title's pictures come from two sheets (the title's and the buttons').
    if (atlases) {
        EXPECT_LE(title["draw_calls"].get<int>(), 4) << title.dump();
    }

    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(runner.runScript("stats\n")) << runner.error();
    const std::string line = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(line.rfind("STATS: frame ", 0), 0u) << line;
    EXPECT_NE(line.find(" scene MainView draw_calls " + title["draw_calls"].dump() + " "), std::string::npos)
        << line;
    EXPECT_NE(line.find(" texture_bytes " + title["texture_bytes"].dump()), std::string::npos) << line;

    // Play: the selection. The title's play button is nowhere in it and is released with the title.
    stage::TextureCache* cache = stage::TextureCache::getInstance();
    ASSERT_NE(cache->textureForKey("mainscreen_play.png"), nullptr);
    ASSERT_TRUE(runner.runScript("tap 360 225\nwait 2.5\n")) << runner.error();
    const json selection = runner.dump();
    ASSERT_EQ(selection["scene"], "SelectView");
    EXPECT_EQ(cache->textureForKey("mainscreen_play.png"), nullptr);
    EXPECT_NE(cache->textureForKey("select_shelf.png"), nullptr);
    if (atlases) {
        EXPECT_LT(selection["render"]["draw_calls"].get<int>(), 20) << selection["render"].dump();
    }

    // A picture loaded but shown by nothing goes on the low-memory signal; what the scene shows stays.
    ASSERT_NE(cache->addImage("Bird1_2.png"), nullptr);
    ASSERT_TRUE(runner.runScript("frames 1\nlow-memory\nframes 1\n")) << runner.error();
    EXPECT_EQ(cache->textureForKey("Bird1_2.png"), nullptr);
    EXPECT_NE(cache->textureForKey("select_shelf.png"), nullptr);
    EXPECT_EQ(runner.dump()["render"]["quads"], selection["render"]["quads"]);
}

// The frames are fenced where the headless EGL display offers fences, only flushed with fencedFrames false,
// and the game draws the same either way, across a lost surface too.
TEST_F(RunnerTest, FramesAreFencedWhereTheDisplayOffersItAndDrawTheSameEitherWay) {
    std::vector<stage::Image> shots;
    for (const bool fenced : {true, false}) {
        hosts::RunnerOptions o = options();
        o.fencedFrames = fenced;
        hosts::Runner runner(o);
        start(runner);
        if (IsSkipped() || HasFatalFailure()) return;
        const char* extensions = eglQueryString(eglGetCurrentDisplay(), EGL_EXTENSIONS);
        const bool offered =
            extensions && std::string_view(extensions).find("EGL_KHR_fence_sync") != std::string_view::npos;
        EXPECT_EQ(runner.framesFenced(), fenced && offered) << "fenced " << fenced;
        const std::string shot = fenced ? "fenced.png" : "flushed.png";
        ASSERT_TRUE(
            runner.runScript("wait 0.5\ntap 384 512\nwait 0.5\nsurface-lost\nwait 0.25\nshot " + shot + "\n"))
            << runner.error();
        shots.emplace_back();
        ASSERT_TRUE(shots.back().initWithFile((out_ / shot).string()));
    }
    EXPECT_EQ(shots[0].data(), shots[1].data());
}

struct FramePoint {
    int frameWidth, frameHeight;
    double designX, designY;
    float viewX, viewY;  // frame pixels, origin top-left
};

void PrintTo(const FramePoint& c, std::ostream* os) {
    *os << "frame " << c.frameWidth << "x" << c.frameHeight << ", design (" << c.designX << ", " << c.designY
        << ") to view (" << c.viewX << ", " << c.viewY << ")";
}

class RunnerCoordinates : public ::testing::TestWithParam<FramePoint> {};

TEST_P(RunnerCoordinates, DesignUnitsGoThroughTheNoBorderFit) {
    const FramePoint& p = GetParam();
    hosts::RunnerOptions o;
    o.gl = false;
    o.settings.frameWidth = p.frameWidth;
    o.settings.frameHeight = p.frameHeight;
    o.settings.fit = "crop";  // the no-border fit on every shape (auto shows all of 3:4 and 9:16)
    o.settings.dataDir = (fs::path(FEZZY_TEST_BINARY_DIR) / "runner_out" / "coordinates").string();
    hosts::Runner runner(o);
    ASSERT_TRUE(runner.start()) << runner.error();
    const stage::Vec2 view = hosts::Runner::designToView(p.designX, p.designY);
    EXPECT_NEAR(view.x, p.viewX, 1e-3);
    EXPECT_NEAR(view.y, p.viewY, 1e-3);
    const stage::Vec2 back = hosts::Runner::viewToDesign(view);
    EXPECT_NEAR(back.x, p.designX, 1e-3);
    EXPECT_NEAR(back.y, p.designY, 1e-3);
}

// 640 x 960 is the window scaled by 2 exactly; 768 x 1024 (3:4) scales by 2.4 and crops 64 pixels at the top
// and bottom; 1080 x 1920 (9:16) scales by 4 and crops 100 pixels at the left and right.
INSTANTIATE_TEST_SUITE_P(
    Frames, RunnerCoordinates,
    ::testing::Values(FramePoint{640, 960, 384, 512, 320, 480}, FramePoint{640, 960, 0, 0, 0, 960},
                      FramePoint{640, 960, 768, 1024, 640, 0}, FramePoint{768, 1024, 384, 512, 384, 512},
                      FramePoint{768, 1024, 0, 0, 0, 1088}, FramePoint{1080, 1920, 0, 1024, -100, 0},
                      FramePoint{1080, 1920, 768, 0, 1180, 1920}));

}  // namespace
