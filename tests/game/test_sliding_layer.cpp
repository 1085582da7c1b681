// The sliding colour layer: dragging, the glide with friction, the spring back at both ends of each axis,
// the stop speed, the stacking of children with their alignments, and the tap flag its children read.
#include <cmath>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "game/input/SlidingLayer.h"
#include "stage/input/TouchDispatcher.h"

namespace {

using stage::Rect;
using stage::Size;

// Counts what reaches the scene's own (standard) touch handling.
class Recorder : public stage::Layer {
  public:
    STAGE_CREATE_FUNC(Recorder)
    void touchesBegan(const stage::TouchSet&, stage::Event*) override { ++began; }
    void touchesMoved(const stage::TouchSet&, stage::Event*) override { ++moved; }
    void touchesEnded(const stage::TouchSet&, stage::Event*) override { ++ended; }
    int began = 0, moved = 0, ended = 0;
};

class Sliding : public gametest::GameTest {
  protected:
    // Makes scene the running one, replacing the previous case's.
    static void present(stage::Scene* scene) {
        if (director()->getRunningScene()) {
            director()->replaceScene(scene);
            frames(1);
        } else {
            runScene(scene);
        }
    }
    // A running scene holding a recorder and the layer.
    SlidingLayer* show(int direction, Size size, Rect visible) {
        stage::Scene* scene = stage::Scene::create();
        recorder = Recorder::create();
        recorder->setTouchEnabled(true);
        scene->addChild(recorder);
        SlidingLayer* layer = SlidingLayer::create(direction, size, visible, {20, 40, 80, 255});
        scene->addChild(layer);
        present(scene);
        return layer;
    }
    // A vertical list 600 tall in a 400-tall rectangle from y 40: it rests between y -160 (top at 440) and
    // y 40 (bottom at 40).
    SlidingLayer* tallList() { return show(SlidingLayer::kVertical, {200, 600}, {50, 40, 200, 400}); }

    // Finger down at (x, y), then one move of (dx, dy) per frame for n frames, then up.
    static void drag(float x, float y, float dx, float dy, int n) {
        down(x, y);
        for (int i = 1; i <= n; ++i) {
            move(x + dx * i, y + dy * i);
            frames(1);
        }
        up(x + dx * n, y + dy * n);
    }
    // Runs frames until the layer has not moved for 10 frames; returns the frames run (at most limit).
    static int settle(SlidingLayer* layer, int limit = 2000) {
        int still = 0, n = 0;
        float last = layer->axisPosition();
        while (still < 10 && n < limit) {
            frames(1);
            ++n;
            const float p = layer->axisPosition();
            still = p == last ? still + 1 : 0;
            last = p;
        }
        return n;
    }
    // Where a glide released at speed v0 (points a frame) inside the limits comes to rest, from p0: the
    // frame speeds v0 x 0.96^k are applied up to and including the first one under 0.1.
    static double glideEnd(double p0, double v0) {
        double v = v0, p = p0;
        if (std::fabs(v) < 0.1) return p0;
        do {
            v *= 0.96;
            p += v;
        } while (std::fabs(v) >= 0.1);
        return p;
    }

    Recorder* recorder = nullptr;
};

TEST_F(Sliding, StartsWithItsTopAtTheTopOfTheRectangleAndTakesTouchesWithoutSwallowing) {
    SlidingLayer* layer = tallList();
    EXPECT_EQ(layer->getPosition(), (stage::Vec2{50, -160}));
    EXPECT_FLOAT_EQ(layer->topMargin, 10);
    EXPECT_FLOAT_EQ(layer->sideMargin, 8);
    stage::TouchDispatcher* td = director()->getTouchDispatcher();
    EXPECT_EQ(td->priorityOf(static_cast<stage::TargetedTouchDelegate*>(layer)), 0);
    EXPECT_FALSE(layer->isSwallowsTouches());

    drag(150, 200, 0, 10, 3);
    EXPECT_EQ(recorder->began, 1);
    EXPECT_EQ(recorder->moved, 3);
    EXPECT_EQ(recorder->ended, 1);

    // Begun outside the rectangle: not claimed, the list does not follow, the scene still hears it.
    settle(layer);
    const float before = layer->axisPosition();
    drag(150, 20, 0, 10, 3);
    EXPECT_EQ(layer->axisPosition(), before);
    EXPECT_EQ(recorder->began, 2);
    EXPECT_EQ(recorder->moved, 6);
    EXPECT_FLOAT_EQ(SlideposY, 20) << "where the unclaimed touch began";
    frames(3);
    EXPECT_EQ(layer->axisPosition(), before);

    const uint64_t mark = logMark();
    EXPECT_EQ(SlidingLayer::create(2, {10, 10}, {0, 0, 10, 10}, {}), nullptr);
    EXPECT_TRUE(loggedSince(mark, "SlidingLayer: direction 2"));
}

TEST_F(Sliding, FlingsGlideWithFrictionAndStopUnderTheStopSpeed) {
    struct Case {
        const char* name;
        float dyPerFrame;
        int frames;
    };
    const Case cases[] = {
        {"no speed: a slow drag stops at once", 0.1f, 4},
        {"short fling", 0.3f, 4},
        {"long fling up", 4, 5},
        {"long fling down", -3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlidingLayer* layer = tallList();
        down(150, 200);  // to the middle of its travel (y -80), held until the speed is gone
        move(150, 280);
        frames(2);
        up(150, 280);
        settle(layer);
        const float start = layer->axisPosition();
        drag(150, 200, 0, c.dyPerFrame, c.frames);
        const float released = layer->axisPosition();
        EXPECT_FLOAT_EQ(start, -80);
        EXPECT_NEAR(released, start + c.dyPerFrame * c.frames, 1e-3);
        EXPECT_NEAR(layer->velocity, c.dyPerFrame / 2, 1e-4) << "half the last frame's drag";
        const double want = glideEnd(released, layer->velocity);
        settle(layer);
        EXPECT_NEAR(layer->axisPosition(), want, 5e-3);
        EXPECT_EQ(layer->velocity, 0);
        EXPECT_EQ(layer->bounce, 0);
        EXPECT_GE(layer->axisPosition(), -160);
        EXPECT_LE(layer->axisPosition(), 40);
    }
}

TEST_F(Sliding, PulledOrFlungPastAnEndItSpringsBackAndRestsExactlyOnTheLimit) {
    struct Case {
        const char* name;
        int direction;
        Size size;
        Rect visible;
        float dx, dy;
        int frames;
        float rest;  // the axis position it must come to rest at
        int bounce;  // the bounce seen on the way
    };
    const Case cases[] = {
        {"vertical, flung up past the bottom",
         SlidingLayer::kVertical,
         {200, 600},
         {50, 40, 200, 400},
         0,
         20,
         5,
         40,
         1},
        {"vertical, pulled down past the top",
         SlidingLayer::kVertical,
         {200, 600},
         {50, 40, 200, 400},
         0,
         -20,
         5,
         -160,
         -1},
        {"vertical, shorter list pulled up",
         SlidingLayer::kVertical,
         {200, 300},
         {50, 40, 200, 400},
         0,
         15,
         4,
         140,
         1},
        {"vertical, shorter list pulled down",
         SlidingLayer::kVertical,
         {200, 300},
         {50, 40, 200, 400},
         0,
         -15,
         4,
         140,
         -1},
        {"horizontal, pulled right past the left end",
         SlidingLayer::kHorizontal,
         {800, 200},
         {0, 100, 320, 200},
         15,
         0,
         4,
         0,
         2},
        {"horizontal, flung left past the right end",
         SlidingLayer::kHorizontal,
         {500, 200},
         {0, 100, 320, 200},
         -15,
         0,
         10,
         -180,
         3},
        {"horizontal, narrower list pulled right",
         SlidingLayer::kHorizontal,
         {200, 200},
         {10, 100, 320, 200},
         15,
         0,
         4,
         10,
         3},
        {"horizontal, narrower list pulled left",
         SlidingLayer::kHorizontal,
         {200, 200},
         {10, 100, 320, 200},
         -15,
         0,
         4,
         10,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlidingLayer* layer = show(c.direction, c.size, c.visible);
        const stage::Vec2 at{c.visible.midX(), c.visible.midY()};
        drag(at.x, at.y, c.dx, c.dy, c.frames);
        // Follow the spring: once it pulls, each frame takes a quarter of the remaining distance.
        bool sawBounce = false;
        float lastDistance = -1;
        int springFrames = 0;
        for (int f = 0; f < 600 && !(sawBounce && layer->bounce == 0); ++f) {
            frames(1);
            if (layer->bounce == 0) continue;
            EXPECT_EQ(layer->bounce, c.bounce);
            const float distance = std::fabs(layer->axisPosition() - c.rest);
            if (sawBounce && lastDistance > 0) {
                EXPECT_NEAR(distance, lastDistance * 0.75f, 1e-3);
            }
            sawBounce = true;
            lastDistance = distance;
            ++springFrames;
        }
        EXPECT_TRUE(sawBounce);
        EXPECT_GT(springFrames, 3);
        EXPECT_EQ(layer->axisPosition(), c.rest) << "exactly on the limit";
        EXPECT_EQ(layer->velocity, 0);
        frames(120);
        EXPECT_EQ(layer->axisPosition(), c.rest) << "and it stays there";
        EXPECT_EQ(layer->bounce, 0);
    }
}

TEST_F(Sliding, HeldPastTheEndItWaitsForTheFingerThenSpringsBack) {
    SlidingLayer* layer = tallList();
    down(150, 200);
    move(150, 300);
    move(150, 450);  // the list's bottom at y 90: 50 above its limit
    frames(30);      // held still: nothing moves, the speed falls to 0
    EXPECT_FLOAT_EQ(layer->axisPosition(), 90);
    EXPECT_EQ(layer->velocity, 0);
    up(150, 450);
    const int n = settle(layer);
    EXPECT_EQ(layer->axisPosition(), 40);
    EXPECT_LT(n, 60);

    // A touch the platform cancels mid-drag lets the list spring back as a lifted one does.
    down(150, 400);
    move(150, 150);  // the list's top 50 below its limit
    frames(2);
    director()->getTouchDispatcher()->cancelAllTouches();
    EXPECT_EQ(layer->dragging, 0);
    settle(layer);
    EXPECT_EQ(layer->axisPosition(), -160);
}

TEST_F(Sliding, RoundZeroesOnlyTinyNonZeroSpeedsAndEndsTheSpring) {
    SlidingLayer* layer = tallList();
    struct Case {
        float value, want;
        bool endsSpring;
    };
    const Case cases[] = {
        {0.05f, 0, true},    {-0.05f, 0, true},     {0.0999f, 0, true},
        {0.1f, 0.1f, false}, {-0.1f, -0.1f, false}, {0, 0, false},
        {3.5f, 3.5f, false}, {-250, -250, false},   {1e-30f, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        layer->bounce = -1;
        EXPECT_EQ(layer->round(c.value), c.want);
        EXPECT_EQ(layer->bounce, c.endsSpring ? 0 : -1);
    }
    layer->bounce = 0;
}

TEST_F(Sliding, ChildrenStackFromTheTopWithTheirAlignment) {
    // 200 wide in a rectangle 250 wide and 400 tall from y 0: margins 10 (top) and 10 (sides).
    SlidingLayer* layer = show(SlidingLayer::kVertical, {200, 100}, {0, 0, 250, 400});
    struct Case {
        int alignment;
        stage::Vec2 anchor;
        float x;
    };
    const Case cases[] = {
        {AlignCentre, {0.5f, 0.5f}, 100}, {AlignLeft, {0, 0.5f}, 10},    {AlignRight, {1, 0.5f}, 190},
        {AlignTop, {0.5f, 1}, 100},       {AlignBottom, {0.5f, 0}, 100},
    };
    std::vector<stage::Node*> rows;
    for (const Case& c : cases) {
        stage::Node* row = stage::Node::create();
        row->setContentSize({60, 40});
        layer->addChildWithSize(row, {200, 40}, c.alignment);
        rows.push_back(row);
    }
    stage::Node* loose = stage::Node::create();
    loose->setContentSize({60, 40});
    loose->setPosition(7, 8);
    loose->setAnchorPoint({0.25f, 0.75f});
    layer->addChildWithSize(loose, {200, 40}, 9);  // not an alignment: left where it was
    rows.push_back(loose);

    // Six rows of 40 and the top margin: 250 tall, grown from 100; the list's top at the rectangle's top.
    EXPECT_FLOAT_EQ(layer->getContentSize().height, 250);
    EXPECT_FLOAT_EQ(layer->getContentSize().width, 200);
    EXPECT_FLOAT_EQ(layer->getPosition().y, 400 - 250);
    EXPECT_EQ(layer->childCount, 6);
    for (size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rows[k]->getTag(), static_cast<int>(k));
        EXPECT_EQ(layer->getChildByTag(static_cast<int>(k)), rows[k]);
        if (k == 5) {
            EXPECT_EQ(rows[k]->getPosition(), (stage::Vec2{7, 8}));
            EXPECT_EQ(rows[k]->getAnchorPoint(), (stage::Vec2{0.25f, 0.75f}));
            continue;
        }
        EXPECT_EQ(rows[k]->getAnchorPoint(), cases[k].anchor);
        EXPECT_FLOAT_EQ(rows[k]->getPosition().x, cases[k].x);
        // Row k's middle: 250 - margin 10 - 20 - 40 k.
        EXPECT_FLOAT_EQ(rows[k]->getPosition().y, 220 - 40.0f * k);
    }
}

TEST_F(Sliding, ARowThatFitsDoesNotGrowTheList) {
    SlidingLayer* layer = show(SlidingLayer::kVertical, {200, 100}, {0, 0, 200, 400});
    stage::Node* first = stage::Node::create();
    first->setContentSize({200, 80});
    layer->addChildWithSize(first, {200, 80}, AlignCentre);
    EXPECT_FLOAT_EQ(layer->getContentSize().height, 100) << "10 + 80 fits in 100";
    EXPECT_FLOAT_EQ(first->getPosition().y, 50);
    stage::Node* second = stage::Node::create();
    second->setContentSize({200, 80});
    layer->addChildWithSize(second, {200, 80}, AlignCentre);
    EXPECT_FLOAT_EQ(layer->getContentSize().height, 170);
    EXPECT_FLOAT_EQ(first->getPosition().y, 120) << "moved up with the grown top";
    EXPECT_FLOAT_EQ(second->getPosition().y, 40);
    EXPECT_FLOAT_EQ(layer->getPosition().y, 230);
}

TEST_F(Sliding, TheTapFlagTellsTapsFromDrags) {
    SlidingLayer* layer = tallList();
    struct Case {
        const char* name;
        float beganY;
        std::vector<stage::Vec2> moves;
        float endedY;
        int flag;
    };
    const Case cases[] = {
        {"no move", 200, {}, 200, 1},
        {"up 3", 200, {{150, 203}}, 203, 1},
        {"up 4.9 in integer parts 4", 200.9f, {{150, 204.5f}}, 204.5f, 1},
        {"up 5", 200, {{150, 205}}, 205, 2},
        {"up 30", 200, {{150, 215}, {150, 230}}, 230, 2},
        {"down 4", 200, {{150, 196}}, 196, 1},
        {"down 5", 200, {{150, 195}}, 195, 2},
        {"down and back to the start", 200, {{150, 150}, {150, 200}}, 200, 1},
        {"sideways only", 200, {{100, 200}, {60, 200}}, 200, 1},
        {"up then far back down", 200, {{150, 250}, {150, 150}, {150, 260}}, 150, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAG_IS_TOUCH_ENABLED = c.moves.empty() ? 2 : 7;
        down(150, c.beganY);
        for (const stage::Vec2& m : c.moves) {
            move(m.x, m.y);
            EXPECT_EQ(TAG_IS_TOUCH_ENABLED, 2) << "any move";
        }
        up(150, c.endedY);
        EXPECT_EQ(TAG_IS_TOUCH_ENABLED, c.flag);
        EXPECT_FLOAT_EQ(SlideposY, c.endedY);
        EXPECT_FLOAT_EQ(SlideposX, 150);
        EXPECT_EQ(layer->beganY, static_cast<int>(c.beganY));
        EXPECT_EQ(layer->endedY, static_cast<int>(c.endedY));
        settle(layer);
    }
    // The published points are game globals.
    bool listed = false;
    for (const game::GlobalEntry& e : game::globalsTable()) listed |= e.floatValue == &SlideposX;
    EXPECT_TRUE(listed);
}

}  // namespace
