// Ten rounds of the whole game in one process, as a child plays on and on: title, selection, the three
// treatment phases, the studio and home. What GL holds for textures, counted by the
// test's own wrapper over the GL calls, and the process's anonymous memory are the same after the tenth
// round as after the second.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "hosts/headless/Runner.h"
#include "stage/render/Texture2D.h"
#include "tests/memory/GlCounter.h"
#include "tests/memory/PlayRound.h"

namespace {

namespace fs = std::filesystem;

// kB of a /proc/self/status line.
long procStatus(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
    return -1;
}

struct Reading {
    memtest::GlTextures gl;
    stage::Texture2D::Residency counted;
    long anonKb = 0;
};

TEST(MemoryRounds, TenRoundsOfPlayHoldTheSameTexturesAndMemoryAsTwo) {
    // llvmpipe's rasterizer threads keep finished frames' work (and the textures it sampled) for as long as
    // they run behind, which depends on the machine's load: on a busy machine the tenth round read 5 to 31 MB
    // above the second in some runs and the same in others. Rasterizing on the drawing thread takes that
    // out, so what is compared is the game's own memory (the driver's reads the same every round there:
    // 39.0 and 39.2 MB in eight runs side by side). Set before the display is opened, which reads it.
    ::setenv("LP_NUM_THREADS", "0", 0);
    const fs::path data = fs::temp_directory_path() / ("memory-rounds-" + std::to_string(::getpid()));
    fs::create_directories(data);
    memtest::resetGlTextures();
    Reading second, tenth;
    {
        hosts::Runner runner(memtest::roundOptions(data.string()));
        ASSERT_TRUE(runner.start()) << runner.error();
        for (int r = 1; r <= 10; ++r) {
            ASSERT_TRUE(runner.runScript(memtest::kRound)) << "round " << r << ": " << runner.error();
            ASSERT_EQ(runner.dump()["scene"], "MainView") << "round " << r;
            if (r == 2 || r == 10) {
                Reading& now = r == 2 ? second : tenth;
                now.gl = memtest::liveGlTextures();
                now.counted = stage::Texture2D::resident();
                now.anonKb = procStatus("RssAnon");
            }
        }
    }
    fs::remove_all(data);
    std::printf("GL textures after round 2: %zu, %zu bytes (counted by the renderer: %zu, %zu); after round 10: %zu, "
                "%zu bytes; anonymous memory %ld kB and %ld kB\n",
                second.gl.count, second.gl.bytes, second.counted.count, second.counted.bytes, tenth.gl.count,
                tenth.gl.bytes, second.anonKb, tenth.anonKb);
    // The renderer's own account is what GL holds.
    EXPECT_EQ(second.counted.count, second.gl.count);
    EXPECT_EQ(second.counted.bytes, second.gl.bytes);
    EXPECT_GT(second.gl.count, 0u);
    EXPECT_EQ(tenth.gl.count, second.gl.count);
    EXPECT_EQ(tenth.gl.bytes, second.gl.bytes);
    ASSERT_GT(second.anonKb, 0);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed blocks in its quarantine (up to 256 MB) before it reuses them, so the
    // process's memory grows round after round without any leak; its leak scan at exit covers this build.
    std::printf("anonymous memory not compared under AddressSanitizer\n");
#else
    EXPECT_LE(tenth.anonKb - second.anonKb, 2 * 1024)
        << "anonymous memory " << second.anonKb << " kB after round 2, " << tenth.anonKb << " kB after round 10";
#endif
}

}  // namespace
