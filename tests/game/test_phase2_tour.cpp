// The headless tour's phase-2 part (scripts/phase1-tour.txt after phase 1's next): the script, run by the
// runner from launch, plays phase 1 into phase 2, finishes its five tools and the band-aid for monster 1 and
// leaves the next item pulsing; the next item then leads to the third scene.
// FEZZY_UPDATE_TOUR=1 writes the phase-2 part afresh from the scenario helpers' own play, after the phase-1
// part as the file has it (the phase-1 tour test, which runs first, writes that part; look at the script
// before committing).
#include <fstream>
#include <sstream>

#include "test_phase2_support.h"

namespace {

using phase2test::Phase2Test;

const std::string kTour = std::string(FEZZY_TEST_SOURCE_DIR) + "/../scripts/phase1-tour.txt";
const char* const kPhase2 = "# phase 2: ";
const char* const kPhase2Next = "# phase 2 next: the third treatment scene\n";

std::string readTour() {
    std::ifstream in(kTour, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Phase2Tour : public Phase2Test {};

TEST_F(Phase2Tour, ScriptFinishesPhaseTwoAndLeadsOn) {
    startRunner();
    if (HasFatalFailure()) return;
    std::string script = readTour();
    ASSERT_FALSE(script.empty()) << kTour;
    if (const char* update = std::getenv("FEZZY_UPDATE_TOUR"); update && std::string_view(update) == "1") {
        const size_t cut = script.find(kPhase2);
        if (cut != std::string::npos) script.resize(cut);
        ASSERT_TRUE(runner_->runScript(script)) << runner_->error();
        ASSERT_NE(bandage(), nullptr) << runningLayer();
        pad_ = 30;
        recordTo(&script);
        note(std::string(kPhase2).substr(2) +
             "the box drops in; every tool, then a band-aid, until next pulses");
        wait(3.5);
        playAllPhase2();
        script += kPhase2Next;
        tap(bandage()->scenePoint(bandage()->menuItems[3]));
        wait(1);
        recordTo(nullptr);
        std::ofstream(kTour, std::ios::binary) << script;
        GTEST_SKIP() << "wrote the phase-2 part of " << kTour;
    }
    const size_t next = script.find(kPhase2Next);
    ASSERT_NE(next, std::string::npos) << "no phase-2 part in " << kTour;
    ASSERT_TRUE(runner_->runScript(script.substr(0, next))) << runner_->error();
    BandageView* s = bandage();
    ASSERT_NE(s, nullptr) << runningLayer();
    EXPECT_EQ(s->character, 1);
    EXPECT_EQ(shownStars(), 5);
    EXPECT_EQ(s->completedCount, 7);
    EXPECT_TRUE(s->bandageOnInjury->isVisible());
    EXPECT_EQ(s->menuItems[3]->getNumberOfRunningActions(), 1u);
    EXPECT_FALSE(playing("15 ECG monitor.m4a"));
    EXPECT_FALSE(playing("16 electric machine.m4a"));
    EXPECT_FALSE(playing("17.1 Cotton.m4a"));
    ASSERT_TRUE(runner_->runScript(script.substr(next))) << runner_->error();
    EXPECT_EQ(runningLayer(), "XrayView");
}

}  // namespace
