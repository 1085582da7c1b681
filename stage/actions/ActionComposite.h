#pragma once
// Composite actions: they time other actions (one after another, together, repeated, backwards).
// Included by ActionInterval.h, so either header gives every interval action.
//
// They retain the actions they hold. A composite cannot hold a RepeatForever (it never ends): create()
// then logs and returns null, as it does for a null action or an empty list.

#include <cstdarg>
#include <cstdint>
#include <vector>

#include "stage/actions/ActionInterval.h"

namespace stage {

// Runs the actions one after another. Instant actions run exactly once each, when reached (one at the
// end runs once even when the last step overshoots). Under an ease the time may swing back over a step
// edge (elastic, back): the earlier step then plays backwards from where it ended, and the instant steps
// in between are not run again.
class Sequence : public ActionInterval {
  public:
    static Sequence* create(FiniteTimeAction* first, ...);  // null-terminated list
    static Sequence* createWithVariableList(FiniteTimeAction* first, va_list args);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);  // at least one
    ~Sequence() override;

    Sequence* clone() const override;
    Sequence* reverse() const override;  // reversed steps in reverse order, or null
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    size_t size() const { return actions_.size(); }

  protected:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    void enter(size_t i);

    void advanceTo(long k);
    void rewindTo(long k);
    void fireTrailing(long after);
    void passThrough(size_t i);
    bool timed(size_t i) const { return actions_[i]->getDuration() > 0; }

    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<double> begin_;               // start time of each step, seconds
    double total_ = 0;
    long last_ = -1;        // the last timed step, -1 when every step is instant
    long active_ = -1;      // the timed step now under way, -1 before the first
    long busy_ = -1;        // a step being passed through (between start and stop)
    size_t started_ = 0;    // steps [0, started_) have been started in this run
    bool live_ = false;     // active_ is started and not stopped
    bool stopped_ = false;  // stopped during the current update (from inside a step's callback)
};

// Runs the actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
  public:
    static Spawn* create(FiniteTimeAction* first, ...);  // null-terminated list
    static Spawn* createWithVariableList(FiniteTimeAction* first, va_list args);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);  // at least one
    ~Spawn() override;

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  protected:
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<uint8_t> fired_;              // instant actions already run in this run
    bool stopped_ = false;
};

// Runs an action `times` times in a row; each round restarts it on the node's state at that moment.
class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  protected:
    Repeat(FiniteTimeAction* action, unsigned times);
    FiniteTimeAction* inner_;  // retained
    unsigned times_;
    unsigned round_ = 0;  // the round under way
    bool stopped_ = false;
};

// Runs an interval action again and again until stopped; the time a round overshoots its end is carried
// into the next round, so the rounds keep exact timing.
class RepeatForever : public ActionInterval {
  public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    bool runsForever() const override { return true; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return inner_; }

  protected:
    explicit RepeatForever(ActionInterval* action);
    ActionInterval* inner_;  // retained
    bool stopped_ = false;
};

// Plays an action backwards in time (update(1 - t)).
class ReverseTime : public ActionInterval {
  public:
    static ReverseTime* create(FiniteTimeAction* action);
    ~ReverseTime() override;

    ReverseTime* clone() const override;
    ActionInterval* reverse() const override;  // the original action (a clone)
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  protected:
    explicit ReverseTime(FiniteTimeAction* action);
    FiniteTimeAction* inner_;  // retained
};

}  // namespace stage
