/*
 * Keeps two flags shared by the whole process: a wait can begin only while parts are arriving, and
 * the end of the arrival ends the wait.
 */
#include "stage/core/PackArrival.h"

#include "stage/base/Log.h"

namespace stage {

namespace {

struct State {
    bool arriving = false;
    bool waiting = false;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

bool PackArrival::arriving() {
    return state().arriving;
}

void PackArrival::setArriving(bool on) {
    State& s = state();
    // Logged before the flags change, and only if something waited.
    if (s.arriving && !on && s.waiting) logInfo("PACK: the whole pack is here; the wait is over");
    s.arriving = on;
    if (!on) s.waiting = false;
}

void PackArrival::wait() {
    State& s = state();
    if (!s.arriving || s.waiting) return;
    s.waiting = true;
    logInfo("PACK: waiting for the rest of the pack");
}

bool PackArrival::waiting() {
    return state().waiting;
}

}  // namespace stage
