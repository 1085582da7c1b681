// The runner's render figures: the dump's render part, the stats line, pictures released on a scene change
// and on the low-memory signal, and the draw calls of the first scenes with the pack's atlases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "hosts/headless/Runner.h"
#include "stage/render/TextureAtlas.h"
#include "stage/render/TextureCache.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class RunnerRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        out_ = fs::path(FEZZY_TEST_BINARY_DIR) / "runner_out" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(out_);
        fs::create_directories(out_);
    }
    hosts::RunnerOptions options() {
        hosts::RunnerOptions o;
        o.settings.dataDir = (out_ / "data").string();
        o.outputDir = out_.string();
        return o;
    }
    void start(hosts::Runner& runner) {
        if (runner.start()) return;
        const char* allow = std::getenv("FEZZY_SKIP_GL");
        if (allow && std::string_view(allow) == "1" && runner.error().find("GL") != std::string::npos)
            GTEST_SKIP() << runner.error();
        FAIL() << runner.error();
    }
    fs::path out_;
};

TEST_F(RunnerRenderTest, DumpAndStatsShowTheLastFrameAndScenesReleaseWhatTheyNoLongerShow) {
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

}  // namespace
