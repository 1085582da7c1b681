// Sounds at the seams between scenes and at the sound toggle: what the state dump shows on the recording
// backend, and what SDL_mixer really mixes, heard through SDL's disk audio driver (the real-time output is
// waited for with a bound and read back; nothing here measures time).
#include "test_phase1_support.h"

#include <nlohmann/json.hpp>

#include "game/app/GameApplication.h"
#include "game/scenes/title/MainView.h"
#include "game/toolkit/ZavSound.h"
#include "stage/platform/Services.h"
#include "tests/stage/test_audio_disk.h"

namespace {

using phase1test::Phase1Test;
using stage::Vec2;

// Every effect of a dump's audio part named `file`, in the order started, from effect id `after` on.
std::vector<nlohmann::json> dumpedEffects(const nlohmann::json& state, const std::string& file,
                                          unsigned after) {
    std::vector<nlohmann::json> out;
    for (const auto& e : state["audio"]["effects"])
        if (e["file"] == file && e["id"].get<unsigned>() > after) out.push_back(e);
    return out;
}

class SceneSounds : public Phase1Test {
  protected:
    void TearDown() override {
        stage::Audio::instance().shutdown();  // the disk output closes before the runner goes
        Phase1Test::TearDown();
    }
    // From now on the sounds go through SDL_mixer into the disk driver's file in the test's folder.
    audiotest::DiskOutput& hearThroughTheMixer() {
        disk_ = std::make_unique<audiotest::DiskOutput>(out_ / "mixed.raw");
        std::string error;
        auto mixer = disk_->open(error);
        if (!mixer) {
            ADD_FAILURE() << "no disk audio output: " << error;
            return *disk_;
        }
        stage::Audio::instance().setBackend(std::move(mixer));
        return *disk_;
    }
    static std::string packSound(const char* stem) { return gametest::packDir() + "/" + stem + ".ogg"; }
    static MainView* title() {
        stage::Scene* s = stage::Director::getInstance()->getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<MainView*>(s->getChildren().front());
    }
    // The latest effect id handed out so far (ids count up from 1).
    unsigned lastEffectId() {
        unsigned id = 0;
        const nlohmann::json state = runner_->dump();
        for (const auto& e : state["audio"]["effects"]) id = std::max(id, e["id"].get<unsigned>());
        return id;
    }

    // Phase 1 with its menu open; the scene.
    HelloWorld* openPhase1Menu() {
        startScene(1);
        if (HasFatalFailure()) return nullptr;
        HelloWorld* s = scene();
        tap(s->scenePoint(s->menuToggle));
        wait(0.7);
        EXPECT_EQ(s->menuState, 1);
        return s->menuState == 1 ? s : nullptr;
    }

    void expectClickHeardBothWays(Vec2 toggle);

    std::unique_ptr<audiotest::DiskOutput> disk_;
};

// Home and selection from the treatment menu: the target scene's opening sounds outlive the change, while
// the treatment's own sounds are stopped.
struct Leave {
    int slot;
    const char* scene;
    std::vector<const char*> opening;
};

void PrintTo(const Leave& c, std::ostream* os) {
    *os << "slot " << c.slot << " to " << c.scene;
}

class MenuLeaves : public SceneSounds, public ::testing::WithParamInterface<Leave> {};

TEST_P(MenuLeaves, TheNextScenesOpeningSoundsPlayOnAndTheTreatmentsStop) {
    const Leave c = GetParam();
    HelloWorld* s = openPhase1Menu();
    ASSERT_NE(s, nullptr);
    const unsigned lingering = ZavSound::playEffect("01 shope.m4a", true);  // a treatment loop still sounding
    const unsigned before = lastEffectId();
    tap(s->scenePoint(s->menuItems[c.slot]));

    for (const char* moment : {"as the fade starts", "after the fade"}) {
        SCOPED_TRACE(moment);
        const nlohmann::json state = runner_->dump();
        EXPECT_EQ(state["scene"], c.scene);
        for (const char* file : c.opening) {
            const auto started = dumpedEffects(state, file, before);
            ASSERT_EQ(started.size(), 1u) << file;
            EXPECT_EQ(started[0]["state"], "playing") << file;
        }
        const auto clicks = dumpedEffects(state, "Fezzy_Button.m4a", before);
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_NE(clicks[0]["state"], "stopped");
        const auto loop = dumpedEffects(state, "01 shope.m4a", lingering - 1);
        ASSERT_EQ(loop.size(), 1u);
        EXPECT_EQ(loop[0]["state"], "stopped");
        wait(0.6);
    }
    EXPECT_EQ(runningLayer(), c.scene);
}

INSTANTIATE_TEST_SUITE_P(Items, MenuLeaves,
                         ::testing::Values(Leave{0, "MainView", {"title.m4a", "1Title.m4a"}},
                                           Leave{1, "SelectView", {"Shoe Change.m4a"}}));

// A sound toggle on the real mixer: the click is in the output when muting and when unmuting, whole and at
// full volume, and the dump shows the volumes the toggle sets. `toggle` is the toggle's point.
void SceneSounds::expectClickHeardBothWays(Vec2 toggle) {
    audiotest::DiskOutput& out = hearThroughTheMixer();
    ASSERT_FALSE(HasFailure());
    const std::vector<int16_t> click = audiotest::decoded(packSound("Fezzy_Button"));
    ASSERT_GT(click.size(), 1000u);
    struct Step {
        const char* what;
        int allSound;
        float effects, music;
    };
    for (const Step& step : {Step{"muting", 0, 0.0f, 0.0f}, Step{"unmuting", 1, 1.0f, 0.3f}}) {
        SCOPED_TRACE(step.what);
        // Nothing else sounds: the scene's own sounds went with the old backend, and the music is not
        // playing.
        ASSERT_TRUE(out.waitForMore(0));
        const size_t mark = out.written();
        tap(toggle);
        const nlohmann::json state = runner_->dump();
        EXPECT_EQ(state["globals"]["all_sound"], step.allSound);
        EXPECT_FLOAT_EQ(state["audio"]["effects_volume"].get<float>(), step.effects);
        EXPECT_FLOAT_EQ(state["audio"]["music_volume"].get<float>(), step.music);
        ASSERT_TRUE(out.waitForMore(click.size() / 2 + out.frames(0.1)));
        const std::vector<int16_t> after = out.samples(mark);
        const size_t at = audiotest::findSound(after, click);
        EXPECT_NE(at, std::string::npos) << "the click is not in the output";
        wait(0.5);
    }
}

TEST_F(SceneSounds, TitleSpeakerClickIsHeardWhenMutingAndWhenUnmuting) {
    startRunner();
    ASSERT_FALSE(HasFatalFailure());
    wait(1.2);
    MainView* t = title();
    ASSERT_NE(t, nullptr);
    expectClickHeardBothWays(t->soundButton->getPosition());
}

// The treatment menu's sound item stays open between the two taps, so the same point toggles both ways.
TEST_F(SceneSounds, TreatmentMenuSoundItemClickIsHeardWhenMutingAndWhenUnmuting) {
    HelloWorld* s = openPhase1Menu();
    ASSERT_NE(s, nullptr);
    expectClickHeardBothWays(s->scenePoint(s->menuItems[kMenuSlots]));
    EXPECT_EQ(s->menuState, 1);
}

// Going home from the treatment menu on the real mixer: after the click, the title's two voices are heard
// together, loud and without clipping.
TEST_F(SceneSounds, MenuHomeOnTheMixerPlaysTheTitleVoicesAloudWithoutClipping) {
    HelloWorld* s = openPhase1Menu();
    ASSERT_NE(s, nullptr);
    audiotest::DiskOutput& out = hearThroughTheMixer();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(out.waitForMore(0));
    const size_t mark = out.written();
    tap(s->scenePoint(s->menuItems[0]));
    ASSERT_TRUE(out.waitForMore(out.frames(2.5)));
    const std::vector<int16_t> after = out.samples(mark);
    const size_t start = audiotest::firstSound(after);
    ASSERT_NE(start, std::string::npos) << "nothing was heard";
    // The voices start with the click, or a little after it where the frames that build the title take
    // long (the mixer plays on while they run): from the first sound after the click (0.12 s), 0.9 s well
    // inside the shorter voice (1.25 s).
    const size_t voicesAt = audiotest::firstSound(after, 0, start + 2 * out.frames(0.15));
    ASSERT_NE(voicesAt, std::string::npos) << "the title's voices are not heard";
    const size_t from = voicesAt + 2 * out.frames(0.05), to = from + 2 * out.frames(0.9);
    ASSERT_LE(to, after.size());
    const audiotest::Loudness voices = audiotest::loudness(after, from, to);
    EXPECT_GT(voices.rms, 1000) << "the title's voices are not heard";
    EXPECT_GT(voices.sounding, (to - from) / 2);
    EXPECT_LE(audiotest::loudness(after).clipped, 4u);
}

// The launch on the real mixer: the title's voices over the background music at 0.3, and the music alone
// once the voices are over; never clipped.
class LaunchSounds : public gametest::GameTest {
  protected:
    void TearDown() override {
        stage::Audio::instance().shutdown();
        GameTest::TearDown();
    }
};

TEST_F(LaunchSounds, MusicAndTitleVoicesAreHeardAtLaunchWithoutClipping) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(FEZZY_TEST_BINARY_DIR) / "scene_sounds" / "launch";
    fs::create_directories(dir);
    audiotest::DiskOutput out(dir / "mixed.raw");
    std::string error;
    auto mixer = out.open(error);
    ASSERT_NE(mixer, nullptr) << error;
    stage::Audio& audio = stage::Audio::instance();
    audio.setBackend(std::move(mixer));
    audio.setPathResolver([](const std::string& name) {
        const fs::path p = fs::path(gametest::packDir()) / name;
        return fs::is_regular_file(p) ? p.string() : std::string();
    });
    ASSERT_TRUE(out.waitForMore(0));
    const size_t mark = out.written();
    game::surfaceReady(640, 960);
    frames(1);
    ASSERT_TRUE(out.waitForMore(out.frames(3.0)));
    const std::vector<int16_t> after = out.samples(mark);
    const size_t start = audiotest::firstSound(after);
    ASSERT_NE(start, std::string::npos) << "nothing was heard";
    auto at = [&](double seconds) { return start + 2 * out.frames(seconds); };
    const audiotest::Loudness voices = audiotest::loudness(after, at(0.1), at(1.1));
    const audiotest::Loudness music =
        audiotest::loudness(after, at(2.1), at(2.9));  // the voices end at 1.88 s
    EXPECT_GT(voices.rms, 1000) << "the title's voices are not heard";
    EXPECT_GT(music.sounding, (at(2.9) - at(2.1)) / 4) << "the music is not heard";
    EXPECT_GT(voices.rms, music.rms) << "the voices are not above the music";
    EXPECT_LE(audiotest::loudness(after).clipped, 4u);
}

}  // namespace
