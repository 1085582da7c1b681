// The headless tour of phase 1 (scripts/phase1-tour.txt): the script, run by the runner on monster 1's
// phase-1 scene, finishes all six tools and leaves the next item pulsing; the next item then leads on.
// FEZZY_UPDATE_TOUR=1 writes the script afresh from the scenario helpers' own play (look at it before
// committing).
#include <fstream>
#include <sstream>

#include "test_phase1_support.h"

namespace {

using phase1test::Phase1Test;

const std::string kTour = std::string(FEZZY_TEST_SOURCE_DIR) + "/../scripts/phase1-tour.txt";

const char* const kHeader =
    "# Phase 1 played to the end for monster 1, in the headless runner's script language (design units).\n"
    "# Starts on monster 1's phase-1 scene 3.5 s after it was built, with the tool box dropped in; ends "
    "with\n"
    "# six gold stars and the next item pulsing. The last lines tap next, which leads to phase 2.\n";

class Phase1Tour : public Phase1Test {};

TEST_F(Phase1Tour, ScriptFinishesEveryToolAndLeadsOn) {
    startScene(1);
    if (HasFatalFailure()) return;
    if (const char* update = std::getenv("FEZZY_UPDATE_TOUR"); update && std::string_view(update) == "1") {
        std::string script = kHeader;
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
