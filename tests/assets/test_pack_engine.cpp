// The engine's own particle reader accepts every definition in the pack and reads what the
// generator meant.
#include "PackTestSupport.h"

#include "stage/nodes/ParticleConfig.h"
#include "stage/nodes/PlistParser.h"

#include <gtest/gtest.h>

using namespace packtest;

namespace {

TEST(PackEngine, ParticleReaderAcceptsEveryDefinition) {
    int definitions = 0;
    for (const auto& entry : std::filesystem::directory_iterator(packDir())) {
        const std::string name = entry.path().filename().string();
        if (!endsWith(name, ".plist")) continue;
        ++definitions;
        const auto bytes = readBytes(entry.path().string());
        stage::PlistValue root;
        std::string error;
        // Parsing and loading are asserted, because the values checked below mean nothing once
        // either has failed; the error text says what the reader rejected.
        ASSERT_TRUE(stage::parsePlist(bytes.data(), bytes.size(), root, error)) << name << ": " << error;
        stage::ParticleConfig config;
        ASSERT_TRUE(stage::loadParticleConfig(root, config, error)) << name << ": " << error;
        EXPECT_EQ(config.mode, stage::EmitterMode::Gravity) << name;
        EXPECT_GT(config.maxParticles, 0) << name;
        EXPECT_GT(config.life, 0) << name;
        EXPECT_GT(config.emissionRate, 0) << name << " would never emit";
        EXPECT_GT(config.startSize, 0) << name;
        EXPECT_GT(config.startColor.a, 0) << name << " starts invisible";
        // The reader only yields a file name here, so the texture's presence in the pack is
        // checked separately.
        EXPECT_TRUE(std::filesystem::exists(packPath(config.textureFileName))) << name << ": " << config.textureFileName;
    }
    // The loop passes on a folder without definitions, so the exact count guards against that.
    // Adding or removing a definition means changing this number and the one in
    // test_pack_media.cpp.
    EXPECT_EQ(definitions, 13);
}

}  // namespace
