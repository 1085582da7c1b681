// Golden screenshots of the phase-1 scene on a 640 x 960 headless GL frame, drawn from the generated asset
// pack: at start with the box dropped in, with each close-up view open, and with all six stars.
// FEZZY_UPDATE_GOLDEN=1 rewrites the references (look at them before committing).

#include "tests/stage/Golden.h"

#include "test_phase1_support.h"

namespace {

using phase1test::Phase1Test;
using stage::Vec2;
namespace golden = stage::test;

// One channel may differ by this much, on at most this many pixels of 614,400 (particles are the likeliest
// to differ between GL drivers).
constexpr int kTolerance = 8;
constexpr size_t kMaxBadPixels = 3000;

class Phase1Golden : public Phase1Test {
  protected:
    void expectGolden(const std::string& name) {
        EXPECT_TRUE(golden::matchesGolden(shotImage(name), name, kTolerance, kMaxBadPixels));
    }
};

TEST_F(Phase1Golden, AtStart) {
    startScene(2, true);
    if (IsSkipped() || HasFatalFailure()) return;
    expectGolden("phase1_start");
}

// Each close-up view, opened by its tool and left open with the tool engaged in it.
struct ViewCase {
    int tool;
    const char* name;
};

void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << c.name;
}

class Phase1GoldenViews : public Phase1Golden, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(Phase1GoldenViews, CloseUpOpen) {
    startScene(2, true);
    if (IsSkipped() || HasFatalFailure()) return;
    const ViewCase c = GetParam();
    HelloWorld* s = scene();
    const Vec2 target = c.tool == 1   ? iceFingerFor(zav::designPoint(413, 558))
                        : c.tool == 3 ? s->scenePoint(s->lips)
                                      : s->scenePoint(s->hand);
    take(c.tool);
    // The finger lifts as soon as the view opens, so the nails are shown before any is cut.
    const Vec2 from = s->scenePoint(s->icons[c.tool]);
    Vec2 at = from;
    for (int i = 1; i <= 60 && s->toolState == c.tool + 1 && !s->overlay->isVisible(); ++i) {
        at = from + (target - from) * (i / 60.0f);
        move(at);
        frames(1);
    }
    up(at);
    wait(1.5);
    EXPECT_TRUE(s->overlay->isVisible());
    if (c.tool == 4) {
        EXPECT_EQ(s->nailCount, 0);
    }
    expectGolden(c.name);
}

INSTANTIATE_TEST_SUITE_P(Views, Phase1GoldenViews,
                         ::testing::Values(ViewCase{1, "phase1_skin_view"}, ViewCase{3, "phase1_teeth_view"},
                                           ViewCase{4, "phase1_nail_view"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Phase1Golden, AllSixStars) {
    startScene(2, true);
    if (IsSkipped() || HasFatalFailure()) return;
    playAll();
    ASSERT_EQ(stars(), 6);
    wait(3);
    // The next item pulses for ever; on the virtual clock every run shoots it at the same point of a beat.
    expectGolden("phase1_all_stars");
}

}  // namespace
