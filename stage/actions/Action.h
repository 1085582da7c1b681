#pragma once
// Actions: timed changes of a node (move, scale, fade, sequences, easing, ...).
//
// An action is run on a node with Node::runAction; the ActionManager then steps it every frame, after
// the timers, until it is done or stopped. Durations are seconds. The factories return autoreleased
// actions; running one retains it, so an action can be built, run and forgotten.

#include "stage/base/Ref.h"

namespace stage {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual Action* clone() const = 0;            // a fresh, autoreleased copy not yet started
    virtual Action* reverse() const;              // autoreleased reversed copy, or null where there is none
    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    virtual void stop();                          // called once when the action ends or is stopped
    virtual void step(float dt);                  // advances by dt seconds
    virtual void update(float t);                 // t is the eased progress 0..1 for interval actions

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;          // not retained: the node owns its actions through the manager
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action that finishes after a fixed time.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

protected:
    float duration_ = 0;
};

}  // namespace stage
