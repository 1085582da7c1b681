#pragma once
// ZavTimer: scheduled callbacks of a node (its member functions taking the elapsed seconds).
//
// A node's callbacks stop when it leaves the scene and never run after it is removed. Scheduling a callback
// that is already scheduled on the same node only changes its interval: no second timer, and its repeat
// count, first delay and elapsed time stay, so a pending one-shot still fires when first set.
// Intervals and delays in seconds. A null node is refused with a log line.

#include <cstdint>
#include <functional>
#include <string>

#include "stage/nodes/Node.h"

class ZavTimer {
  public:
    static void ZavSchedule(stage::Node* node, stage::SEL_SCHEDULE callback);  // every frame
    static void ZavSchedule(stage::Node* node, stage::SEL_SCHEDULE callback,
                            float interval);  // 0: every frame
    // First call after delay, then every interval; repeat more calls after the first (-1: never runs out).
    static void ZavSchedule(stage::Node* node, stage::SEL_SCHEDULE callback, float interval, uint32_t repeat,
                            float delay);
    static void ZavScheduleOnce(stage::Node* node, stage::SEL_SCHEDULE callback, float delay);
    // A function called once after delay, known on the node by key: like a member callback, a request for a
    // key still pending changes nothing, while other keys run on timers of their own.
    static void ZavScheduleOnce(stage::Node* node, const std::string& key, std::function<void()> callback,
                                float delay);
    static void ZavUnschedule(stage::Node* node, stage::SEL_SCHEDULE callback);
    static void ZavUnscheduleAllSelectors(stage::Node* node);
    static void ZavPauseSchedulerAndActions(stage::Node* node);  // callbacks and actions stand still
    static void ZavResumeSchedulerAndActions(stage::Node* node);
    static void ZavScheduleUpdate(stage::Node* node);  // node->update(dt) every frame
    static void ZavUnscheduleUpdate(stage::Node* node);
    static void ZavUpdate(stage::Node* node, float dt);  // calls node->update(dt) once, now
};
