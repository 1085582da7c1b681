/*
 * Runs the service setup with headless and with windowed settings and checks which platform and
 * audio backend each one installs. The headless test then makes the calls a scene would make and
 * compares the JSON dumps of the audio, platform and HTTP state with them. The services are
 * process-wide singletons, so the fixture saves the search paths before each test and puts the
 * shared state back afterwards. Setup has to come before any use of the singletons, since it picks
 * their backends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "stage/audio/Audio.h"
#include "stage/base/Random.h"
#include "stage/core/FileUtils.h"
#include "stage/core/MainThreadQueue.h"
#include "stage/net/HttpClient.h"
#include "stage/platform/Platform.h"
#include "stage/platform/RecordingPlatform.h"
#include "stage/platform/Services.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Tests in one process share this name, so a directory left by an earlier one is removed
        // first.
        dir_ = fs::temp_directory_path() / ("fezzy-services-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "assets");
        searchPaths_ = stage::FileUtils::getInstance()->getSearchPaths();
    }
    void TearDown() override {
        // The singletons outlive the fixture. They are reset before the directory goes, so no
        // later test finds search paths or a writable path that point into a deleted tree.
        stage::FileUtils::getInstance()->setSearchPaths(searchPaths_);
        stage::FileUtils::getInstance()->setWritablePath("");
        stage::Platform::setInstance(nullptr);
        stage::Audio::instance().reset();
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::vector<std::string> searchPaths_;
};

TEST_F(ServicesTest, HeadlessSettingsGiveRecordingServicesAndADumpOfWhatTheGameAsked) {
    stage::Settings settings;
    settings.headless = true;
    settings.assetDir = (dir_ / "assets").string();
    settings.dataDir = (dir_ / "data").string();
    settings.adRequest = "fezzy://ads/request";
    settings.seed = 1234;
    settings.mute = true;
    std::ofstream(dir_ / "assets" / "title.ogg") << "x";
    std::ofstream(dir_ / "assets" / "Fezzy_BG.ogg") << "x";
    stage::setUpServices(settings);

    EXPECT_STREQ(stage::Platform::instance().name(), "recording");
    EXPECT_STREQ(stage::Audio::instance().backend().name(), "recording");
    EXPECT_TRUE(stage::Audio::instance().isMuted());
    EXPECT_EQ(stage::Platform::instance().getWritablePath(), (dir_ / "data").string() + "/");
    // The game asks for an .m4a name while the asset directory holds the .ogg of the same stem;
    // resolve returns the file that exists.
    EXPECT_EQ(stage::Audio::instance().resolve("title.m4a"), (dir_ / "assets" / "title.ogg").string());
    // The first number after setup must equal the first one after seeding with 1234 by hand, which
    // shows that setup passed the seed on.
    const uint32_t first = stage::Random::instance().next();
    stage::Random::instance().seed(1234);
    EXPECT_EQ(stage::Random::instance().next(), first);

    // What a scene does: music, an effect, the advertising request, the store link, the back key's call.
    auto& audio = stage::Audio::instance();
    audio.playMusic("Fezzy_BG.m4a", true);
    audio.setMusicVolume(0.3f);
    const unsigned id = audio.playEffect("title.m4a");
    stage::Platform::instance().openURL("fezzy://ads/request");
    stage::Platform::instance().openURL("market://details?id=skyblocks");
    stage::Platform::instance().callStaticMethod("com/drevmark/vorplent/Vorplent", "getInstance",
                                                 "()Lcom/drevmark/vorplent/Vorplent;");
    const json a = stage::dumpAudioState();
    EXPECT_EQ(a["music"], json({{"file", "Fezzy_BG.m4a"}, {"loop", true}, {"state", "playing"}}));
    EXPECT_FLOAT_EQ(a["music_volume"].get<float>(), 0.3f);  // the game's volume, not the muted output
    EXPECT_FLOAT_EQ(a["effects_volume"].get<float>(), 1.0f);
    // Music and effects are dumped apart: two sounds were started, but this list holds just the
    // effect. It keeps the name the game used, not the resolved .ogg path.
    ASSERT_EQ(a["effects"].size(), 1u);
    EXPECT_EQ(a["effects"][0]["id"], id);
    EXPECT_EQ(a["effects"][0]["file"], "title.m4a");
    EXPECT_EQ(a["effects"][0]["loop"], false);
    EXPECT_TRUE(a["effects"][0].contains("state"));
    EXPECT_TRUE(a["effects"][0].contains("time"));

    const json p = stage::dumpPlatformState();
    EXPECT_EQ(p["opened_urls"], json({"fezzy://ads/request", "market://details?id=skyblocks"}));
    EXPECT_EQ(p["static_calls"], json::parse(R"([{"class": "com/drevmark/vorplent/Vorplent",
        "method": "getInstance", "signature": "()Lcom/drevmark/vorplent/Vorplent;"}])"));

    stage::MainThreadQueue queue;
    // The client gets a queue of its own, and no callback is passed. The failed state is read from
    // the client once it is idle, without running anything from the queue.
    stage::HttpClient client(&queue);
    client.send("ftp://nowhere/", "GET test1", nullptr);
    client.waitForIdle(5);
    EXPECT_EQ(stage::dumpHttpState(&client),
              json::parse(R"([{"url": "ftp://nowhere/", "tag": "GET test1", "state": "failed"}])"));
}

TEST_F(ServicesTest, WindowedSettingsGiveTheDesktopBridge) {
    stage::Settings settings;
    settings.dataDir = (dir_ / "data").string();
    // SDL reads this variable when it opens audio, so it must be set before setup; the dummy
    // driver needs no sound card. It is unset right after, so later tests and child processes do
    // not inherit it.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    stage::setUpServices(settings);
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_STREQ(stage::Platform::instance().name(), "desktop");
    EXPECT_STREQ(stage::Audio::instance().backend().name(), "sdl_mixer");
    EXPECT_EQ(stage::Platform::instance().adRequest(), settings.adRequest);
    // With nothing played the dump still has an empty array here, not null or a missing key.
    EXPECT_EQ(stage::dumpAudioState()["effects"], json::array());
}

}  // namespace
