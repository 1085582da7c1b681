#pragma once
// Actions on a ProgressTimer's percentage (0..100). Run on any other node they do nothing (logged once
// when they start).

#include "stage/actions/ActionInterval.h"

namespace stage {

class ProgressTimer;

// From the timer's percentage at the start to `percent`.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);   // autoreleased
    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressTo(float duration, float percent) : ActionInterval(duration), to_(percent) {}
    ProgressTimer* timer_ = nullptr;
    float from_ = 0, to_;
};

// From `from` to `to`, whatever the timer showed before; reverses to (to, from).
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float from, float to);   // autoreleased
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressFromTo(float duration, float from, float to) : ActionInterval(duration), from_(from), to_(to) {}
    ProgressTimer* timer_ = nullptr;
    float from_, to_;
};

}  // namespace stage
