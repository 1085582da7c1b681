// The monster says one thing at a time: through each treatment scene played whole, for every monster, no
// two of its voices (the spoken lines, the laugh, ouch, cough, look-around, the pick's "Satisfied" and the
// crying) sound at once, and no line is silenced in the frame it starts; the back key takes the line along.
// The sounds' ends come from the recording backend's calls and the pack's own file lengths, as a mixer would
// play them.
#include <cstdio>
#include <limits>
#include <map>
#include <set>

#include "stage/audio/Audio.h"
#include "stage/audio/SoundFile.h"
#include "test_phase2_support.h"
#include "test_phase3_support.h"

namespace {

using stage::Vec2;

const std::set<std::string> kSpoken = {"apply the soap.m4a",
                                       "apply the ice its birning.m4a",
                                       "turn of eyedrop.m4a",
                                       "i need to get my teeth clean.m4a",
                                       "cut the nails.m4a",
                                       "you need to remove the arrow.m4a",
                                       "time for oxygen.m4a",
                                       "its time for bandage.m4a",
                                       "check my heartbeat ecg moniter.m4a",
                                       "hhhmmmm better.m4a",
                                       "its feel good now.m4a",
                                       "apply the ointment.m4a",
                                       "injection.m4a",
                                       "stetoscop.m4a",
                                       "Satisfied (4).m4a"};
const std::set<std::string> kNoises = {"Happy (3).m4a", "Pain (4).m4a", "Coughing.m4a", "Curious (1).m4a",
                                       "Crying 1.m4a"};

struct Voice {
    std::string file;
    double start = 0;
    double end = 0;
    bool cut = false;  // stopped before its own end
};

// The voices of the calls the recording backend kept, with the time each fell silent.
std::vector<Voice> voices() {
    std::map<unsigned, Voice> byId;
    std::vector<unsigned> order;
    const double never = std::numeric_limits<double>::infinity();
    auto silence = [&](Voice& v, double t) {
        if (v.end > t) {
            v.end = t;
            v.cut = true;
        }
    };
    for (const std::string& line : stage::Audio::instance().recording()->calls()) {
        double t = 0;
        unsigned id = 0;
        char rest[512] = {};
        if (std::sscanf(line.c_str(), "[%lf] playEffect %u %511[^\n]", &t, &id, rest) == 3) {
            std::string s = rest;
            const size_t loopAt = s.rfind(" loop=");
            const std::string file = s.substr(0, loopAt);
            if (!kSpoken.count(file) && !kNoises.count(file)) continue;
            const bool loop = s.substr(loopAt + 6) == "1";
            const double length = stage::soundFileDuration(stage::Audio::instance().resolve(file));
            byId[id] = {file, t, loop || length < 0 ? never : t + length, false};
            order.push_back(id);
        } else if (std::sscanf(line.c_str(), "[%lf] stopEffect %u", &t, &id) == 2) {
            if (auto it = byId.find(id); it != byId.end()) silence(it->second, t);
        } else if (std::sscanf(line.c_str(), "[%lf] stopAllEffects", &t) == 1 &&
                   line.find("stopAllEffects") != std::string::npos) {
            for (auto& [key, v] : byId) silence(v, t);
        }
    }
    std::vector<Voice> out;
    for (unsigned id : order) out.push_back(byId[id]);
    return out;
}

// One line per pair of voices sounding together (more than a frame) and per line silenced as it began.
std::string voiceFaults() {
    const std::vector<Voice> all = voices();
    std::string faults;
    char buf[256];
    for (size_t a = 0; a < all.size(); ++a) {
        if (kSpoken.count(all[a].file) && all[a].cut && all[a].end - all[a].start < 1.0 / 60) {
            std::snprintf(buf, sizeof buf, "[%.2f] %s silenced as it began\n", all[a].start,
                          all[a].file.c_str());
            faults += buf;
        }
        for (size_t b = a + 1; b < all.size(); ++b) {
            const double together = std::min(all[a].end, all[b].end) - std::max(all[a].start, all[b].start);
            if (together <= 1.0 / 60) continue;
            std::snprintf(buf, sizeof buf, "[%.2f] %s and [%.2f] %s together %.2f s\n", all[a].start,
                          all[a].file.c_str(), all[b].start, all[b].file.c_str(), together);
            faults += buf;
        }
    }
    return faults;
}

class Phase1Voices : public phase1test::Phase1Test, public ::testing::WithParamInterface<int> {};
class Phase2Voices : public phase2test::Phase2Test, public ::testing::WithParamInterface<int> {};
class Phase3Voices : public phase3test::Phase3Test, public ::testing::WithParamInterface<int> {};

TEST_P(Phase1Voices, OneVoiceAtATimeThroughTheWholeScene) {
    startScene(GetParam());
    playAll();
    EXPECT_EQ(stars(), 6);
    EXPECT_EQ(voiceFaults(), "");
}

TEST_P(Phase2Voices, OneVoiceAtATimeThroughTheWholeScene) {
    startBandage(GetParam());
    playAllPhase2();
    EXPECT_EQ(shownStars(), 5);
    EXPECT_EQ(voiceFaults(), "");
}

TEST_P(Phase3Voices, OneVoiceAtATimeThroughTheWholeScene) {
    startXray(GetParam());
    playAll();
    EXPECT_EQ(starsShown(), 6);
    EXPECT_EQ(voiceFaults(), "");
}

// The stethoscope's own line is heard out when it is taken, and the crying that answers the needle takes
// over from the injection's line rather than sounding over it.
TEST_P(Phase3Voices, StethoscopeLineSoundsOnAndTheCryTakesOverFromTheInjectionLine) {
    startXray(GetParam());
    waitResting();
    takeTool(1);
    frames(2);
    EXPECT_TRUE(playing("stetoscop.m4a"));
    up(icon(1));
    wait(2.5);
    waitResting();
    takeTool(0);
    EXPECT_TRUE(playing("injection.m4a"));
    slide(icon(0), needleFinger());
    rubUntil(needleFinger(), [] { return xray()->injectionStep == 1; });
    EXPECT_TRUE(playing("Crying 1.m4a"));
    EXPECT_FALSE(playing("injection.m4a"));
}

// The back key leaves a treatment scene for the title at once: the line the monster was saying as a tool was
// taken stops there, and the title's own voices sound alone.
struct BackCase {
    const char* name;
    stage::Scene* (*scene)();
    int tool;
    const char* line;
};
class BackKeyVoices : public phase3test::Phase3Test, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKeyVoices, TheMonstersLineEndsWithItsScene) {
    startRunner();
    all_character = 2;
    stage::Director::getInstance()->replaceScene(GetParam().scene());
    wait(3.5);
    TreatmentFrame* frame = runningAs<TreatmentFrame>();
    ASSERT_NE(frame, nullptr);
    const Vec2 icon = frame->scenePoint(frame->icons[GetParam().tool]);
    down(icon);
    frames(1);
    ASSERT_TRUE(playing(GetParam().line));
    runner_->back();
    frames(2);
    up(icon);
    frames(1);
    EXPECT_EQ(runningLayer(), "MainView");
    EXPECT_FALSE(playing(GetParam().line));
    EXPECT_TRUE(playing("1Title.m4a"));
}

INSTANTIATE_TEST_SUITE_P(Scenes, BackKeyVoices,
                         ::testing::Values(BackCase{"phase1", &HelloWorld::scene, 0, "apply the soap.m4a"},
                                           BackCase{"phase2", &BandageView::scene, 0, "time for oxygen.m4a"},
                                           BackCase{"phase3", &XrayView::scene, 1, "stetoscop.m4a"}),
                         [](const ::testing::TestParamInfo<BackCase>& c) {
                             return std::string(c.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Monsters, Phase1Voices, ::testing::Values(1, 2, 3, 4));
INSTANTIATE_TEST_SUITE_P(Monsters, Phase2Voices, ::testing::Values(1, 2, 3, 4));
INSTANTIATE_TEST_SUITE_P(Monsters, Phase3Voices, ::testing::Values(1, 2, 3, 4));

}  // namespace
