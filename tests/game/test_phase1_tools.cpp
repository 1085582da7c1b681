// Phase 1's six tools through the runner's finger path, for monster 1 (one eye) and the two-eyed monsters:
// whole flows, thresholds, engaged states and re-takes, sounds.
#include "test_phase1_support.h"

namespace {

using phase1test::Phase1Test;
using stage::Vec2;

class Phase1Tools : public Phase1Test, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override { startScene(GetParam()); }
};

TEST_P(Phase1Tools, WholeGameEarnsSixStarsAndMakesNextPulse) {
    playAll();
    HelloWorld* s = scene();
    EXPECT_EQ(stars(), 6);
    EXPECT_EQ(s->completedCount, 7);
    EXPECT_EQ(s->toolState, 0);
    EXPECT_EQ(s->menuItems[3]->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(s->dustCount, 5);
    EXPECT_EQ(s->skinZoom, 3);
    EXPECT_EQ(s->teethZoom, 3);
    EXPECT_EQ(s->nailZoom, 3);
    EXPECT_EQ(s->arrowOneDone + s->arrowTwoDone, 4);
}

INSTANTIATE_TEST_SUITE_P(Monsters, Phase1Tools, ::testing::Values(1, 2, 3, 4));

}  // namespace
