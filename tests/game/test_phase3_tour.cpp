// Phase 3 played from launch as a child reaches it: the title, a monster chosen on the selection, the next
// item of phases 1 and 2 (both stay out and work at once), then every phase-3 tool until six stars. The play
// is recorded as runner script lines and the whole script replayed in a fresh runner, for every monster;
// scripts/phase3-tour.txt is monster 1's (FEZZY_UPDATE_TOUR=1 writes it afresh; look at it before
// committing).
#include <fstream>
#include <sstream>

#include "test_phase3_support.h"
#include "tests/game/test_tour_replay.h"

namespace {

using phase3test::Phase3Test;

const std::string kTour = std::string(FEZZY_TEST_SOURCE_DIR) + "/../scripts/phase3-tour.txt";

const char* const kHeader =
    "# Phase 3 played to the end, in the headless runner's script language (design units), from launch:\n"
    "# play on the title, the monster on the selection, next there and on phases 1 and 2, then every\n"
    "# phase-3 tool until six gold stars show. The last lines tap the paint button: the studio.\n"
    "#   fezzy-headless scripts/phase3-tour.txt\n";

class Phase3Tour : public Phase3Test, public ::testing::WithParamInterface<int> {
  protected:
    // The whole script for the monster, recorded from the helpers' own play.
    std::string record(int monster) {
        std::string script = kHeader;
        // Title, selection, phase 1's and phase 2's next items, each tap at the centre of what it means.
        auto lead = [&](const std::string& lines) {
            script += lines;
            if (runner_->runScript(lines)) return true;
            ADD_FAILURE() << runner_->error();
            return false;
        };
        if (!lead(std::string("# title: close the offer if one came, then play\nwait-http 3\nwait 2\n") +
                  kCancelOffer + "wait 0.5\n") ||
            !lead(tapLine(playButton()) + "wait 2.5\n# selection: the monster, then next\n") ||
            !lead(tapLine(monsterButton(monster)) + "wait 1.5\n") ||
            !lead(tapLine(selectionNext()) + "wait 4.5\n# phases 1 and 2: their next item\n")) {
            return "";
        }
        const HelloWorld* phase1 = scene();
        if (!phase1 || !lead(tapLine(phase1->menuItems[3]) + "wait 4.5\n")) return "";
        const auto* phase2 = runningAs<TreatmentFrame>();
        if (!phase2 || runningLayer() != "BandageView" || !lead(tapLine(phase2->menuItems[3]) + "wait 4.5\n"))
            return "";
        if (!xray()) return "";
        pad_ = 30;
        recordTo(&script);
        playAll();
        note("paint");
        tap(xray()->paintButton->getPosition());
        wait(1);
        recordTo(nullptr);
        return script;
    }
    // Runs the script up to the paint button in a fresh runner and checks the six stars; then paints.
    void replay(const std::string& script) {
        runner_.reset();
        startRunner();
        const size_t paint = script.find("# paint\n");
        ASSERT_NE(paint, std::string::npos);
        ASSERT_TRUE(runner_->runScript(script.substr(0, paint))) << runner_->error();
        XrayView* s = xray();
        ASSERT_NE(s, nullptr) << runningLayer();
        EXPECT_EQ(starsShown(), 6);
        EXPECT_EQ(s->completedCount, 6);
        EXPECT_NE(s->finalParticle, nullptr);
        ASSERT_TRUE(runner_->runScript(script.substr(paint))) << runner_->error();
        EXPECT_EQ(xray(), nullptr);
        EXPECT_NE(runningLayer(), "");
    }
};

TEST_P(Phase3Tour, PlayedFromLaunchReplaysToSixStarsAndTheStudio) {
    const int monster = GetParam();
    startRunner();
    if (HasFatalFailure()) return;
    const std::string script = record(monster);
    if (HasFailure()) return;
    if (script.empty()) GTEST_SKIP() << "phase 2 does not lead to phase 3 in this build: " << runningLayer();
    EXPECT_EQ(xray(), nullptr) << "the paint button left for the studio";
    replay(script);
    // Kept beside the test's output for playing by hand.
    std::ofstream(out_ / ("phase3-tour-" + std::to_string(monster) + ".txt"), std::ios::binary) << script;
    if (monster != 1) return;
    if (const auto committed = tourtest::committedTour(kTour, script)) replay(*committed);
}

INSTANTIATE_TEST_SUITE_P(Monsters, Phase3Tour, ::testing::Values(1, 2, 3, 4));

}  // namespace
