/*
 * Checks the arguments of timer requests, then passes them to the node, or to the director's
 * scheduler for callbacks known by key. The two usable() helpers guard the calls: a refused
 * request logs what was asked and changes nothing, and the caller gets no result to test.
 */
#include "game/toolkit/ZavTimer.h"

#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/core/Scheduler.h"

namespace {

bool usable(stage::Node* node, stage::SEL_SCHEDULE callback, const char* what) {
    if (!node) {
        stage::logWarning("ZavTimer: %s on a null node", what);
        return false;
    }
    if (!callback) {
        stage::logWarning("ZavTimer: %s with a null callback", what);
        return false;
    }
    return true;
}

// For operations without a member callback; the keyed ZavScheduleOnce uses it too and tests its
// std::function itself.
bool usable(stage::Node* node, const char* what) {
    if (node) return true;
    stage::logWarning("ZavTimer: %s on a null node", what);
    return false;
}

}  // namespace

void ZavTimer::ZavSchedule(stage::Node* node, stage::SEL_SCHEDULE callback) {
    if (usable(node, callback, "schedule")) node->schedule(callback);
}

void ZavTimer::ZavSchedule(stage::Node* node, stage::SEL_SCHEDULE callback, float interval) {
    if (usable(node, callback, "schedule")) node->schedule(callback, interval);
}

// With interval 2, repeat 3 and delay 1 the calls come at about 1, 3, 5 and 7 seconds, four in
// all.
void ZavTimer::ZavSchedule(stage::Node* node, stage::SEL_SCHEDULE callback, float interval, uint32_t repeat,
                           float delay) {
    if (usable(node, callback, "schedule")) node->schedule(callback, interval, repeat, delay);
}

void ZavTimer::ZavScheduleOnce(stage::Node* node, stage::SEL_SCHEDULE callback, float delay) {
    if (usable(node, callback, "schedule once")) node->scheduleOnce(callback, delay);
}

void ZavTimer::ZavScheduleOnce(stage::Node* node, const std::string& key, std::function<void()> callback,
                               float delay) {
    if (!usable(node, "schedule once")) return;
    // Calling an empty std::function throws, and that would happen only when the timer fired, far
    // from the mistaken caller.
    if (!callback) {
        stage::logWarning("ZavTimer: schedule once with a null callback");
        return;
    }
    // The lambda owns the callback until the timer is done and drops the elapsed time, which the
    // callback does not take. Interval 0 and repeat 0 leave the single call after delay; the last
    // argument tells the scheduler whether the node is not running yet.
    stage::Director::getInstance()->getScheduler()->schedule([call = std::move(callback)](float) { call(); },
                                                             node, key, 0, 0, delay, !node->isRunning());
}

void ZavTimer::ZavUnschedule(stage::Node* node, stage::SEL_SCHEDULE callback) {
    if (usable(node, callback, "unschedule")) node->unschedule(callback);
}

void ZavTimer::ZavUnscheduleAllSelectors(stage::Node* node) {
    if (usable(node, "unschedule all")) node->unscheduleAllSelectors();
}

void ZavTimer::ZavPauseSchedulerAndActions(stage::Node* node) {
    if (usable(node, "pause")) node->pauseSchedulerAndActions();
}

void ZavTimer::ZavResumeSchedulerAndActions(stage::Node* node) {
    if (usable(node, "resume")) node->resumeSchedulerAndActions();
}

void ZavTimer::ZavScheduleUpdate(stage::Node* node) {
    if (usable(node, "schedule update")) node->scheduleUpdate();
}

void ZavTimer::ZavUnscheduleUpdate(stage::Node* node) {
    if (usable(node, "unschedule update")) node->unscheduleUpdate();
}

// Goes straight to the node instead of through the scheduler, so it also works on a node with no
// update scheduled.
void ZavTimer::ZavUpdate(stage::Node* node, float dt) {
    if (usable(node, "update")) node->update(dt);
}
