// Eases on a running scene: every ease lands exactly, mid-way values follow the curves (back overshoots,
// elastic against its formula, bounce landings), eased sequences keep their calls to once.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "stage/actions/ActionEase.h"
#include "stage/actions/ActionInstant.h"
#include "test_actions_support.h"

using namespace stage;
using stage::testing::ActionFixture;

namespace {

using Wrap = std::function<ActionInterval*(ActionInterval*)>;

// One row of the table below. `wrap` is a function rather than a ready action so that each test
// can ease an action of its own, built while that test runs.
struct EaseKind {
    const char* name;
    // Takes the plain action and returns the ease around it; extra arguments such as a rate or
    // period are fixed inside the lambda.
    Wrap wrap;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `EaseKind`. Without it, the parameter would be printed as raw bytes.
void PrintTo(const EaseKind& c, std::ostream* os) {
    *os << c.name;
}

// A row added here runs through all three `EveryEase` tests. The names become test name suffixes,
// so they must be unique and hold only letters, digits and underscores.
const EaseKind kEveryEase[] = {
    {"in", [](ActionInterval* a) { return EaseIn::create(a, 2.5f); }},
    {"out", [](ActionInterval* a) { return EaseOut::create(a, 2.5f); }},
    {"in_out", [](ActionInterval* a) { return EaseInOut::create(a, 2.5f); }},
    {"back_in", [](ActionInterval* a) { return EaseBackIn::create(a); }},
    {"back_out", [](ActionInterval* a) { return EaseBackOut::create(a); }},
    {"back_in_out", [](ActionInterval* a) { return EaseBackInOut::create(a); }},
    {"elastic", [](ActionInterval* a) { return EaseElastic::create(a); }},
    {"elastic_in", [](ActionInterval* a) { return EaseElasticIn::create(a); }},
    {"elastic_out", [](ActionInterval* a) { return EaseElasticOut::create(a); }},
    {"elastic_in_out", [](ActionInterval* a) { return EaseElasticInOut::create(a, 0.45f); }},
    {"bounce", [](ActionInterval* a) { return EaseBounce::create(a); }},
    {"bounce_in", [](ActionInterval* a) { return EaseBounceIn::create(a); }},
    {"bounce_out", [](ActionInterval* a) { return EaseBounceOut::create(a); }},
    {"bounce_in_out", [](ActionInterval* a) { return EaseBounceInOut::create(a); }},
};

class EveryEase : public ActionFixture, public ::testing::WithParamInterface<EaseKind> {};

// At 60 frames a second 0.5 s is 30 frames: the action must still be running after 29 and be gone
// after one more. The position is compared without a tolerance, so the last step has to land on (3
// + 100, 4 - 50) = (103, -46) even for curves that swing past their goal.
TEST_P(EveryEase, EndsExactlyOnTheWrappedActionsEndAtItsDuration) {
    Node* n = addNode({3, 4});
    n->runAction(GetParam().wrap(MoveBy::create(0.5f, {100, -50})));
    frames(29);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(n->getPosition(), (Vec2{103, -46}));
}

// Some curves reach or pass the end of the sequence before its time is up and then fall back,
// which could fire the trailing call early or twice.
TEST_P(EveryEase, AnEasedSequenceRunsItsEndCallOnceAndLandsExactly) {
    Node* n = addNode({0, 0});
    int calls = 0;
    n->runAction(GetParam().wrap(
        Sequence::create(MoveBy::create(0.5f, {100, 0}), CallFunc::create([&] { ++calls; }), nullptr)));
    // The move takes 30 frames; the ten extra ones would show a call repeated after the end.
    frames(40);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n->getPosition().x, 100.f);
}

// Only the duration is checked here, since a reversed ease may be of another class;
// `ReversedEasesMirrorTheirCurve` looks at the class and its parameters.
TEST_P(EveryEase, CloneAndReverseKeepTheDuration) {
    ActionInterval* e = GetParam().wrap(MoveBy::create(0.75f, {1, 0}));
    ActionInterval* c = e->clone();
    ActionInterval* r = e->reverse();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(c->getDuration(), 0.75f);
    EXPECT_EQ(r->getDuration(), 0.75f);
}

INSTANTIATE_TEST_SUITE_P(Eases, EveryEase, ::testing::ValuesIn(kEveryEase),
                         [](const auto& p) { return std::string(p.param.name); });

// Mid-way: an eased move of 100 points over 1 s read at a frame gives 100 x curve(frame / 60).
struct MidCase {
    const char* name;
    Wrap wrap;
    // Counted from the start of a 1 s move, so frame 15 reads the curve at 0.25.
    int frame;
    double expected;  // the curve's value at frame / 60
};

void PrintTo(const MidCase& c, std::ostream* os) {
    *os << c.name;
}

class EaseCurve : public ActionFixture, public ::testing::WithParamInterface<MidCase> {};

// With a distance of 100 and a duration of 1 s, x / 100 is the curve's value itself. For
// `in_rate_2_at_half`, frame 30 is t = 0.5, the curve gives 0.5 squared = 0.25, and the node
// stands at x = 25. The tolerance of 2e-4 is 0.02 points.
TEST_P(EaseCurve, MovesAlongTheCurve) {
    const MidCase& c = GetParam();
    Node* n = addNode({0, 0});
    n->runAction(c.wrap(MoveBy::create(1, {100, 0})));
    frames(c.frame);
    EXPECT_NEAR(n->getPosition().x / 100, c.expected, 2e-4);
}

constexpr double kPi = 3.14159265358979323846;
// The elastic-out curve with period p, written out: 2^(-10t) sin((t - p/4) 2 pi / p) + 1.
double elasticOut(double t, double p) {
    // For t = 0.15 and p = 0.3 the sine is at its crest of 1, so the result is 2^-1.5 + 1, about
    // 1.354: well past the goal.
    return std::pow(2.0, -10 * t) * std::sin((t - p / 4) * 2 * kPi / p) + 1;
}
// The mirror of the out curve, equal to 1 - elasticOut(1 - t, p). At t = 0.85 with p = 0.3 it
// gives about -0.354, the counterpart of 1.354 above.
double elasticIn(double t, double p) {
    return -std::pow(2.0, 10 * (t - 1)) * std::sin((t - 1 - p / 4) * 2 * kPi / p);
}

// The expected values are written out from the curve formulas, not read from the eases. In-out at
// rate 2 gives 0.5 x (2 x 0.25)^2 = 0.125 at a quarter, and 1 - 0.125 = 0.875 at three quarters.
// Back-in at frame 20 is t = 1/3, about -0.089. Bounce-in at frame 3 is t = 0.05, so it is 1 minus
// the bounce-out value at 0.95.
INSTANTIATE_TEST_SUITE_P(
    Eases, EaseCurve,
    ::testing::Values(
        MidCase{"in_rate_2_at_half", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 30, 0.25},
        MidCase{"out_rate_2_at_half", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 30,
                std::sqrt(0.5)},
        MidCase{"in_out_rate_2_at_quarter", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 15,
                0.125},
        MidCase{"in_out_rate_2_at_three_quarters", [](ActionInterval* a) { return EaseInOut::create(a, 2); },
                45, 0.875},
        // Back: s = 1.70158; in pulls back below 0 first, out overshoots past 1.
        MidCase{"back_in_pulls_back", [](ActionInterval* a) { return EaseBackIn::create(a); }, 20,
                (1.0 / 9) * (2.70158 / 3 - 1.70158)},
        MidCase{"back_out_overshoots", [](ActionInterval* a) { return EaseBackOut::create(a); }, 30,
                0.25 * (2.70158 * -0.5 + 1.70158) + 1},
        MidCase{"elastic_out_default_period_early",
                [](ActionInterval* a) { return EaseElasticOut::create(a); }, 6, elasticOut(0.1, 0.3)},
        MidCase{"elastic_out_default_period_past_goal",
                [](ActionInterval* a) { return EaseElasticOut::create(a); }, 9, elasticOut(0.15, 0.3)},
        MidCase{"elastic_out_default_period_late",
                [](ActionInterval* a) { return EaseElasticOut::create(a); }, 27, elasticOut(0.45, 0.3)},
        MidCase{"elastic_out_period_0_45", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.45f); },
                12, elasticOut(0.2, 0.45)},
        MidCase{"elastic_in_default_period", [](ActionInterval* a) { return EaseElasticIn::create(a); }, 51,
                elasticIn(0.85, 0.3)},
        MidCase{"generic_elastic_keeps_time", [](ActionInterval* a) { return EaseElastic::create(a); }, 18,
                0.3},
        // Bounce out touches the goal at 1/2.75, 2/2.75 and 2.5/2.75 and is below it in between.
        MidCase{"bounce_out_first_fall", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 12,
                7.5625 * 0.2 * 0.2},
        MidCase{"bounce_out_between_landings", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 33,
                7.5625 * (0.55 - 1.5 / 2.75) * (0.55 - 1.5 / 2.75) + 0.75},
        MidCase{"bounce_out_last_hop", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 57,
                7.5625 * (0.95 - 2.625 / 2.75) * (0.95 - 2.625 / 2.75) + 0.984375},
        MidCase{"bounce_in_mirrors_out", [](ActionInterval* a) { return EaseBounceIn::create(a); }, 3,
                1 - (7.5625 * (0.95 - 2.625 / 2.75) * (0.95 - 2.625 / 2.75) + 0.984375)},
        MidCase{"generic_bounce_keeps_time", [](ActionInterval* a) { return EaseBounce::create(a); }, 42,
                0.7}),
    [](const auto& p) { return std::string(p.param.name); });

// The back-out curve peaks at about 1.1 near t = 0.58, so a move to 200 should top out near 220;
// the two bounds leave 5 points on either side.
TEST_F(ActionFixture, BackOutOvershootsTheGoalOnceAndSettlesOnIt) {
    Node* n = addNode({0, 0});
    n->runAction(EaseBackOut::create(MoveTo::create(0.5f, {0, 200})));
    float highest = 0;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        highest = std::max(highest, n->getPosition().y);
    }
    EXPECT_GT(highest, 215.f);  // about 10 % past the goal
    EXPECT_LT(highest, 225.f);
    EXPECT_EQ(n->getPosition().y, 200.f);
}

// With period 0.3 the curve meets its goal at t = 0.075 and every 0.15 after that, seven times
// before the end. Asking for four crossings leaves room for sampling once a frame.
TEST_F(ActionFixture, ElasticOutSpringsAroundTheGoalAndSettles) {
    Node* n = addNode({0, 0});
    n->runAction(EaseElasticOut::create(ScaleTo::create(1, 2)));
    int crossings = 0;
    // False to begin with because the scale starts below 2, so the first rise past the goal counts
    // as a crossing.
    bool above = false;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        bool nowAbove = n->getScaleX() > 2;
        if (nowAbove != above) ++crossings;
        above = nowAbove;
    }
    EXPECT_GE(crossings, 4);
    EXPECT_EQ(n->getScaleX(), 2.f);
}

// Entry effects wrap a delay and a move in one ease: the overshoot shows in the move, the end is exact.
TEST_F(ActionFixture, AnEasedDelayThenMoveOvershootsInTheMoveAndEndsExactly) {
    Node* n = addNode({100, 580});
    // The ease bends the time of the whole 0.6 s sequence, so the delay lasts until the curve
    // reaches 0.1 / 0.6, not for 0.1 s. The overshoot then falls in the move, which must carry on
    // past its end instead of stopping at 100.
    n->runAction(EaseBackOut::create(
        Sequence::create(DelayTime::create(0.1f), MoveTo::create(0.5f, {100, 100}), nullptr)));
    float lowest = 1000;
    // 0.1 s of delay and 0.5 s of move make 36 frames.
    for (int i = 0; i < 36; ++i) {
        frames(1);
        lowest = std::min(lowest, n->getPosition().y);
    }
    EXPECT_LT(lowest, 100.f);
    EXPECT_EQ(n->getPosition().y, 100.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// Elastic-in time swings back and forth over the edge between the two steps before it settles; the
// node always sits where the plain sequence would be at the eased time.
TEST_F(ActionFixture, AnEasedSequenceFollowsEasedTimeBackAndForthAcrossItsSteps) {
    // The first 0.1 s as one move, or as a nested sequence of two (which has ended when time swings back).
    const std::function<FiniteTimeAction*()> firstPart[] = {
        [] {
            return MoveBy::create(0.1f, {10, 0});
        },
        [] {
            return Sequence::create(MoveBy::create(0.05f, {5, 0}), MoveBy::create(0.05f, {5, 0}), nullptr);
        },
    };
    // Both variants cover the same 10 points in 0.1 s, so one expected path serves for both.
    for (const auto& first : firstPart) {
        SCOPED_TRACE(&first == &firstPart[0] ? "flat" : "nested");
        Node* n = addNode({0, 0});
        int calls = 0;
        // The steps last 0.1 + 0 + 0.9 = 1 s, so the eased value is also the time in seconds
        // within the sequence.
        n->runAction(EaseElasticIn::create(Sequence::create(first(), CallFunc::create([&] { ++calls; }),
                                                            MoveBy::create(0.9f, {0, 90}), nullptr)));
        // Where the plain sequence stands at time u, at 100 points a second in either step. A
        // negative u puts the node left of its start: about x = -35 at frame 51, where u is near
        // -0.354.
        auto path = [](double u) {
            return u < 0.1 ? Vec2{static_cast<float>(100 * u), 0}
                           : Vec2{10, static_cast<float>(100 * (u - 0.1))};
        };
        // Counted from the formula, not from the node, to prove that the chosen curve really
        // exercises the edge. Eased time peaks at 0.125 on frame 42, falls far below 0, then rises
        // for good, which makes three crossings of 0.1.
        int edgeCrossings = 0;
        bool past = false;
        for (int frame = 1; frame <= 60; ++frame) {
            frames(1);
            const double u = elasticIn(frame / 60.0, 0.3);
            if ((u >= 0.1) != past) ++edgeCrossings;
            past = u >= 0.1;
            // The last frame has no tolerance check; its position is compared exactly after the
            // loop.
            if (frame == 60) break;
            SCOPED_TRACE(frame);
            EXPECT_NEAR(n->getPosition().x, path(u).x, 2e-3);
            EXPECT_NEAR(n->getPosition().y, path(u).y, 2e-3);
        }
        EXPECT_GE(edgeCrossings, 3);
        EXPECT_EQ(n->getPosition(), (Vec2{10, 90}));
        EXPECT_EQ(calls, 1);  // the call between the steps runs once, however often the edge is crossed
    }
}

TEST_F(ActionFixture, ReversedEasesMirrorTheirCurve) {
    struct Case {
        const char* name;
        // Builds the ease and reverses it only when the loop reaches the case.
        std::function<ActionEase*()> reversed;
        std::function<bool(const ActionEase*)> isMirror;
    };
    auto move = [] { return MoveBy::create(1, {1, 0}); };
    const Case cases[] = {
        {"back_in", [&] { return EaseBackIn::create(move())->reverse(); },
         [](const ActionEase* e) { return dynamic_cast<const EaseBackOut*>(e) != nullptr; }},
        {"elastic_in_keeps_period", [&] { return EaseElasticIn::create(move(), 0.6f)->reverse(); },
         [](const ActionEase* e) {
             // The cast yields null for any other class, so the test for `o` must come before the
             // period is read.
             auto* o = dynamic_cast<const EaseElasticOut*>(e);
             return o && o->getPeriod() == 0.6f;
         }},
        {"bounce_out", [&] { return EaseBounceOut::create(move())->reverse(); },
         [](const ActionEase* e) { return dynamic_cast<const EaseBounceIn*>(e) != nullptr; }},
        {"in_inverts_rate", [&] { return EaseIn::create(move(), 4)->reverse(); },
         [](const ActionEase* e) {
             auto* o = dynamic_cast<const EaseIn*>(e);
             // Reversing an ease-in of rate 4 keeps the class and inverts the rate: 1 / 4 = 0.25,
             // which a float holds exactly.
             return o && o->getRate() == 0.25f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionEase* r = c.reversed();
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(c.isMirror(r));
    }
}

// Two kinds of bad input: an action that cannot be eased gives null, while a bad number is
// replaced by a usable one. Both leave a message in the log.
TEST_F(ActionFixture, BadEaseArgumentsAreReported) {
    uint64_t mark = logMark();
    EXPECT_EQ(EaseBackOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseIn::create(RepeatForever::create(DelayTime::create(1)), 2), nullptr);
    EXPECT_TRUE(loggedSince(mark, "ACTIONS: EaseBackOut without an action"));
    EXPECT_TRUE(loggedSince(mark, "ACTIONS: EaseIn cannot ease a RepeatForever"));

    // A new mark, so that messages from the checks above cannot satisfy the ones below.
    mark = logMark();
    // The elastic formula divides by the period, so 0 cannot be used and the default takes its
    // place.
    EaseElasticOut* e = EaseElasticOut::create(MoveBy::create(1, {1, 0}), 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getPeriod(), EaseElastic::kDefaultPeriod);
    EXPECT_EQ(EaseElasticOut::create(MoveBy::create(1, {1, 0}))->getPeriod(), 0.3f);
    EXPECT_TRUE(loggedSince(mark, "ACTIONS: elastic ease with a bad period"));
    mark = logMark();
    // The replacement rate of 1 leaves time unbent, so the action would run as if it were not
    // eased.
    EXPECT_EQ(EaseOut::create(MoveBy::create(1, {1, 0}), -2)->getRate(), 1.f);
    EXPECT_TRUE(loggedSince(mark, "ACTIONS: EaseOut with a bad rate"));
}

}  // namespace
