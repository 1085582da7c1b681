// Pictures are decoded one at a time, a band of rows at a time: building a scene holds none of its picture
// files decoded, and its first frames decode each picture as they upload it, a band after another into its
// storage, so that at any upload of a round of play (every scene change of the game) at most one picture is
// held decoded, and of it at most a band. Seen from the test's own wrapper of glTexImage2D and
// glTexSubImage2D.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "hosts/headless/Runner.h"
#include "stage/render/Texture2D.h"
#include "tests/memory/GlCounter.h"
#include "tests/memory/PlayRound.h"

namespace {

namespace fs = std::filesystem;

TEST(SceneDecoding, AtEveryUploadOfARoundAtMostThePictureBeingUploadedIsHeldDecoded) {
    const fs::path data = fs::temp_directory_path() / ("scene-decoding-" + std::to_string(::getpid()));
    fs::create_directories(data);
    memtest::resetGlTextures();
    struct Worst {
        size_t count = 0, bytes = 0, uploadBytes = 0;
        std::string scene;
    } worst;
    size_t uploads = 0, over = 0;
    std::string scene = "start";
    {
        hosts::Runner runner(memtest::roundOptions(data.string()));
        // From the first title frame on (the launch decodes the title's pictures ahead, on worker threads, on
        // purpose).
        ASSERT_TRUE(runner.start()) << runner.error();
        memtest::onTexImage([&](const memtest::GlTexture& t) {
            const stage::Texture2D::Residency decoded = stage::Texture2D::decodedWaiting();
            const size_t bytes = static_cast<size_t>(t.width) * t.height * t.bytesPerPixel;
            ++uploads;
            // The picture being uploaded, and nothing else; of a picture streamed, the band.
            if (decoded.count > 1 || decoded.bytes > std::max(bytes, stage::Texture2D::kDecodeBandBytes)) ++over;
            if (decoded.bytes > worst.bytes) worst = {decoded.count, decoded.bytes, bytes, scene};
        });
        // Twice round: the second round loads again what the first one's scenes released.
        for (int r = 1; r <= 2; ++r) {
            scene = "round " + std::to_string(r);
            ASSERT_TRUE(runner.runScript(memtest::kRound)) << "round " << r << ": " << runner.error();
            EXPECT_EQ(stage::Texture2D::decodedWaiting().count, 0u) << "at rest on the title, round " << r;
        }
        memtest::onTexImage({});
    }
    fs::remove_all(data);
    std::printf("%zu uploads; the most held decoded at one: %zu pictures, %zu bytes (the upload: %zu bytes, %s)\n",
                uploads, worst.count, worst.bytes, worst.uploadBytes, worst.scene.c_str());
    EXPECT_GT(uploads, 10u);
    EXPECT_EQ(over, 0u) << "uploads with more than their own picture held decoded; the most: " << worst.count
                        << " pictures, " << worst.bytes << " bytes, uploading " << worst.uploadBytes << " bytes";
    // Every picture file of the round comes from its file a band at a time: none is ever held whole.
    EXPECT_LE(worst.bytes, stage::Texture2D::kDecodeBandBytes) << worst.scene;
}

}  // namespace
