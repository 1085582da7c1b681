// The gesture layer, driven through the director's touch entry on the virtual clock.
#include <cmath>
#include <sstream>

#include "GameTestSupport.h"
#include "game/input/XTLayer.h"
#include "game/toolkit/ZavArray.h"

namespace {

// Records every hook as one short line.
class RecordingLayer : public XTLayer {
  public:
    STAGE_CREATE_FUNC(RecordingLayer)
    bool init() override {
        if (!XTLayer::init()) return false;
        setTouchEnabled(true);
        return true;
    }

    void xtTouchesBegan(const stage::TouchSet& t, stage::Event*) override { note("began-set", t.size()); }
    void xtTouchesMoved(const stage::TouchSet& t, stage::Event*) override { note("moved-set", t.size()); }
    void xtTouchesEnded(const stage::TouchSet& t, stage::Event*) override { note("ended-set", t.size()); }
    void xtTouchesBegan(stage::Vec2 p) override { note("began", p); }
    void xtTouchesMoved(stage::Vec2 p) override { note("moved", p); }
    void xtTouchesEnded(stage::Vec2 p) override { note("ended", p); }
    void xtTapGesture(stage::Vec2 p) override { note("tap", p); }
    void xtDoubleTapGesture(stage::Vec2 p) override { note("double", p); }
    void xtLongTapGesture(stage::Vec2 p) override { note("long", p); }
    void xtSwipeGesture(XTTouchDirection d, float distance, float speed) override {
        std::ostringstream s;
        s << "swipe " << static_cast<int>(d) << " " << distance;
        events.push_back(s.str());
        lastSpeed = speed;
    }

    // Only the gesture hooks, in order.
    std::vector<std::string> gestures() const {
        std::vector<std::string> out;
        for (const auto& e : events) {
            if (e.rfind("tap", 0) == 0 || e.rfind("double", 0) == 0 || e.rfind("long", 0) == 0 ||
                e.rfind("swipe", 0) == 0)
                out.push_back(e);
        }
        return out;
    }

    std::vector<std::string> events;
    float lastSpeed = -1;

  private:
    void note(const char* what, size_t n) { events.push_back(std::string(what) + " " + std::to_string(n)); }
    void note(const char* what, stage::Vec2 p) {
        std::ostringstream s;
        s << what << " " << p.x << "," << p.y;
        events.push_back(s.str());
    }
};

class Gestures : public gametest::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        layer = RecordingLayer::create();
        stage::Scene* scene = stage::Scene::create();
        scene->addChild(layer);
        runScene(scene);
    }

    // A touch from a to b lasting ms, with one move a frame when moving.
    void stroke(stage::Vec2 a, stage::Vec2 b, int ms, bool withMoves) {
        down(a.x, a.y);
        const int n = static_cast<int>(std::lround(ms * 60.0 / 1000.0));
        for (int i = 1; i <= n; ++i) {
            frames(1);
            if (withMoves) {
                const float f = static_cast<float>(i) / static_cast<float>(n);
                move(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
            }
        }
        up(b.x, b.y);
    }

    RecordingLayer* layer = nullptr;
};

struct StrokeCase {
    const char* name;
    stage::Vec2 from, to;
    int ms;
    bool withMoves;
    std::vector<std::string> expected;  // gesture hooks after the double-tap window has passed
};

TEST_F(Gestures, SingleStrokeTable) {
    const std::vector<StrokeCase> cases = {
        // 100 / 320 = 31.25 % of the width in 300 ms: a swipe, and no tap follows.
        {"flick right 100", {100, 200}, {200, 200}, 300, true, {"swipe 0 100"}},
        {"flick left 100", {200, 200}, {100, 200}, 300, true, {"swipe 1 100"}},
        // 90 points is 28.1 %: a tap candidate; the finger moved, so the single tap is dropped.
        {"flick 90 with moves", {100, 200}, {190, 200}, 300, true, {}},
        // Without any move event the same distance is a plain tap, reported where the touch ended.
        {"jump 90 without moves", {100, 200}, {190, 200}, 300, false, {"tap 190,200"}},
        // A vertical flick needs more than 144 points (30 % of 480).
        {"vertical 144", {100, 100}, {100, 244}, 300, false, {"tap 100,244"}},
        {"horizontal exactly 30 %", {100, 200}, {196, 200}, 300, false, {"tap 196,200"}},
        {"vertical 145", {100, 100}, {100, 245}, 300, false, {"swipe 3 145"}},
        {"vertical up 150", {100, 100}, {100, 250}, 300, true, {"swipe 3 150"}},
        {"vertical down 150", {100, 300}, {100, 150}, 300, true, {"swipe 2 150"}},
        // Too slow for a swipe (600 ms >= 500 ms); a moved tap candidate, dropped.
        {"slow drag 150", {50, 200}, {200, 200}, 600, true, {}},
        // 450 ms is still quick enough.
        {"quick enough 150", {50, 200}, {200, 200}, 450, true, {"swipe 0 150"}},
        // Horizontal-dominant but too short is not tried as vertical: 200 x 150 diagonal... 100 across, 90
        // up.
        {"diagonal under both", {100, 100}, {190, 180}, 300, false, {"tap 190,180"}},
        // Equal components: neither swipe test runs.
        {"equal components", {50, 50}, {250, 250}, 300, false, {"tap 250,250"}},
        // Held 2 s (moved or not) is a long tap, reported at once with the end point; no tap follows.
        {"hold 2 s", {160, 240}, {160, 240}, 2000, false, {"long 160,240"}},
        {"hold 2 s moving", {160, 240}, {170, 240}, 2000, true, {"long 170,240"}},
        {"hold 1.95 s", {160, 240}, {160, 240}, 1950, false, {"tap 160,240"}},
    };
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(c.name);
        layer->events.clear();
        stroke(c.from, c.to, c.ms, c.withMoves);
        waitMs(300);
        EXPECT_EQ(layer->gestures(), c.expected);
        EXPECT_EQ(layer->tapCount, 0);
    }
}

TEST_F(Gestures, HooksComePointFormFirstAndGesturesBeforeEnded) {
    stroke({100, 200}, {200, 200}, 300, true);
    const std::vector<std::string>& e = layer->events;
    ASSERT_GE(e.size(), 6u);
    EXPECT_EQ(e[0], "began 100,200");
    EXPECT_EQ(e[1], "began-set 1");
    EXPECT_EQ(e[2].rfind("moved ", 0), 0u);
    EXPECT_EQ(e[3], "moved-set 1");
    EXPECT_EQ(e[e.size() - 3], "swipe 0 100");
    EXPECT_EQ(e[e.size() - 2], "ended 200,200");
    EXPECT_EQ(e[e.size() - 1], "ended-set 1");
    EXPECT_EQ(layer->swipeDirection, SwipeRight);
    // 100 points in 300 ms.
    EXPECT_NEAR(layer->lastSpeed, 100.0f / 300.0f, 1e-4);
    EXPECT_EQ(layer->touchStartPoint, (stage::Vec2{100, 200}));
    EXPECT_EQ(layer->touchEndPoint, (stage::Vec2{200, 200}));
}

TEST_F(Gestures, SwipeWithinOneFrameHasInfiniteSpeed) {
    down(50, 100);
    up(250, 100);
    EXPECT_EQ(layer->gestures(), (std::vector<std::string>{"swipe 0 200"}));
    EXPECT_TRUE(std::isinf(layer->lastSpeed));
}

TEST_F(Gestures, TapCountsInTheDoubleTapWindow) {
    struct Case {
        const char* name;
        int taps;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"one tap", 1, {"tap 160,240"}},
        {"two taps", 2, {"double 160,240"}},
        {"three taps", 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->events.clear();
        for (int i = 0; i < c.taps; ++i) {
            down(160, 240);
            waitMs(50);
            up(160, 240);
            waitMs(50);
        }
        // Nothing is decided before the window, 0.25 s after the first tap ended, has passed.
        EXPECT_TRUE(layer->gestures().empty());
        waitMs(300);
        EXPECT_EQ(layer->gestures(), c.expected);
    }
}

TEST_F(Gestures, DoubleTapIsReportedEvenWhenTheTapsMoved) {
    down(100, 100);
    move(105, 100);
    up(105, 100);
    frames(2);
    down(100, 100);
    move(110, 102);
    up(110, 102);
    waitMs(300);
    EXPECT_EQ(layer->gestures(), (std::vector<std::string>{"double 110,102"}));
}

TEST_F(Gestures, SecondTapAfterTheWindowStartsANewOne) {
    down(10, 10);
    up(10, 10);
    waitMs(300);
    down(20, 20);
    up(20, 20);
    waitMs(300);
    EXPECT_EQ(layer->gestures(), (std::vector<std::string>{"tap 10,10", "tap 20,20"}));
}

TEST_F(Gestures, LongTapInsideTheWindowNeitherCountsNorResets) {
    down(10, 10);
    up(10, 10);  // first tap: handler due 0.25 s later
    // A second touch held past the long-tap time cannot fit in the window, so shorten it for the test.
    layer->longTapTimeMs = 100;
    down(30, 30);
    waitMs(100);
    up(30, 30);  // long tap; count stays 1
    EXPECT_EQ(layer->tapCount, 1);
    waitMs(300);
    // The count was one and the last touch did not move: a single tap at the last end point.
    EXPECT_EQ(layer->gestures(), (std::vector<std::string>{"long 30,30", "tap 30,30"}));
}

TEST_F(Gestures, CancelledTouchLeavesTheStateAlone) {
    down(100, 100);
    touch(stage::TouchPhase::Cancelled, 100, 100);
    EXPECT_EQ(layer->tapCount, 0);
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began 100,100", "began-set 1"}));
    waitMs(300);
    EXPECT_TRUE(layer->gestures().empty());
}

TEST_F(Gestures, PendingTapOfARemovedLayerIsNeverReported) {
    down(10, 10);
    up(10, 10);
    layer->retain();
    layer->removeFromParent();
    waitMs(300);
    EXPECT_TRUE(layer->gestures().empty());
    layer->release();
}

TEST_F(Gestures, ClockWrapKeepsElapsedRight) {
    // The 32-bit millisecond reading wraps during the touch.
    stage::Clock::instance().setWallBase(0xFFFFFFFFull - 100);
    stroke({100, 200}, {200, 200}, 300, true);
    EXPECT_EQ(layer->gestures(), (std::vector<std::string>{"swipe 0 100"}));
}

TEST(XTLayerTouches, AllTouchesArrayKeepsTheSetOrder) {
    stage::Touch a(1, {0, 0}, {1, 1});
    stage::Touch b(2, {0, 0}, {2, 2});
    ZavArray* array = XTLayer::xtAllTouchextromSet(stage::TouchSet{&b, &a});
    ASSERT_EQ(array->fetchObjectCount(), 2u);
    EXPECT_EQ(array->fetchObject(0), &b);
    EXPECT_EQ(array->fetchObject(1), &a);
    stage::AutoreleasePool::instance().drain();
}

}  // namespace
