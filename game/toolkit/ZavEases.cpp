/*
 * Wraps an interval action in one of the engine's easing actions. Every factory follows the same
 * two steps: usable rejects and logs a null action, then the matching engine ease is created
 * around it. The result is again an interval action, so it can be eased once more, repeated or
 * placed in a sequence.
 */
#include "game/toolkit/ZavEases.h"

#include "stage/actions/ActionEase.h"
#include "stage/base/Log.h"

namespace {

// The text in what names the calling factory, so the log tells which ease got the null action.
bool usable(const stage::ActionInterval* action, const char* what) {
    if (action) return true;
    stage::logWarning("%s: no action to ease", what);
    return false;
}

}  // namespace

stage::ActionInterval* ZavEaseIn::applyEaseIn(stage::ActionInterval* action, float rate) {
    // The null returned here also matters to list forms: passed to ZavSequence::applySequence it
    // ends the list, and the actions after it are dropped.
    if (!usable(action, "ZavEaseIn")) return nullptr;
    return stage::EaseIn::create(action, rate);
}

stage::ActionInterval* ZavEaseOut::applyEaseOut(stage::ActionInterval* action, float rate) {
    if (!usable(action, "ZavEaseOut")) return nullptr;
    return stage::EaseOut::create(action, rate);
}

stage::ActionInterval* ZavEaseInOut::applyEaseInOut(stage::ActionInterval* action, float rate) {
    if (!usable(action, "ZavEaseInOut")) return nullptr;
    return stage::EaseInOut::create(action, rate);
}

// The back eases take no rate or period, and all three share the method name applyAction, so the
// class alone selects the curve.
stage::ActionInterval* ZavEaseBackIn::applyAction(stage::ActionInterval* action) {
    if (!usable(action, "ZavEaseBackIn")) return nullptr;
    return stage::EaseBackIn::create(action);
}

stage::ActionInterval* ZavEaseBackOut::applyAction(stage::ActionInterval* action) {
    if (!usable(action, "ZavEaseBackOut")) return nullptr;
    return stage::EaseBackOut::create(action);
}

stage::ActionInterval* ZavEaseBackInOut::applyAction(stage::ActionInterval* action) {
    if (!usable(action, "ZavEaseBackInOut")) return nullptr;
    return stage::EaseBackInOut::create(action);
}

// The period goes to the engine unchecked; a call that leaves it out gets 0.3 from the
// declaration, as with the other elastic eases.
stage::ActionInterval* ZavEaseElastic::applyEaseElastic(stage::ActionInterval* action, float period) {
    if (!usable(action, "ZavEaseElastic")) return nullptr;
    return stage::EaseElastic::create(action, period);
}

stage::ActionInterval* ZavEaseElasticIn::applyEaseElasticIn(stage::ActionInterval* action, float period) {
    if (!usable(action, "ZavEaseElasticIn")) return nullptr;
    return stage::EaseElasticIn::create(action, period);
}

stage::ActionInterval* ZavEaseElasticOut::applyEaseElasticOut(stage::ActionInterval* action, float period) {
    if (!usable(action, "ZavEaseElasticOut")) return nullptr;
    return stage::EaseElasticOut::create(action, period);
}

stage::ActionInterval* ZavEaseElasticInOut::applyEaseElasticInOut(stage::ActionInterval* action,
                                                                  float period) {
    if (!usable(action, "ZavEaseElasticInOut")) return nullptr;
    return stage::EaseElasticInOut::create(action, period);
}

stage::ActionInterval* ZavEaseBounce::applyEaseBounce(stage::ActionInterval* action) {
    if (!usable(action, "ZavEaseBounce")) return nullptr;
    return stage::EaseBounce::create(action);
}

stage::ActionInterval* ZavEaseBounceIn::applyEaseBounceIn(stage::ActionInterval* action) {
    if (!usable(action, "ZavEaseBounceIn")) return nullptr;
    return stage::EaseBounceIn::create(action);
}

stage::ActionInterval* ZavEaseBounceOut::applyEaseBounceOut(stage::ActionInterval* action) {
    if (!usable(action, "ZavEaseBounceOut")) return nullptr;
    return stage::EaseBounceOut::create(action);
}

// Like the other bounce eases, this has no tuning value; only the wrapped action's own settings
// can be varied.
stage::ActionInterval* ZavEaseBounceInOut::applyEaseBounceInOut(stage::ActionInterval* action) {
    if (!usable(action, "ZavEaseBounceInOut")) return nullptr;
    return stage::EaseBounceInOut::create(action);
}
