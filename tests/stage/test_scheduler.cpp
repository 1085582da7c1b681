/*
 * Checks when scheduled callbacks run, by stepping the director one frame at a time and comparing
 * what probe nodes recorded with the expected frames. The fixture resets the shared director and
 * runs a new scene for each test. A test adds probes to that scene, schedules timers or updates on
 * them, steps, then reads their lists. Time is counted in steps, 60 to a second, so expectations
 * are exact frame numbers. The later tests change the schedule, or the node tree, from inside a
 * running callback.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "stage/core/Director.h"
#include "stage/core/Scheduler.h"
#include "stage/nodes/Node.h"
#include "stage/nodes/Scene.h"

using namespace stage;

namespace {

// A node that records the frame of every call of its callbacks.
class Probe : public Node {
  public:
    STAGE_CREATE_FUNC(Probe)
    void tick(float) {
        // Recorded before onTick runs, so the hook already sees this call counted in fired.size().
        fired.push_back(frame());
        if (onTick) onTick();
    }
    void other(float) { otherFired.push_back(frame()); }
    void update(float) override { updates.push_back(++sequence); }
    // The director's total does not yet include the running frame while callbacks run, hence the +
    // 1: with a total of 1 before a step, a call in that step records 2.
    static uint64_t frame() {
        return Director::getInstance()->getTotalFrames() + 1;
    }  // the frame running now

    // Shared by all probes and not reset between tests, so only comparisons between its values
    // mean anything, not the values themselves.
    static inline uint64_t sequence = 0;  // orders calls across probes within a frame
    std::vector<uint64_t> fired, otherFired, updates;
    std::function<void()> onTick;
};

class SchedulerTest : public ::testing::Test {
  protected:
    // The first step must come before any probe is added: timers of a node that is not yet on
    // stage wait, which would shift every expected frame.
    void SetUp() override {
        Director::resetForTests();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        step(1);  // the scene enters
    }
    void TearDown() override { Director::resetForTests(); }

    // The returned pointer is borrowed. A test that removes the probe and reads it afterwards has
    // to hold its own RefPtr.
    Probe* addProbe() {
        Probe* p = Probe::create();
        scene_->addChild(p);
        return p;
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoopStep();
    }

    Scene* scene_ = nullptr;
};

// One timer and the frames it should fire on. A nonzero delay takes the place of the first
// interval: delay 0.5 and interval 1 give frames 30, 90 and 150.
struct TimerCase {
    const char* name;
    float interval;
    // Calls after the first one: 2 gives three calls in all, and 0 makes a one-shot.
    uint32_t repeat;
    float delay;
    std::vector<uint64_t> firstFrames;  // offsets (1 = the first frame after scheduling)
    // Where the calls are limited, this runs well past the last one, so an extra call would show
    // up in the comparison.
    int framesToRun;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failure messages.
void PrintTo(const TimerCase& c, std::ostream* os) {
    *os << c.name;
}

class TimerRules : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerRules, FiresOnTheExpectedFrames) {
    const TimerCase& c = GetParam();
    Probe* p = addProbe();
    // Read before scheduling, so the frame that runs next has offset 1.
    const uint64_t base = Director::getInstance()->getTotalFrames();
    p->schedule(schedule_selector(Probe::tick), c.interval, c.repeat, c.delay);
    step(c.framesToRun);
    std::vector<uint64_t> offsets;
    for (uint64_t f : p->fired) offsets.push_back(f - base);
    EXPECT_EQ(offsets, c.firstFrames);
}

// At 60 frames a second: 1 s is 60 frames.
INSTANTIATE_TEST_SUITE_P(
    Scheduler, TimerRules,
    ::testing::Values(
        TimerCase{"every_frame", 0, Scheduler::kRepeatForever, 0, {1, 2, 3, 4, 5}, 5},
        TimerCase{"one_shot_after_half_a_second", 0, 0, 0.5f, {30}, 120},
        TimerCase{"delay_then_interval", 1.0f, Scheduler::kRepeatForever, 0.5f, {30, 90, 150}, 170},
        TimerCase{"first_call_after_one_interval", 0.5f, Scheduler::kRepeatForever, 0, {30, 60, 90}, 100},
        TimerCase{"repeat_two_more_times", 0.25f, 2, 0, {15, 30, 45}, 200},
        TimerCase{"repeat_counts_after_delay", 0.5f, 1, 1.0f, {60, 90}, 300},
        TimerCase{
            "forever_after_delay_one_then_five", 5.0f, Scheduler::kRepeatForever, 1.0f, {60, 360, 660}, 700}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SchedulerTest, ReschedulingOnlyChangesTheInterval) {
    Probe* p = addProbe();
    p->scheduleOnce(schedule_selector(Probe::tick), 1.0f);
    step(30);
    // Scheduling the same callback again, even with another delay and repeat count, keeps the pending
    // one-shot on its first time and adds no second timer.
    p->scheduleOnce(schedule_selector(Probe::tick), 0.1f);
    // A timer is identified by its target and callback, so this call finds the pending one-shot;
    // its repeat count of 5 must not turn that into a repeating timer.
    p->schedule(schedule_selector(Probe::tick), 0.2f, 5, 0.1f);
    EXPECT_EQ(Director::getInstance()->getScheduler()->timerCount(), 1u);
    // Takes off the 30 frames already stepped, giving the count at the first scheduling; the call
    // is due 60 frames after that.
    const uint64_t start = Director::getInstance()->getTotalFrames() - 30;
    step(200);
    ASSERT_EQ(p->fired.size(), 1u);
    EXPECT_EQ(p->fired[0] - start, 60u);
}

TEST_F(SchedulerTest, ReschedulingChangesTheIntervalOfARepeatingTimer) {
    Probe* p = addProbe();
    p->schedule(schedule_selector(Probe::tick), 1.0f);
    step(60);
    ASSERT_EQ(p->fired.size(), 1u);
    p->schedule(schedule_selector(Probe::tick), 0.5f);
    // Thirty frames are half a second: enough for the new interval, but not for the old one of 1
    // s.
    step(30);
    EXPECT_EQ(p->fired.size(), 2u);
}

TEST_F(SchedulerTest, FiresAtMostOncePerFrameAndDoesNotCatchUp) {
    Probe* p = addProbe();
    auto* s = Director::getInstance()->getScheduler();
    p->schedule(schedule_selector(Probe::tick), 0.1f);
    // Calls the scheduler directly to choose the time step; the director's frame count stands
    // still, so only the number of calls is checked.
    s->update(1.0f);  // ten intervals in one frame
    EXPECT_EQ(p->fired.size(), 1u);
    s->update(0.05f);  // the backlog is gone: half an interval is not enough
    EXPECT_EQ(p->fired.size(), 1u);
    s->update(0.05f);
    EXPECT_EQ(p->fired.size(), 2u);
}

TEST_F(SchedulerTest, UnscheduleFromInsideItsOwnCallbackStopsIt) {
    Probe* p = addProbe();
    p->onTick = [p] { p->unschedule(schedule_selector(Probe::tick)); };
    p->schedule(schedule_selector(Probe::tick));
    step(5);
    EXPECT_EQ(p->fired.size(), 1u);
}

TEST_F(SchedulerTest, AOneShotMayScheduleItselfAgainFromItsCallback) {
    Probe* p = addProbe();
    p->onTick = [p] {
        // The recorded calls end the chain: calls one and two schedule another, the third does
        // not, giving frames 30, 60 and 90.
        if (p->fired.size() < 3) p->scheduleOnce(schedule_selector(Probe::tick), 0.5f);
    };
    const uint64_t base = Director::getInstance()->getTotalFrames();
    p->scheduleOnce(schedule_selector(Probe::tick), 0.5f);
    step(200);
    ASSERT_EQ(p->fired.size(), 3u);
    EXPECT_EQ(p->fired[2] - base, 90u);
}

TEST_F(SchedulerTest, ACallbackOfARemovedNodeNeverRuns) {
    // Timers run in the order their targets were first scheduled; try the victim on both sides of its
    // remover.
    for (bool removerFirst : {true, false}) {
        SCOPED_TRACE(removerFirst ? "remover first" : "victim first");
        Probe* remover = addProbe();
        Probe* victim = addProbe();
        RefPtr<Probe> keep(victim);  // still alive, so a stray call would be recorded
        // This timer only gives the remover an earlier place in the order. Its later tick timer
        // keeps that place, so the victim is removed before its first turn.
        if (removerFirst) remover->schedule(schedule_selector(Probe::other));
        victim->schedule(schedule_selector(Probe::tick));
        remover->onTick = [victim] { victim->removeFromParent(); };
        remover->scheduleOnce(schedule_selector(Probe::tick), 0);
        step(4);
        EXPECT_EQ(victim->fired.size(), removerFirst ? 0u : 1u);
        EXPECT_FALSE(victim->isRunning());
        // Stops the remover's own timers, so the second pass starts without them.
        remover->removeFromParent();
    }
}

TEST_F(SchedulerTest, ANodeMayRemoveAndDestroyItselfFromItsOwnCallback) {
    int destroyedCount = 0;
    // Counts its destruction in a variable outside the node, since the node itself cannot be read
    // afterwards.
    struct Mortal : Probe {
        int* count = nullptr;
        ~Mortal() override { ++*count; }
        void update(float) override { removeFromParent(); }
    };
    // Pass 0 removes the node from a timer callback, pass 1 from update().
    for (int kind = 0; kind < 2; ++kind) {
        auto* m = new Mortal();
        m->count = &destroyedCount;
        scene_->addChild(m);
        m->release();  // the scene holds the only reference
        if (kind == 0) {
            m->onTick = [m] { m->removeFromParent(); };
            m->schedule(schedule_selector(Probe::tick));
            // Still due in the frame in which tick destroys the node, so the scheduler must skip
            // it rather than call into a dead object.
            m->schedule(schedule_selector(Probe::other));  // a later timer of the same node
        } else {
            m->scheduleUpdate();
        }
        step(3);
        EXPECT_EQ(destroyedCount, kind + 1);
    }
    EXPECT_EQ(Director::getInstance()->getScheduler()->timerCount(), 0u);
}

TEST_F(SchedulerTest, RemovingWithoutCleanupPausesAndReAddingResumes) {
    Probe* p = addProbe();
    RefPtr<Probe> keep(p);
    p->schedule(schedule_selector(Probe::tick));
    step(2);
    // Passing false skips the cleanup: the timer is kept but paused, and adding the node back
    // resumes it without a new schedule call.
    p->removeFromParent(false);
    step(5);
    EXPECT_EQ(p->fired.size(), 2u);
    scene_->addChild(p);
    step(1);
    EXPECT_EQ(p->fired.size(), 3u);
}

TEST_F(SchedulerTest, TimersOfANodeNotYetOnStageWaitForItToEnter) {
    RefPtr<Probe> p(Probe::create());
    p->scheduleOnce(schedule_selector(Probe::tick), 0.5f);
    step(60);
    EXPECT_TRUE(p->fired.empty());
    scene_->addChild(p.get());
    // The 60 frames spent off stage do not count towards the delay, so the call comes on the 30th
    // frame after entering.
    step(29);
    EXPECT_TRUE(p->fired.empty());
    step(1);
    EXPECT_EQ(p->fired.size(), 1u);
}

TEST_F(SchedulerTest, PauseAndResumeKeepElapsedTime) {
    Probe* p = addProbe();
    p->schedule(schedule_selector(Probe::tick), 1.0f);
    step(40);
    p->pauseSchedulerAndActions();
    step(100);
    EXPECT_TRUE(p->fired.empty());
    p->resumeSchedulerAndActions();
    // 40 frames passed before the pause, so 20 remain of the 60; the 100 paused frames add
    // nothing.
    step(19);
    EXPECT_TRUE(p->fired.empty());
    step(1);
    EXPECT_EQ(p->fired.size(), 1u);
}

TEST_F(SchedulerTest, SchedulingDuringAFrameStartsNextFrame) {
    Probe* a = addProbe();
    Probe* b = addProbe();
    // Schedules on another node while the scheduler is going through its timers; the new timer
    // must not join the frame in progress.
    a->onTick = [b] { b->schedule(schedule_selector(Probe::other)); };
    a->scheduleOnce(schedule_selector(Probe::tick), 0);
    step(1);
    ASSERT_EQ(a->fired.size(), 1u);
    EXPECT_TRUE(b->otherFired.empty());
    step(1);
    EXPECT_EQ(b->otherFired.size(), 1u);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers) {
    Probe* low = addProbe();
    Probe* high = addProbe();
    auto* s = Director::getInstance()->getScheduler();
    uint64_t timerAt = 0;
    // Registered before both updates, yet expected to run after them; and high is registered
    // before low, so registration order cannot explain the result.
    s->schedule([&](float) { timerAt = ++Probe::sequence; }, low, "t", 0, Scheduler::kRepeatForever, 0,
                false);
    s->scheduleUpdate(high, 5, false);
    s->scheduleUpdate(low, -5, false);
    step(1);
    ASSERT_EQ(low->updates.size(), 1u);
    ASSERT_EQ(high->updates.size(), 1u);
    EXPECT_LT(low->updates[0], high->updates[0]);
    EXPECT_LT(high->updates[0], timerAt);
    low->unscheduleUpdate();
    step(1);
    EXPECT_EQ(low->updates.size(), 1u);
    EXPECT_EQ(high->updates.size(), 2u);
}

TEST_F(SchedulerTest, FunctionTimersFollowTheSameRules) {
    int calls = 0;
    // Only its address is used, as the key for the timers: a target need not be a node.
    int owner = 0;
    auto* s = Director::getInstance()->getScheduler();
    s->schedule([&](float) { ++calls; }, &owner, "ping", 0, 0, 0.5f, false);
    // Same key as the pending timer, so this function is not taken over; had it been, calls would
    // jump by 100.
    s->schedule([&](float) { calls += 100; }, &owner, "ping", 0.1f, 5, 0, false);  // interval only
    step(29);
    EXPECT_EQ(calls, 0);
    step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(s->isScheduled("ping", &owner));
    s->schedule([&](float) { ++calls; }, &owner, "ping", 0, Scheduler::kRepeatForever, 0, false);
    // Comes before any frame has run, so the timer just added must not fire even once.
    s->unscheduleAllForTarget(&owner);
    step(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, CleanupStopsEveryCallbackOfTheSubtree) {
    Probe* parent = addProbe();
    Probe* child = Probe::create();
    parent->addChild(child);
    parent->schedule(schedule_selector(Probe::tick));
    child->schedule(schedule_selector(Probe::tick));
    child->scheduleUpdate();
    // Both stay alive after the removal, so any stray call would be recorded. Only the parent is
    // removed; the child's timer and update must stop along with it.
    RefPtr<Probe> keepParent(parent), keepChild(child);
    step(1);
    parent->removeFromParent(true);
    step(5);
    EXPECT_EQ(parent->fired.size(), 1u);
    EXPECT_EQ(child->fired.size(), 1u);
    EXPECT_EQ(child->updates.size(), 1u);
    EXPECT_EQ(Director::getInstance()->getScheduler()->timerCount(), 0u);
}

}  // namespace
