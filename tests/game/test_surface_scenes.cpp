// A lost surface in every scene and in the middle of a scene transition, on real headless GL: after the
// platform makes the context again, the frame shows what it showed before (one frame of animation apart),
// not blank or white pictures.
#include "test_phase1_support.h"

#include <cstdlib>
#include <functional>

#include "game/app/ZavNavigation.h"
#include "game/app/ZavTransition.h"
#include "game/scenes/studio/Design.h"
#include "game/scenes/title/MainView.h"
#include "game/scenes/title/SelectView.h"
#include "game/scenes/treatment/BandageView.h"
#include "game/scenes/treatment/XrayView.h"

namespace {

using phase1test::Phase1Test;

struct Case {
    const char* name;
    std::function<stage::Scene*()> build;
    double settle;      // seconds the scene runs before the surface goes
    bool inTransition;  // the surface goes half-way through a tiles fade into the scene
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class SurfaceLostInScene : public Phase1Test, public ::testing::WithParamInterface<Case> {
  protected:
    // Share of pixels whose largest channel difference is over 48.
    static double differing(const stage::Image& a, const stage::Image& b) {
        if (a.width() != b.width() || a.height() != b.height() || a.width() == 0) return 1.0;
        long long off = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const uint8_t* p = a.pixel(x, y);
                const uint8_t* q = b.pixel(x, y);
                int d = 0;
                for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(p[c]) - int(q[c])));
                if (d > 48) ++off;
            }
        return double(off) / (double(a.width()) * a.height());
    }
};

TEST_P(SurfaceLostInScene, TheFrameComesBackAsItWas) {
    const Case c = GetParam();
    startRunner(/*gl=*/true);
    if (IsSkipped()) return;
    ASSERT_FALSE(HasFatalFailure());
    all_character = 2;
    if (c.inTransition) {
        // A slow fade, so that the one frame between the two pictures moves it little.
        ZavNavigation::presentView(c.build(), TilesFadeToBottomLeft, 4.0f);
        wait(2.0);
        ASSERT_EQ(runningLayer(), "") << "the fade should still be running";
    } else {
        stage::Director::getInstance()->replaceScene(c.build());
        wait(c.settle);
    }
    const stage::Image before = shotImage("before");
    ASSERT_TRUE(runner_->surfaceLost()) << runner_->error();
    frames(1);
    const stage::Image after = shotImage("after");
    EXPECT_LT(differing(before, after), 0.03) << "see " << out_.string();
    if (c.inTransition) {
        wait(2.5);
        EXPECT_EQ(runningLayer(), "HelloWorld");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, SurfaceLostInScene,
    ::testing::Values(Case{"title", [] { return MainView::scene(); }, 2.0, false},
                      Case{"selection", [] { return SelectView::scene(); }, 2.5, false},
                      Case{"phase1", [] { return HelloWorld::scene(); }, 3.5, false},
                      Case{"phase2", [] { return BandageView::scene(); }, 3.5, false},
                      Case{"phase3", [] { return XrayView::scene(); }, 3.5, false},
                      Case{"studio", [] { return Design::scene(); }, 1.5, false},
                      Case{"fade_into_phase1", [] { return HelloWorld::scene(); }, 0, true}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
