/*
 * Defaults for an action: starting records the target, time is ignored, the action counts as done
 * at once, and reverse() warns and gives null unless a subclass overrides it.
 */
#include "stage/actions/Action.h"

#include "stage/base/Log.h"

namespace stage {

Action* Action::reverse() const {
    logWarning("ACTIONS: this action has no reverse");
    return nullptr;
}

bool Action::isDone() const {
    return true;
}

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() {}

void Action::step(float) {}

void Action::update(float) {}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    logWarning("ACTIONS: this action has no reverse");
    return nullptr;
}

}  // namespace stage
