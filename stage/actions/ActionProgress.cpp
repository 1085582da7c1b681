/*
 * Sets a progress timer's percentage by linear interpolation over the action's time. The target is
 * cast once at the start and the pointer reused by each update, so on another kind of node the
 * updates do nothing while time still passes. One action reads its starting value from the timer
 * at each start; the other carries both ends.
 */
#include "stage/actions/ActionProgress.h"

#include "stage/base/Log.h"
#include "stage/nodes/ProgressTimer.h"

namespace stage {

namespace {
ProgressTimer* asTimer(Node* target) {
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    if (target && !timer) logWarning("ACTIONS: a progress action runs on a node that is not a progress timer");
    return timer;
}
}  // namespace

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* a = new ProgressTo(duration < 0 ? 0 : duration, percent);
    a->autorelease();
    return a;
}

ProgressTo* ProgressTo::clone() const { return create(duration_, to_); }

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    timer_ = asTimer(target);
    from_ = timer_ ? timer_->getPercentage() : 0;
}

// No clamping here: from 20 to 80, an eased t of 1.1 passes 86 to the timer.
void ProgressTo::update(float t) {
    if (timer_) timer_->setPercentage(from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    auto* a = new ProgressFromTo(duration < 0 ? 0 : duration, from, to);
    a->autorelease();
    return a;
}

ProgressFromTo* ProgressFromTo::clone() const { return create(duration_, from_, to_); }
ProgressFromTo* ProgressFromTo::reverse() const { return create(duration_, to_, from_); }

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    timer_ = asTimer(target);
}

void ProgressFromTo::update(float t) {
    if (timer_) timer_->setPercentage(from_ + (to_ - from_) * t);
}

}  // namespace stage
