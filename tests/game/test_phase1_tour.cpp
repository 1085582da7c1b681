// The headless tour of phase 1 (scripts/phase1-tour.txt): the script, run by the runner from launch through
// the title and the selection, finishes all six tools of monster 1 and leaves the next item pulsing; the
// next item then leads on.
// FEZZY_UPDATE_TOUR=1 writes the script afresh from the scenario helpers' own play (look at it before
// committing).
#include <fstream>
#include <sstream>

#include "test_phase1_support.h"

namespace {

using phase1test::Phase1Test;

const std::string kTour = std::string(FEZZY_TEST_SOURCE_DIR) + "/../scripts/phase1-tour.txt";

const char* const kHeader =
    "# Phase 1 played to the end for monster 1, in the headless runner's script language (design units),\n"
    "# from launch: play on the title, next on the selection (monster 1 is chosen there by default), then\n"
    "# every tool until six gold stars show and the next item pulses. The last lines tap next: phase 2.\n"
    "#   fezzy-headless scripts/phase1-tour.txt\n";

// Title and selection, then the phase-1 scene with its tool box dropped in. When a promotion service answers,
// the title offers another game once and blocks play until the offer is closed: Cancel closes it (without an
// offer that touch lands on nothing).
const char* const kToPhase1 =
    "# title: close the offer if one came, then play\n"
    "wait-http 3\n"
    "wait 2\n"
    "tap 520 348\n"
    "wait 0.5\n"
    "tap 360 225\n"
    "wait 2.5\n"
    "# selection: next\n"
    "tap 630 880\n"
    "wait 4.5\n";

class Phase1Tour : public Phase1Test {};

TEST_F(Phase1Tour, ScriptFinishesEveryToolAndLeadsOn) {
    startRunner();
    if (HasFatalFailure()) return;
    if (const char* update = std::getenv("FEZZY_UPDATE_TOUR"); update && std::string_view(update) == "1") {
        std::string script = std::string(kHeader) + kToPhase1;
        ASSERT_TRUE(runner_->runScript(kToPhase1)) << runner_->error();
        ASSERT_NE(scene(), nullptr) << runningLayer();
        ASSERT_EQ(scene()->character, 1);
        pad_ = 30;
        recordTo(&script);
        playAll();
        note("next");
        tap(scene()->scenePoint(scene()->menuItems[3]));
        wait(1);
        recordTo(nullptr);
        std::ofstream(kTour, std::ios::binary) << script;
        GTEST_SKIP() << "wrote " << kTour;
    }
    std::ifstream in(kTour, std::ios::binary);
    ASSERT_TRUE(in) << kTour;
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    const size_t next = script.find("# next\n");
    ASSERT_NE(next, std::string::npos);
    // Everything up to the tap on next: the six stars.
    ASSERT_TRUE(runner_->runScript(script.substr(0, next))) << runner_->error();
    HelloWorld* s = scene();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(stars(), 6);
    EXPECT_EQ(s->completedCount, 7);
    EXPECT_EQ(s->menuItems[3]->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(s->leftDrop, 5);
    EXPECT_EQ(s->arrowTwoDone, 2);
    ASSERT_TRUE(runner_->runScript(script.substr(next))) << runner_->error();
    EXPECT_EQ(scene(), nullptr);
    EXPECT_NE(runningLayer(), "");
}

}  // namespace
