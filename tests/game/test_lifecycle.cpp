// Going to the background with a finger down: the touch is cancelled, the scene lets go of what the finger
// held, and nothing of that touch is heard after the game comes back.

#include "tests/game/test_phase1_support.h"

#include "stage/input/TouchDispatcher.h"

namespace {

using phase1test::Phase1Test;
using stage::Vec2;

class Lifecycle : public Phase1Test {
  protected:
    void SetUp() override { startScene(1); }
    static stage::TouchDispatcher* touches() { return stage::Director::getInstance()->getTouchDispatcher(); }
};

TEST_F(Lifecycle, ToolHeldWhenTheGameLeavesIsLetGoAndStaysLetGoAfterResume) {
    HelloWorld* s = scene();
    take(0);
    const Vec2 spot = s->dustPoint[0]->getPosition();
    slide(iconPoint(0), spot);
    rub(spot, 4);
    ASSERT_EQ(s->toolState, 1);
    ASSERT_TRUE(playing("01 shope.m4a"));
    ASSERT_EQ(touches()->activeTouchCount(), 1u);

    runner_->background();
    EXPECT_EQ(touches()->activeTouchCount(), 0u);
    EXPECT_EQ(s->toolState, 10) << "the soap flies back as after a lift";
    EXPECT_FALSE(playing("01 shope.m4a"));

    runner_->foreground();
    wait(1);
    EXPECT_EQ(s->toolState, 0);
    const Vec2 parked = s->soap->getPosition();
    // The old finger's moves and lift are unknown to the game now.
    move(zav::designPoint(400, 500));
    frames(1);
    up(zav::designPoint(400, 500));
    frames(1);
    EXPECT_EQ(s->toolState, 0);
    EXPECT_EQ(s->soap->getPosition(), parked);
    // A new finger takes the tool again as usual.
    take(0);
    EXPECT_EQ(s->toolState, 1);
}

TEST_F(Lifecycle, EveryFingerIsCancelledOnceAndTheGameGoesOnWithNoErrorLine) {
    down(zav::designPoint(100, 100));
    runner_->touch(stage::TouchPhase::Began, 500, 600, 1);
    frames(1);
    ASSERT_EQ(touches()->activeTouchCount(), 2u);
    runner_->dump();  // the log part of the next dump starts here
    runner_->background();
    runner_->background();  // a second report cancels nothing more
    EXPECT_EQ(touches()->activeTouchCount(), 0u);
    runner_->foreground();
    wait(0.5);
    const nlohmann::json state = runner_->dump();
    for (const auto& line : state["log"])
        EXPECT_EQ(line.get<std::string>().find("[error]"), std::string::npos) << line;
    EXPECT_EQ(state["scene"], "HelloWorld");
}

}  // namespace
