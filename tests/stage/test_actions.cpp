// Interval and instant actions on a running scene: end states, mid-way values, the node state each step
// starts from, and the timing of sequences, spawns and repeats.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "stage/actions/ActionInstant.h"
#include "stage/actions/ActionInterval.h"
#include "test_actions_support.h"

using namespace stage;
using stage::testing::ActionFixture;

namespace {

// The node properties actions change.
struct State {
    // applyTo writes each of these and of() reads them back, so an end state compared with
    // expectSame also shows that an action left the other properties alone.
    Vec2 position;
    float scaleX = 1, scaleY = 1, rotation = 0;
    uint8_t opacity = 255;
    bool visible = true;
    Color3B color;

    static State of(const Node* n) {
        return {n->getPosition(), n->getScaleX(), n->getScaleY(), n->getRotation(),
                n->getOpacity(),  n->isVisible(), n->getColor()};
    }
    void applyTo(Node* n) const {
        n->setPosition(position);
        n->setScaleX(scaleX);
        n->setScaleY(scaleY);
        n->setRotation(rotation);
        n->setOpacity(opacity);
        n->setVisible(visible);
        n->setColor(color);
    }
};

// Exact comparison on purpose: every action has to land exactly on its end value.
void expectSame(const State& got, const State& want) {
    EXPECT_EQ(got.position.x, want.position.x);
    EXPECT_EQ(got.position.y, want.position.y);
    EXPECT_EQ(got.scaleX, want.scaleX);
    EXPECT_EQ(got.scaleY, want.scaleY);
    EXPECT_EQ(got.rotation, want.rotation);
    EXPECT_EQ(got.opacity, want.opacity);
    EXPECT_EQ(got.visible, want.visible);
    EXPECT_EQ(got.color.r, want.color.r);
    EXPECT_EQ(got.color.g, want.color.g);
    EXPECT_EQ(got.color.b, want.color.b);
}

State at(float x, float y) {
    State s;
    s.position = {x, y};
    return s;
}

// The state comes in by value: the change is made to a copy, which lets a table entry state one
// deviation inline.
template <class F>
State with(State s, F change) {
    change(s);
    return s;
}

// make is a function and not a ready action because the table is built while the tests are
// registered, before a fixture exists; the action is created inside the test that runs it.
struct EndCase {
    const char* name;
    State start;
    std::function<Action*()> make;
    int frames;  // the frame at which the action is done
    State end;
};

// Google Test finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct as raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class ActionEndState : public ActionFixture, public ::testing::WithParamInterface<EndCase> {};

// Steps to one frame before the end and requires the action to be running still, then one frame
// more and requires it gone. That catches an action that ends a frame early as well as one that
// ends a frame late.
TEST_P(ActionEndState, LandsExactlyOnTheEndValueAtTheLastFrame) {
    const EndCase& c = GetParam();
    Node* n = addNode();
    c.start.applyTo(n);
    n->runAction(c.make());
    if (c.frames > 1) {
        frames(c.frames - 1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "finished early";
        frames(1);
    } else {
        frames(c.frames);
    }
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << "still running";
    expectSame(State::of(n), c.end);
    frames(5);  // nothing moves afterwards
    expectSame(State::of(n), c.end);
}

// A frame is 1/60 s, so the frame count is the duration times 60: 0.5 s is 30, 0.7 s is 42, and
// three rounds of 0.25 s are 45. Instant actions and zero durations are done in the first frame.
// From two whole turns, rotate_to ends at 10 and not at 730; reversed time plays a move backwards,
// so it ends where the node started.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ActionEndState,
    ::testing::Values(EndCase{"move_to", at(10, 10),
                              [] {
                                  return MoveTo::create(0.5f, {100, 50});
                              },
                              30, at(100, 50)},
                      EndCase{"move_by", at(10, 10),
                              [] {
                                  return MoveBy::create(0.5f, {30, -20});
                              },
                              30, at(40, -10)},
                      EndCase{"jump_by_zero_lands_home", at(17.3f, 41.9f),
                              [] {
                                  // Neither 17.3 nor 41.9 is exact as a float, so a landing that
                                  // carried a rounding error from the hops would miss the start
                                  // slightly, and the exact comparison would report it.
                                  return JumpBy::create(0.7f, {0, 0}, 40, 3);
                              },
                              42, at(17.3f, 41.9f)},
                      EndCase{"jump_by", at(10, 10),
                              [] {
                                  return JumpBy::create(0.5f, {50, 5}, 30, 2);
                              },
                              30, at(60, 15)},
                      EndCase{"jump_to", at(10, 10),
                              [] {
                                  // An absolute target: the start (10, 10) is not added, unlike in
                                  // jump_by above, where (50, 5) ends at (60, 15).
                                  return JumpTo::create(0.5f, {-60, 20}, 30, 1);
                              },
                              30, at(-60, 20)},
                      EndCase{"scale_to", at(0, 0), [] { return ScaleTo::create(0.5f, 2.0f); }, 30,
                              with(at(0, 0), [](State& s) { s.scaleX = s.scaleY = 2; })},
                      EndCase{"scale_to_xy", at(0, 0), [] { return ScaleTo::create(0.5f, 0.9f, 1.1f); }, 30,
                              with(at(0, 0), [](State& s) { s.scaleX = 0.9f, s.scaleY = 1.1f; })},
                      EndCase{"scale_by", with(at(0, 0), [](State& s) { s.scaleX = s.scaleY = 0.5f; }),
                              [] { return ScaleBy::create(0.5f, 3.0f); }, 30,
                              with(at(0, 0), [](State& s) { s.scaleX = s.scaleY = 1.5f; })},
                      EndCase{"rotate_by_360", at(0, 0), [] { return RotateBy::create(0.4f, 360); }, 24,
                              with(at(0, 0), [](State& s) { s.rotation = 360; })},
                      EndCase{"rotate_by_wiggle_from_15", with(at(0, 0), [](State& s) { s.rotation = 15; }),
                              [] {
                                  // Each turn takes 6 frames, and -30 + 30 + 30 - 30 is 0, so
                                  // after 24 frames the rotation must be back at 15 without drift.
                                  // The closing nullptr ends the argument list.
                                  return Sequence::create(
                                      RotateBy::create(0.1f, -30), RotateBy::create(0.1f, 30),
                                      RotateBy::create(0.1f, 30), RotateBy::create(0.1f, -30), nullptr);
                              },
                              24, with(at(0, 0), [](State& s) { s.rotation = 15; })},
                      EndCase{"rotate_to_absolute", with(at(0, 0), [](State& s) { s.rotation = 30; }),
                              [] { return RotateTo::create(0.5f, 90); }, 30,
                              with(at(0, 0), [](State& s) { s.rotation = 90; })},
                      EndCase{"rotate_to_from_whole_turns",
                              with(at(0, 0), [](State& s) { s.rotation = 720; }),
                              [] { return RotateTo::create(0.5f, 10); }, 30,
                              with(at(0, 0), [](State& s) { s.rotation = 10; })},
                      EndCase{"fade_in", with(at(0, 0), [](State& s) { s.opacity = 0; }),
                              [] { return FadeIn::create(0.5f); }, 30, at(0, 0)},
                      EndCase{"fade_out", at(0, 0), [] { return FadeOut::create(0.5f); }, 30,
                              with(at(0, 0), [](State& s) { s.opacity = 0; })},
                      EndCase{"fade_to", at(0, 0), [] { return FadeTo::create(0.5f, 100); }, 30,
                              with(at(0, 0), [](State& s) { s.opacity = 100; })},
                      EndCase{"tint_to", at(0, 0), [] { return TintTo::create(0.5f, 10, 20, 30); }, 30,
                              with(at(0, 0),
                                   [](State& s) {
                                       s.color = {10, 20, 30};
                                   })},
                      EndCase{"tint_by_clamps",
                              with(at(0, 0),
                                   [](State& s) {
                                       // TintBy adds per channel: 200 - 100 is 100, 100 + 0 stays
                                       // 100, and 100 + 250 is 350, which has to stop at 255 and
                                       // not wrap round to 94.
                                       s.color = {200, 100, 100};
                                   }),
                              [] { return TintBy::create(0.5f, -100, 0, 250); }, 30,
                              with(at(0, 0),
                                   [](State& s) {
                                       s.color = {100, 100, 255};
                                   })},
                      EndCase{"blink_restores_visibility", at(0, 0), [] { return Blink::create(0.5f, 3); },
                              30, at(0, 0)},
                      EndCase{"delay_changes_nothing", at(5, 5), [] { return DelayTime::create(0.25f); }, 15,
                              at(5, 5)},
                      EndCase{"show", with(at(0, 0), [](State& s) { s.visible = false; }),
                              [] { return Show::create(); }, 1, at(0, 0)},
                      EndCase{"hide", at(0, 0), [] { return Hide::create(); }, 1,
                              with(at(0, 0), [](State& s) { s.visible = false; })},
                      EndCase{"toggle", at(0, 0), [] { return ToggleVisibility::create(); }, 1,
                              with(at(0, 0), [](State& s) { s.visible = false; })},
                      EndCase{"place", at(0, 0), [] { return Place::create({12, 34}); }, 1, at(12, 34)},
                      EndCase{"zero_duration_move_is_immediate", at(0, 0),
                              [] { return MoveTo::create(0, {8, 9}); }, 1, at(8, 9)},
                      EndCase{"one_action_sequence", at(0, 0),
                              [] { return Sequence::create(MoveBy::create(0.25f, {20, 0}), nullptr); }, 15,
                              at(20, 0)},
                      EndCase{"repeat_move_by_accumulates", at(0, 0),
                              [] { return Repeat::create(MoveBy::create(0.25f, {10, 1}), 3); }, 45,
                              at(30, 3)},
                      EndCase{"reverse_time_of_move_by", at(0, 0),
                              [] { return ReverseTime::create(MoveBy::create(0.5f, {10, 0})); }, 30,
                              at(0, 0)}),
    [](const auto& p) { return std::string(p.param.name); });

// Mid-way values: a frame inside the action and the property there.
struct MidCase {
    const char* name;
    State start;
    std::function<Action*()> make;
    int frame;
    // Reads the one property under test as a float, so a single table serves positions, angles,
    // opacity and visibility (1 shown, 0 hidden).
    std::function<float(const Node*)> read;
    float expected;
    float tolerance;
};

void PrintTo(const MidCase& c, std::ostream* os) {
    *os << c.name;
}

class ActionMidway : public ActionFixture, public ::testing::WithParamInterface<MidCase> {};

TEST_P(ActionMidway, FollowsItsCurve) {
    const MidCase& c = GetParam();
    Node* n = addNode();
    c.start.applyTo(n);
    n->runAction(c.make());
    frames(c.frame);
    EXPECT_NEAR(c.read(n), c.expected, c.tolerance);
}

float posX(const Node* n) {
    return n->getPosition().x;
}
float posY(const Node* n) {
    return n->getPosition().y;
}

// A duration of 1 s is 60 frames. The fade from 255 to 55 is at 155 after 30 of them, with a
// tolerance of 1 for rounding to a whole opacity. Two blinks take 30 frames each: frame 6 falls in
// the hidden first half, frame 20 in the shown second half. remainder folds 360 onto 0, so the
// halfway angle passes in either form.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ActionMidway,
    ::testing::Values(
        MidCase{"move_to_half_way", at(10, 10),
                [] {
                    return MoveTo::create(1, {110, 10});
                },
                30, posX, 60, 0.01f},
        // Two hops in 1 s: a quarter of the way is the top of the first hop.
        MidCase{"jump_peak", at(0, 10),
                [] {
                    return JumpBy::create(1, {100, 0}, 40, 2);
                },
                15, posY, 50, 0.01f},
        MidCase{"jump_between_hops_touches_down", at(0, 10),
                [] {
                    // Half of the time is the end of the first hop, so y is back at 10.
                    return JumpBy::create(1, {100, 0}, 40, 2);
                },
                30, posY, 10, 0.05f},
        // From 10 to 350 the short way is 20 degrees backwards, through 0.
        MidCase{"rotate_to_turns_the_short_way", with(at(0, 0), [](State& s) { s.rotation = 10; }),
                [] { return RotateTo::create(1, 350); }, 30,
                [](const Node* n) { return std::remainder(n->getRotation(), 360.f); }, 0, 0.01f},
        MidCase{"fade_to_half_way", at(0, 0), [] { return FadeTo::create(1, 55); }, 30,
                [](const Node* n) { return static_cast<float>(n->getOpacity()); }, 155, 1},
        MidCase{"blink_hidden_in_first_half_of_a_blink", at(0, 0), [] { return Blink::create(1, 2); }, 6,
                [](const Node* n) { return n->isVisible() ? 1.f : 0.f; }, 0, 0},
        MidCase{"blink_shown_in_second_half_of_a_blink", at(0, 0), [] { return Blink::create(1, 2); }, 20,
                [](const Node* n) { return n->isVisible() ? 1.f : 0.f; }, 1, 0},
        MidCase{"spawn_short_part_holds_its_end", at(0, 0),
                [] {
                    // The move is over at frame 15 while the spawn runs to frame 60; at 45 the
                    // move must still hold exactly 10 and neither overshoot nor start again.
                    return Spawn::create(MoveBy::create(0.25f, {10, 0}), RotateBy::create(1, 90), nullptr);
                },
                45, posX, 10, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// --- The state each step starts from ---

TEST_F(ActionFixture, EachStepOfASequenceStartsFromTheNodeAsItIsWhenTheStepBegins) {
    Node* n = addNode({0, 0});
    // The delay covers frames 1 to 15, the move 16 to 30, the scaling 31 to 60. The changes made
    // below fall before the step they affect, to show that a step reads the node when it begins
    // and not when the sequence is run.
    n->runAction(Sequence::create(DelayTime::create(0.25f), MoveBy::create(0.25f, {10, 5}),
                                  ScaleTo::create(0.5f, 1.0f), nullptr));
    frames(5);
    n->setPosition(100, 100);  // moved by someone else during the delay
    frames(9);
    EXPECT_EQ(n->getPosition(), (Vec2{100, 100}));  // still in the delay at frame 14
    frames(15);
    n->setScale(0.3f);  // set just before the scale step begins (frame 30)
    frames(1);
    EXPECT_EQ(n->getPosition(), (Vec2{110, 105}));
    // One of the 30 scaling frames: 0.3 + 0.7 / 30, about 0.323. A start value of 1, read too
    // early, would show no growth at all.
    frames(1);
    EXPECT_NEAR(n->getScaleX(), 0.3f + 0.7f / 30, 1e-4);  // grows from 0.3, not from 1
    frames(29);
    EXPECT_EQ(n->getScaleX(), 1.0f);
    EXPECT_EQ(n->getScaleY(), 1.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, AnActionRunOnANodeReadsItsStateWhenRun) {
    Node* n = addNode({5, 5});
    n->runAction(MoveTo::create(0.5f, {15, 5}));
    n->setPosition(50, 50);  // after the run: the move still starts from (5, 5)
    // Half of the 30 frames: x is midway between 5 and 15, and y is 5 again, because an absolute
    // move writes its own path over whatever was set.
    frames(15);
    EXPECT_NEAR(n->getPosition().x, 10, 1e-3);
    EXPECT_NEAR(n->getPosition().y, 5, 1e-3);
}

TEST_F(ActionFixture, RelativeMovesRunningTogetherAddUp) {
    Node* n = addNode({0, 0});
    n->runAction(MoveBy::create(0.5f, {30, 0}));
    n->runAction(JumpBy::create(0.25f, {0, 0}, 20, 1));
    n->runAction(MoveBy::create(0.25f, {0, -10}));
    // Frame 8 is about the middle of the 15-frame hop, so the hop lifts the node by nearly 20
    // while the sink has taken 10 * 8 / 15, about 5.3. If the sink overwrote the hop, y would be
    // negative.
    frames(8);
    EXPECT_GT(n->getPosition().y, 0);  // the hop and the sink both count
    frames(22);
    EXPECT_NEAR(n->getPosition().x, 30, 1e-4);
    EXPECT_NEAR(n->getPosition().y, -10, 1e-4);
    // Someone else moving the node during a relative move shifts it along as well.
    n->runAction(MoveBy::create(0.5f, {10, 0}));
    frames(15);
    n->setPosition(n->getPosition() + Vec2{0, 100});
    frames(15);
    // 30 + 10 and -10 + 100: the push of 100 in the middle survives, in contrast to the absolute
    // move in the test above.
    EXPECT_NEAR(n->getPosition().x, 40, 1e-4);
    EXPECT_NEAR(n->getPosition().y, 90, 1e-4);
}

// --- Timing of sequences, spawns and repeats ---

TEST_F(ActionFixture, OneLongFrameRunsEveryStepOfASequenceOnceInOrder) {
    Node* n = addNode({0, 0});
    std::vector<std::string> calls;
    // name is captured as a pointer, which holds because the callers below pass string literals.
    auto call = [&calls](const char* name) {
        return CallFunc::create([&calls, name] { calls.push_back(name); });
    };
    n->runAction(Sequence::create(call("start"), MoveBy::create(0.5f, {10, 0}), call("middle"),
                                  MoveBy::create(0.5f, {0, 10}), call("end"), nullptr));
    // One step of 5 s over a sequence of 1 s, so each move must be brought to its end value on the
    // way instead of being skipped.
    manager()->update(5.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "middle", "end"}));
    EXPECT_EQ(n->getPosition(), (Vec2{10, 10}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, CallsInASequenceRunOnceAtTheirTimeEvenWhenFramesOvershoot) {
    Node* n = addNode();
    std::vector<int> firstAt, endAt;
    // Advanced by the loop below and read by the callbacks through the reference, which records
    // the frame a call ran in. It is still 0 while runAction executes, so the expected 1 shows
    // that the first call waits for the first step.
    int frame = 0;
    // 0.51 s does not fall on a frame edge: the frame that passes it also runs the call at the end.
    n->runAction(Sequence::create(CallFunc::create([&] { firstAt.push_back(frame); }),
                                  MoveBy::create(0.51f, {10, 0}),
                                  CallFunc::create([&] { endAt.push_back(frame); }), nullptr));
    for (frame = 1; frame <= 60; ++frame) frames(1);
    EXPECT_EQ(firstAt, std::vector<int>{1});
    // 0.51 * 60 is 30.6, so frame 31 is the first one past the end.
    EXPECT_EQ(endAt, std::vector<int>{31});
    EXPECT_EQ(n->getPosition().x, 10.f);
}

TEST_F(ActionFixture, SpawnLastsAsLongAsItsLongestActionAndRunsItsCallsOnce) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(Spawn::create(MoveBy::create(0.5f, {10, 0}), RotateBy::create(1, 90),
                               CallFunc::create([&] { ++calls; }), nullptr));
    // The 1 s rotation sets the length: 60 frames, though the move is over after 30 and the call
    // takes no time.
    EXPECT_EQ(framesUntilIdle(n), 60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n->getPosition().x, 10.f);
    EXPECT_EQ(n->getRotation(), 90.f);
}

TEST_F(ActionFixture, RepeatRunsEachRoundToItsEndWithItsCallsAtRoundEdges) {
    Node* n = addNode();
    std::vector<int> callFrames;
    int frame = 0;
    n->runAction(
        Repeat::create(Sequence::create(MoveBy::create(0.25f, {10, 0}),
                                        CallFunc::create([&] { callFrames.push_back(frame); }), nullptr),
                       3));
    for (frame = 1; frame <= 60; ++frame) frames(1);
    // A round is 15 frames. The loop runs on to frame 60, where a fourth round would have ended,
    // so one round too many would show up as a fourth entry.
    EXPECT_EQ(callFrames, (std::vector<int>{15, 30, 45}));
    EXPECT_EQ(n->getPosition().x, 30.f);
}

TEST_F(ActionFixture, RepeatOfAnInstantActionRunsItThatManyTimesInOneStep) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    frames(2);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// Rounds of 35 ms do not fit whole frames; carrying each round's overshoot keeps the count right.
TEST_F(ActionFixture, RepeatForeverKeepsExactTimingAcrossRounds) {
    Node* n = addNode();
    int rounds = 0;
    n->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.035f), CallFunc::create([&] { ++rounds; }), nullptr)));
    for (int frame = 1; frame <= 600; ++frame) {
        frames(1);
        if (frame % 60 == 0) {
            // After 60 frames 1 / 0.035 is 28.57, so 28 rounds are complete. If each round began
            // on a frame edge, it would take 3 whole frames (35 ms is 2.1), and just 20 would fit.
            // The 1e-6 keeps the floor right where the quotient is a whole number, as at frame
            // 420: 7 / 0.035 is 200.
            const int expected = static_cast<int>(std::floor(frame / 60.0 / 0.035 + 1e-6));
            ASSERT_EQ(rounds, expected) << "after frame " << frame;
        }
    }
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionFixture, RepeatForeverOfAMoveByKeepsMovingFromWhereEachRoundEnded) {
    Node* n = addNode();
    n->runAction(RepeatForever::create(MoveBy::create(0.25f, {10, 0})));
    frames(60);
    EXPECT_NEAR(n->getPosition().x, 40.f, 1e-3);
}

TEST_F(ActionFixture, ReversedActionsBringTheNodeBack) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
    };
    const Case cases[] = {
        {"move_by",
         [] {
             return MoveBy::create(0.25f, {12, -7});
         }},
        {"jump_by",
         [] {
             return JumpBy::create(0.25f, {12, -7}, 20, 2);
         }},
        {"rotate_by", [] { return RotateBy::create(0.25f, 270); }},
        {"scale_by", [] { return ScaleBy::create(0.25f, 2); }},
        {"sequence",
         [] {
             return Sequence::create(MoveBy::create(0.25f, {5, 0}), RotateBy::create(0.25f, 45), nullptr);
         }},
        {"repeat",
         [] {
             return Repeat::create(MoveBy::create(0.1f, {3, 4}), 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A node of its own for each case, so nothing carries over. With move_by it goes to (13,
        // -5) and back; with scale_by the scale doubles and halves.
        Node* n = addNode({1, 2});
        FiniteTimeAction* forward = c.make();
        // Reversed before the forward action has run, so the reverse can rest on nothing but the
        // values given to create.
        FiniteTimeAction* back = forward->reverse();
        // Fatal, because a null back would end the argument list of Sequence::create early and
        // leave just the forward half.
        ASSERT_NE(back, nullptr);
        n->runAction(Sequence::create(forward, back, nullptr));
        framesUntilIdle(n);
        EXPECT_NEAR(n->getPosition().x, 1, 1e-4);
        EXPECT_NEAR(n->getPosition().y, 2, 1e-4);
        EXPECT_NEAR(n->getRotation(), 0, 1e-4);
        EXPECT_NEAR(n->getScaleX(), 1, 1e-6);
    }
}

// An action with an absolute target doesn't know, when reversed, where the node came from, so it
// has nothing to return to. One such step makes a whole sequence irreversible, and a scale factor
// of 0 has no inverse.
TEST_F(ActionFixture, ActionsWithoutAReverseSayNull) {
    const std::function<Action*()> none[] = {
        [] {
            return MoveTo::create(1, {0, 0})->reverse();
        },
        [] {
            return JumpTo::create(1, {0, 0}, 1, 1)->reverse();
        },
        [] {
            return Sequence::create(MoveBy::create(1, {1, 0}), MoveTo::create(1, {0, 0}), nullptr)->reverse();
        },
        [] { return ScaleBy::create(1, 0)->reverse(); },
    };
    for (const auto& make : none) EXPECT_EQ(make(), nullptr);
}

TEST_F(ActionFixture, AClonePlaysTheSameAnimationFromItsOwnStart) {
    Node* a = addNode({0, 0});
    Node* b = addNode({100, 0});
    Action* jump = Sequence::create(JumpBy::create(0.25f, {10, 0}, 5, 1), CallFunc::create([] {}), nullptr);
    a->runAction(jump);
    frames(5);
    // The original is 5 frames into its 15 here; the clone must start from the beginning and not
    // take over that progress.
    b->runAction(jump->clone());  // a fresh copy, started on b now
    frames(10);
    EXPECT_EQ(a->getPosition(), (Vec2{10, 0}));
    // Ten frames after its start the clone has 5 to go, while the original, at frame 15, has just
    // finished.
    EXPECT_NE(b->getPosition(), (Vec2{110, 0}));
    frames(5);
    EXPECT_EQ(b->getPosition(), (Vec2{110, 0}));
}

TEST_F(ActionFixture, BadFactoryArgumentsGiveNullWithALogLine) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
    };
    const Case cases[] = {
        {"sequence_without_actions", [] { return Sequence::create(nullptr); }},
        {"sequence_with_a_null",
         [] { return Sequence::createWithTwoActions(DelayTime::create(1), nullptr); }},
        {"sequence_of_nothing", [] { return Sequence::create(std::vector<FiniteTimeAction*>{}); }},
        {"sequence_holding_forever",
         [] {
             // RepeatForever does not end, so the delay after it could not start; the sequence is
             // refused as a whole.
             return Sequence::create(RepeatForever::create(DelayTime::create(1)), DelayTime::create(1),
                                     nullptr);
         }},
        {"spawn_without_actions", [] { return Spawn::create(nullptr); }},
        {"repeat_without_action", [] { return Repeat::create(nullptr, 2); }},
        {"repeat_forever_without_action", [] { return RepeatForever::create(nullptr); }},
        {"reverse_time_without_action", [] { return ReverseTime::create(nullptr); }},
        {"call_without_target", [] { return CallFunc::create(nullptr, nullptr); }},
        {"call_without_function", [] { return CallFuncN::create(std::function<void(Node*)>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the factory is called, so a line logged by an earlier case can't satisfy
        // this one.
        uint64_t mark = logMark();
        EXPECT_EQ(c.make(), nullptr);
        EXPECT_TRUE(loggedSince(mark, "ACTIONS: "));
    }
}

TEST_F(ActionFixture, ANegativeDurationCountsAsZeroWithAWarning) {
    Node* n = addNode();
    uint64_t mark = logMark();
    // Unlike the arguments in the test above, a bad duration still yields a working action: it
    // behaves like a move of zero duration and is at its target in the first frame.
    n->runAction(MoveTo::create(-1, {4, 4}));
    EXPECT_TRUE(loggedSince(mark, "ACTIONS: MoveTo with a bad duration"));
    frames(1);
    EXPECT_EQ(n->getPosition(), (Vec2{4, 4}));
}

}  // namespace
