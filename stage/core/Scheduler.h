#pragma once
// Scheduler: timed callbacks per target, and per-frame update callbacks.
//
// Rules:
// - A timer calls its callback first after `delay` seconds (or after `interval` when there is no delay),
//   then every `interval` seconds (every frame when 0), `repeat` more times after the first call
//   (kRepeatForever never runs out). A one-shot is a timer with repeat 0.
// - Scheduling a callback that is already scheduled for the same target only changes its interval: its
//   repeat count, delay and elapsed time stay, so a pending one-shot still fires when first set.
// - A timer fires at most once per frame; a frame longer than the interval does not make it catch up.
// - Scheduling, unscheduling and removing targets from inside a callback are safe: a timer unscheduled
//   during a frame does not fire later in that frame, and one added during a frame first runs in the next.
// - The scheduler does not retain targets; a Node unschedules everything of its own when it is cleaned up
//   or destroyed, so a callback of a removed node never runs.
// - A paused target keeps its timers and their elapsed time; they stand still until it is resumed.
// Each frame runs the update callbacks (lower priority first), then the timers in the order their
// targets were first scheduled.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "stage/nodes/Node.h"

namespace stage {

class Scheduler {
  public:
    static constexpr uint32_t kRepeatForever = UINT32_MAX;  // what the game passes as -1

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // A member callback of target. interval, delay in seconds.
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, uint32_t repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);  // forever, no delay
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;

    // A function callback identified by (target, key); target may be any address that outlives the timer.
    void schedule(std::function<void(float)> callback, const void* target, const std::string& key,
                  float interval, uint32_t repeat, float delay, bool paused);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Node::update(dt) every frame; lower priorities first, equal ones in the order scheduled.
    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(const void* target);

    void unscheduleAllForTarget(const void* target);  // timers and update
    void unscheduleAll();

    void pauseTarget(const void* target);  // timers and update stand still
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Runs one frame of dt seconds.
    void update(float dt);

    size_t timerCount() const;  // live timers of every target (dumps, tests)

  private:
    struct Timer {
        SEL_SCHEDULE selector = nullptr;
        std::function<void(float)> function;
        std::string key;
        float interval = 0;
        float delay = 0;
        uint32_t repeat = 0;  // calls still due after the first
        uint32_t timesCalled = 0;
        double elapsed = 0;
        bool useDelay = false;
        bool dead = false;
    };
    struct TargetEntry {
        const void* target = nullptr;
        std::vector<std::unique_ptr<Timer>> timers;  // boxed: a callback may add timers while its own runs
        bool paused = false;
        bool dead = false;
    };
    struct UpdateEntry {
        Node* target = nullptr;
        int priority = 0;
        bool paused = false;
        bool dead = false;
    };

    TargetEntry* entryFor(const void* target);
    const TargetEntry* entryFor(const void* target) const;
    TargetEntry& makeEntry(const void* target, bool paused);
    Timer* findTimer(TargetEntry& e, SEL_SCHEDULE selector, const std::string* key) const;
    void addTimer(const void* target, bool paused, std::unique_ptr<Timer> t);
    void stepTimer(Timer& t, const void* target, float dt);
    void removeTimer(TargetEntry& e, Timer* t);
    void sweep();

    std::vector<std::unique_ptr<TargetEntry>> entries_;
    std::unordered_map<const void*, TargetEntry*> byTarget_;
    std::vector<UpdateEntry> updates_;         // sorted by priority, then arrival
    std::vector<UpdateEntry> pendingUpdates_;  // scheduled during a frame; merged after it
    std::unordered_set<const void*> paused_;   // every paused target, with or without callbacks
    bool updating_ = false;
    bool needsSweep_ = false;
};

}  // namespace stage
