#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "stage/audio/Audio.h"
#include "stage/audio/RecordingBackend.h"
#include "stage/audio/SdlMixerBackend.h"
#include "stage/audio/SoundFile.h"
#include "stage/base/Clock.h"
#include "stage/base/Log.h"
#include "tests/stage/test_audio_disk.h"
#include "tests/support/WavFile.h"

namespace {

namespace fs = std::filesystem;

using fezzytest::put16;
using fezzytest::put32;
using fezzytest::put64;
using fezzytest::writeWav;

// Three Ogg pages as the length reader walks them: the Vorbis identification header, a middle page and a
// last page, which ends the stream, with its granule position. Enough for the header reader; no decoder would
// take it.
void writeOggHeaders(const fs::path& path, uint32_t rate, uint64_t granule) {
    std::ofstream o(path, std::ios::binary);
    auto page = [&](uint64_t g, const std::string& packet, char flags = 0) {
        o.write("OggS", 4);
        o.put(0).put(flags);
        put64(o, g);
        put32(o, 1), put32(o, 0), put32(o, 0);
        o.put(1).put(char(packet.size()));
        o.write(packet.data(), std::streamsize(packet.size()));
    };
    std::string id = std::string("\x01vorbis", 7) + std::string(4, '\0') + "\x01";
    for (int i = 0; i < 4; ++i) id.push_back(char((rate >> (8 * i)) & 0xff));
    id += std::string(15, '\0');
    page(0, id);
    page(granule / 2, std::string(200, 'a'));
    page(granule, std::string(100, 'b'), 0x04);  // the end of the stream
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("fezzy-audio-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        stage::Audio::instance().reset();
        stage::Audio::instance().setPathResolver([this](const std::string& name) {
            const fs::path p = dir_ / name;
            return fs::is_regular_file(p) ? p.string() : std::string();
        });
    }
    void TearDown() override {
        stage::Audio::instance().reset();
        fs::remove_all(dir_);
    }
    // Makes SDL_mixer on the disk driver the game's audio backend; null (a failure said) when it cannot open.
    stage::SdlMixerBackend* useDiskMixer(audiotest::DiskOutput& out) {
        std::string error;
        auto mixer = out.open(error);
        if (!mixer) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        stage::SdlMixerBackend* raw = mixer.get();
        stage::Audio::instance().setBackend(std::move(mixer));
        return raw;
    }
    fs::path dir_;
};

TEST_F(AudioTest, ExactNameFirstThenTheSameStemAsOggThenWav) {
    writeWav(dir_ / "title.ogg", 8000, 80);  // the content does not matter for the look-up
    writeWav(dir_ / "click.wav", 8000, 80);
    writeWav(dir_ / "exact.m4a", 8000, 80);
    writeWav(dir_ / "exact.ogg", 8000, 80);
    writeWav(dir_ / "both.ogg", 8000, 80);
    writeWav(dir_ / "both.wav", 8000, 80);
    fs::create_directories(dir_ / "sub");
    writeWav(dir_ / "sub" / "voice.wav", 8000, 80);
    struct Case {
        const char* name;
        const char* served;  // "" when nothing serves it
    };
    const Case cases[] = {
        {"title.m4a", "title.ogg"},
        {"click.m4a", "click.wav"},
        {"exact.m4a", "exact.m4a"},
        {"both.m4a", "both.ogg"},
        {"click.wav", "click.wav"},
        {"title.ogg", "title.ogg"},
        {"sub/voice.m4a", "sub/voice.wav"},
        {"none.m4a", ""},
        {"title", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string got = stage::Audio::instance().resolve(c.name);
        EXPECT_EQ(got, *c.served ? (dir_ / c.served).string() : std::string());
    }
}

TEST_F(AudioTest, MissingSoundIsLoggedOnceAndStillGetsAnId) {
    auto& audio = stage::Audio::instance();
    const uint64_t before = stage::LogTail::instance().lastSequence();
    const unsigned a = audio.playEffect("nothing.m4a");
    const unsigned b = audio.playEffect("nothing.m4a", true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    int reports = 0;
    for (const stage::LogLine& line : stage::LogTail::instance().since(before))
        if (line.text.find("AUDIO: cannot find sound nothing.m4a") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
    const auto effects = audio.recording()->effects();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].state, "missing");
    EXPECT_EQ(effects[1].file, "nothing.m4a");
    audio.stopEffect(a);  // acting on a missing effect is harmless
    EXPECT_EQ(audio.recording()->effects()[0].state, "missing");
}

TEST_F(AudioTest, RecordingKeepsWhatADumpShowsOnTheVirtualClock) {
    double now = 10.0;
    auto& audio = stage::Audio::instance();
    audio.setBackend(std::make_unique<stage::RecordingBackend>([&now] { return now; }));
    writeWav(dir_ / "Fezzy_BG.ogg", 8000, 8000);  // 1 s
    writeWav(dir_ / "pop.wav", 8000, 4000);       // 0.5 s
    audio.playMusic("Fezzy_BG.m4a", true);
    audio.setMusicVolume(0.3f);
    const unsigned once = audio.playEffect("pop.m4a");
    const unsigned loop = audio.playEffect("pop.m4a", true);
    const unsigned stopped = audio.playEffect("pop.m4a", true);
    audio.stopEffect(stopped);
    auto* rec = audio.recording();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->music().file, "Fezzy_BG.m4a");
    EXPECT_TRUE(rec->music().loop);
    EXPECT_EQ(rec->music().state, "playing");
    EXPECT_FLOAT_EQ(rec->musicVolume(), 0.3f);
    EXPECT_TRUE(audio.isMusicPlaying());

    // Going to the background pauses everything; time passes; coming back resumes it.
    audio.pauseMusic();
    audio.pauseAllEffects();
    now += 5.0;
    EXPECT_EQ(rec->music().state, "paused");
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_TRUE(audio.willPlayMusic());
    EXPECT_EQ(rec->effects()[0].state, "paused");  // paused at 0 s of its 0.5 s
    audio.resumeMusic();
    audio.resumeAllEffects();
    now += 0.4;
    EXPECT_EQ(rec->effects()[0].state, "playing");
    now += 0.2;  // 0.6 s played: a one-shot of 0.5 s is over, the looping one goes on
    struct Expect {
        unsigned id;
        bool loop;
        const char* state;
    };
    const Expect expected[] = {{once, false, "done"}, {loop, true, "playing"}, {stopped, true, "stopped"}};
    const auto effects = rec->effects();
    ASSERT_EQ(effects.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(effects[i].id, expected[i].id);
        EXPECT_EQ(effects[i].loop, expected[i].loop);
        EXPECT_EQ(effects[i].state, expected[i].state) << i;
        EXPECT_DOUBLE_EQ(effects[i].time, 10.0);
    }
    // Stopping an effect that ended by itself changes nothing; stopping all stops the looping one.
    audio.stopEffect(once);
    audio.stopAllEffects();
    EXPECT_EQ(rec->effects()[0].state, "done");
    EXPECT_EQ(rec->effects()[1].state, "stopped");
    audio.stopMusic();
    EXPECT_EQ(rec->music().state, "stopped");
    EXPECT_FALSE(audio.willPlayMusic());
    const auto& calls = rec->calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "[10.000] playMusic Fezzy_BG.m4a loop=1"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "[15.600] stopAllEffects"), calls.end());
}

TEST_F(AudioTest, VolumesAreClampedAndMuteSilencesOnlyTheOutput) {
    auto& audio = stage::Audio::instance();
    audio.setEffectsVolume(1.5f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
    audio.setMusicVolume(-0.2f);
    EXPECT_FLOAT_EQ(audio.getMusicVolume(), 0.0f);
    audio.setMusicVolume(0.3f);
    audio.setMuted(true);
    EXPECT_FLOAT_EQ(audio.getMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio.recording()->musicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(audio.recording()->effectsVolume(), 0.0f);
    audio.setEffectsVolume(0.5f);  // the game may change volumes while muted
    EXPECT_FLOAT_EQ(audio.recording()->effectsVolume(), 0.0f);
    audio.setMuted(false);
    EXPECT_FLOAT_EQ(audio.recording()->musicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio.recording()->effectsVolume(), 0.5f);
}

TEST_F(AudioTest, FileLengthsComeFromTheHeaders) {
    writeWav(dir_ / "a.wav", 22050, 33075);
    writeOggHeaders(dir_ / "b.ogg", 44100, 88200);
    std::ofstream(dir_ / "c.m4a") << "not a sound";
    EXPECT_NEAR(stage::soundFileDuration((dir_ / "a.wav").string()), 1.5, 1e-9);
    EXPECT_NEAR(stage::soundFileDuration((dir_ / "b.ogg").string()), 2.0, 1e-9);
    EXPECT_LT(stage::soundFileDuration((dir_ / "c.m4a").string()), 0);
    EXPECT_LT(stage::soundFileDuration((dir_ / "absent.wav").string()), 0);
    // By the game's name, through the same look-up as playing it.
    auto& audio = stage::Audio::instance();
    EXPECT_NEAR(audio.soundDuration("a.m4a"), 1.5, 1e-9);
    EXPECT_NEAR(audio.soundDuration("b.m4a"), 2.0, 1e-9);
    EXPECT_LT(audio.soundDuration("c.m4a"), 0);
    EXPECT_LT(audio.soundDuration("absent.m4a"), 0);
}

// A file cut short has no length, says why, and is reported by name when played; the play goes on.
TEST_F(AudioTest, ASoundCutShortIsReportedByNameAndNotTimed) {
    writeOggHeaders(dir_ / "whole.ogg", 44100, 88200);
    writeWav(dir_ / "whole.wav", 8000, 8000);
    const std::string ogg = readFile(dir_ / "whole.ogg"), wav = readFile(dir_ / "whole.wav");
    struct Cut {
        const char* file;
        std::string bytes;
    };
    const size_t lastPage = ogg.rfind("OggS");
    const Cut cuts[] = {
        {"inside_the_last_page.ogg", ogg.substr(0, ogg.size() - 40)},
        {"inside_a_page_header.ogg", ogg.substr(0, lastPage + 10)},
        {"before_the_last_page.ogg", ogg.substr(0, lastPage)},  // pages whole, the stream never ends
        {"inside_the_data.wav", wav.substr(0, wav.size() - 100)},
    };
    EXPECT_NEAR(stage::soundFileDuration((dir_ / "whole.ogg").string()), 2.0, 1e-9);
    EXPECT_NEAR(stage::soundFileDuration((dir_ / "whole.wav").string()), 1.0, 1e-9);
    auto& audio = stage::Audio::instance();
    for (const Cut& c : cuts) {
        std::ofstream(dir_ / c.file, std::ios::binary) << c.bytes;
        std::string problem;
        EXPECT_LT(stage::soundFileDuration((dir_ / c.file).string(), &problem), 0) << c.file;
        EXPECT_NE(problem.find("cut short"), std::string::npos) << c.file << ": " << problem;

        const uint64_t before = stage::LogTail::instance().lastSequence();
        const unsigned id = audio.playEffect(c.file);
        bool named = false;
        for (const stage::LogLine& line : stage::LogTail::instance().since(before))
            named = named || (line.text.find("cannot be played whole") != std::string::npos &&
                              line.text.find(c.file) != std::string::npos &&
                              line.text.find("cut short") != std::string::npos);
        EXPECT_TRUE(named) << c.file << " was played without a report";
        EXPECT_NE(id, 0u);
    }
    audio.playMusic("before_the_last_page.ogg", true);
    EXPECT_EQ(audio.recording()->music().state, "playing");
}

TEST_F(AudioTest, AWavWhoseChunkSizeIsNearFourGigabytesEndsTheScan) {
    // A damaged header: the first chunk claims 4 GiB less a few bytes, so 8 + size (+ padding) wraps
    // to 0 in 32 bits.
    for (uint32_t size : {0xFFFFFFF8u, 0xFFFFFFF7u, 0xFFFFFFFFu}) {
        const fs::path path = dir_ / "damaged.wav";
        {
            std::ofstream o(path, std::ios::binary);
            const unsigned char sizeBytes[4] = {
                static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
                static_cast<unsigned char>(size >> 16), static_cast<unsigned char>(size >> 24)};
            o.write("RIFF\0\0\0\0WAVEJUNK", 16);
            o.write(reinterpret_cast<const char*>(sizeBytes), 4);
            o << std::string(64, '\0');
        }
        EXPECT_LT(stage::soundFileDuration(path.string()), 0) << std::hex << size;
    }
}

// SDL picks its audio driver from SDL_AUDIODRIVER when the audio subsystem starts.
class ScopedAudioDriver : public audiotest::ScopedEnv {
  public:
    explicit ScopedAudioDriver(const char* driver) : ScopedEnv("SDL_AUDIODRIVER", driver) {}
};

TEST_F(AudioTest, BackendSelection) {
    EXPECT_STREQ(stage::Audio::createBackend(true)->name(), "recording");
    {
        ScopedAudioDriver driver("no-such-driver");
        EXPECT_STREQ(stage::Audio::createBackend(false)->name(), "recording");
        EXPECT_TRUE(stage::LogTail::instance().contains("AUDIO: cannot open the audio device"));
    }
    ScopedAudioDriver driver("dummy");
    EXPECT_STREQ(stage::Audio::createBackend(false)->name(), "sdl_mixer");
}

TEST_F(AudioTest, MixerGrowsChannelsSoNoEffectIsDropped) {
    ScopedAudioDriver driver("dummy");
    std::string error;
    auto mixer = stage::SdlMixerBackend::open(error);
    ASSERT_NE(mixer, nullptr) << error;
    stage::SdlMixerBackend* raw = mixer.get();
    auto& audio = stage::Audio::instance();
    audio.setBackend(std::move(mixer));
    writeWav(dir_ / "beep.wav", 22050, 22050);

    const int busy = stage::SdlMixerBackend::kInitialChannels * 2 + 5;
    std::vector<unsigned> ids;
    for (int i = 0; i < busy; ++i) ids.push_back(audio.playEffect("beep.m4a", true));
    EXPECT_EQ(std::set<unsigned>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(raw->playingChannelCount(), busy);
    EXPECT_GE(raw->channelCount(), busy);

    audio.stopEffect(ids[3]);
    EXPECT_EQ(raw->playingChannelCount(), busy - 1);
    // The freed channel goes to the next effect; the old id no longer reaches it.
    const unsigned next = audio.playEffect("beep.m4a", true);
    audio.stopEffect(ids[3]);
    EXPECT_EQ(raw->playingChannelCount(), busy);
    audio.pauseAllEffects();
    audio.stopEffect(next);
    EXPECT_EQ(raw->playingChannelCount(), busy - 1);  // a paused channel still counts as busy
    audio.unloadEffect("beep.m4a");
    EXPECT_EQ(raw->playingChannelCount(), 0);
    audio.stopAllEffects();
}

// Whether an effect still sounds, as the game asks before letting a sound over a spoken line: on the
// recording backend's virtual clock and on the mixer (dummy driver), for each way an effect falls silent.
TEST_F(AudioTest, AnEffectSoundsUntilItEndsIsStoppedOrPaused) {
    double now = 0;
    writeWav(dir_ / "pop.wav", 8000, 4000);  // 0.5 s
    ScopedAudioDriver driver("dummy");
    std::string error;
    auto mixer = stage::SdlMixerBackend::open(error);
    ASSERT_NE(mixer, nullptr) << error;
    std::vector<std::unique_ptr<stage::AudioBackend>> backends;
    backends.push_back(std::make_unique<stage::RecordingBackend>([&now] { return now; }));
    backends.push_back(std::move(mixer));
    auto& audio = stage::Audio::instance();
    for (auto& backend : backends) {
        const std::string name = backend->name();
        audio.setBackend(std::move(backend));
        const unsigned once = audio.playEffect("pop.m4a");
        const unsigned loop = audio.playEffect("pop.m4a", true);
        const unsigned stopped = audio.playEffect("pop.m4a", true);
        const unsigned paused = audio.playEffect("pop.m4a", true);
        const unsigned missing = audio.playEffect("no such sound.m4a");
        audio.stopEffect(stopped);
        audio.pauseEffect(paused);
        const struct {
            unsigned id;
            bool sounds;
        } cases[] = {{once, true},    {loop, true},     {stopped, false},
                     {paused, false}, {missing, false}, {0, false}};
        for (const auto& c : cases)
            EXPECT_EQ(audio.isEffectPlaying(c.id), c.sounds) << name << " effect " << c.id;
        audio.resumeEffect(paused);
        EXPECT_TRUE(audio.isEffectPlaying(paused)) << name;
        if (name == "recording") {
            now += 0.6;  // the one-shot of 0.5 s is over; the loops go on
            EXPECT_FALSE(audio.isEffectPlaying(once));
            EXPECT_TRUE(audio.isEffectPlaying(loop));
        }
        audio.stopAllEffects();
        EXPECT_FALSE(audio.isEffectPlaying(loop)) << name;
    }
}

// Lowering the effects volume spares the one-shots started earlier in the same frame, and only those.
TEST_F(AudioTest, AVolumeDropSparesOnlyTheOneShotsStartedEarlierInItsFrame) {
    auto& audio = stage::Audio::instance();
    stage::Clock& clock = stage::Clock::instance();
    writeWav(dir_ / "click.wav", 8000, 800);  // 0.1 s
    writeWav(dir_ / "hum.wav", 8000, 8000);
    auto volumeOf = [&](unsigned id) {
        for (const auto& e : audio.recording()->effects())
            if (e.id == id) return e.volume;
        return -1.0f;
    };
    clock.nextFrame();
    const unsigned earlier = audio.playEffect("hum.m4a");
    const unsigned loop = audio.playEffect("hum.m4a", true);
    clock.nextFrame();
    const unsigned click = audio.playEffect("click.m4a");
    const unsigned loopNow = audio.playEffect("hum.m4a", true);
    audio.setEffectsVolume(0);
    const unsigned afterMute = audio.playEffect("click.m4a");
    struct Case {
        const char* what;
        unsigned id;
        float volume;
    };
    const Case cases[] = {
        {"one-shot of an earlier frame", earlier, 0}, {"loop of an earlier frame", loop, 0},
        {"click just before the mute", click, 1},     {"loop just before the mute", loopNow, 0},
        {"effect after the mute", afterMute, 0},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(volumeOf(c.id), c.volume) << c.what;
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0);  // the game reads what it set
    const auto& calls = audio.recording()->calls();
    EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                           [](const std::string& c) {
                               return c.find("setEffectsVolume 0.000 sparing 3") != std::string::npos;
                           }),
              calls.end());

    // Raising it reaches every effect, the spared one too; a later drop spares nothing of the last frame.
    audio.setEffectsVolume(1);
    EXPECT_FLOAT_EQ(volumeOf(click), 1);
    EXPECT_FLOAT_EQ(volumeOf(loop), 1);
    const unsigned voice = audio.playEffect("hum.m4a");
    clock.nextFrame();
    audio.setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(volumeOf(voice), 0.5f);
    // The host's mute silences everything at once, whatever was just started.
    audio.setEffectsVolume(1);
    const unsigned lastClick = audio.playEffect("click.m4a");
    audio.setMuted(true);
    EXPECT_FLOAT_EQ(volumeOf(lastClick), 0);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1);
}

// The same on SDL_mixer, heard through the disk driver: a click started just before the mute is in the
// output whole and at full volume; a loop of an earlier frame and an effect after the mute are not heard.
TEST_F(AudioTest, MixerOnDiskPlaysTheClickOfAMuteAndSilencesTheRest) {
    audiotest::DiskOutput out(dir_ / "output.raw");
    stage::SdlMixerBackend* raw = useDiskMixer(out);
    ASSERT_NE(raw, nullptr);
    auto& audio = stage::Audio::instance();
    stage::Clock& clock = stage::Clock::instance();
    writeWav(dir_ / "click.wav", static_cast<uint32_t>(out.rate()), out.frames(0.1));
    writeWav(dir_ / "hum.wav", static_cast<uint32_t>(out.rate()), out.frames(0.5));
    const std::vector<int16_t> clickSound = audiotest::decoded((dir_ / "click.wav").string());
    ASSERT_FALSE(clickSound.empty()) << Mix_GetError();

    // A loop of an earlier frame falls silent at the mute.
    clock.nextFrame();
    const unsigned hum = audio.playEffect("hum.m4a", true);
    ASSERT_TRUE(out.waitForMore(out.frames(0.2)));
    clock.nextFrame();
    audio.setEffectsVolume(0);
    EXPECT_EQ(raw->effectVolume(hum), 0);
    const size_t muted = out.written() + 2 * audiotest::DiskOutput::kChunkFrames;
    ASSERT_TRUE(out.waitForMore(out.frames(0.2)));
    EXPECT_GT(audiotest::loudness(out.samples(), 0, muted * 2).sounding, 0u) << "the loop was never heard";
    EXPECT_EQ(audiotest::loudness(out.samples(muted)).sounding, 0u) << "the loop is heard after the mute";

    // The click and the mute in one frame; the next frame plays another click into the silence.
    audio.stopAllEffects();
    audio.setEffectsVolume(1);
    ASSERT_TRUE(out.waitForMore(0));
    const size_t before = out.written();
    clock.nextFrame();
    const unsigned click = audio.playEffect("click.m4a");
    audio.setEffectsVolume(0);
    EXPECT_EQ(raw->effectVolume(click), MIX_MAX_VOLUME);
    clock.nextFrame();
    const unsigned unheard = audio.playEffect("click.m4a");
    EXPECT_EQ(raw->effectVolume(unheard), 0);
    ASSERT_TRUE(out.waitForMore(out.frames(0.3)));
    const std::vector<int16_t> after = out.samples(before);
    const size_t at = audiotest::findSound(after, clickSound);
    ASSERT_NE(at, std::string::npos) << "the click is not in the output";
    EXPECT_EQ(audiotest::loudness(after, at + clickSound.size()).sounding, 0u)
        << "something after the click is heard";
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0);
    audio.stopAllEffects();
}

// SDL_mixer decodes what there is of a file cut short: it plays, and the log names it.
TEST_F(AudioTest, MixerOnDiskReportsASoundCutShortAndPlaysItsStart) {
    audiotest::DiskOutput out(dir_ / "output.raw");
    ASSERT_NE(useDiskMixer(out), nullptr);
    auto& audio = stage::Audio::instance();
    writeWav(dir_ / "whole.wav", static_cast<uint32_t>(out.rate()), out.frames(0.5));
    const std::string bytes = readFile(dir_ / "whole.wav");
    std::ofstream(dir_ / "cut.wav", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    for (const char* file : {"whole.wav", "cut.wav"}) {
        const uint64_t before = stage::LogTail::instance().lastSequence();
        EXPECT_NE(audio.playEffect(file), 0u);
        bool named = false;
        for (const stage::LogLine& line : stage::LogTail::instance().since(before))
            named = named || (line.text.find("cannot be played whole") != std::string::npos &&
                              line.text.find(file) != std::string::npos);
        EXPECT_EQ(named, std::string(file) == "cut.wav") << file;
    }
    ASSERT_TRUE(out.waitForMore(out.frames(0.2)));
    EXPECT_GT(audiotest::loudness(out.samples()).sounding, 0u) << "nothing was heard";
}

// Loud sounds that overlap are rounded off at the output instead of clipped, and stay loud.
TEST_F(AudioTest, MixerOnDiskRoundsOffOverlappingPeaksInsteadOfClipping) {
    audiotest::DiskOutput out(dir_ / "output.raw");
    ASSERT_NE(useDiskMixer(out), nullptr);
    auto& audio = stage::Audio::instance();
    // A square wave at 85 % of full scale, 100 Hz; two of them in step would reach 170 %.
    const uint32_t period = static_cast<uint32_t>(out.rate() / 100);
    writeWav(dir_ / "loud.wav", static_cast<uint32_t>(out.rate()), out.frames(0.3),
             [period](uint32_t i) { return int16_t(i % period < period / 2 ? 27800 : -27800); });
    ASSERT_TRUE(out.waitForMore(0));
    const size_t before = out.written();
    stage::Clock::instance().nextFrame();
    audio.playEffect("loud.m4a");
    audio.playEffect("loud.m4a");
    ASSERT_TRUE(out.waitForMore(out.frames(0.4)));
    const audiotest::Loudness heard = audiotest::loudness(out.samples(before));
    EXPECT_EQ(heard.clipped, 0u);
    EXPECT_GT(heard.peak, 30000) << "the sum is not louder than one of them";
    EXPECT_GT(heard.sounding, out.frames(0.25) * 2);
    audio.stopAllEffects();
}

}  // namespace
