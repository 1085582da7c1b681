#pragma once
// Actions: timed changes of a node (move, scale, fade, sequences, easing, ...).
//
// An action is run on a node with Node::runAction; the ActionManager then steps it every frame, after
// the timers, until it is done or stopped. Durations are seconds. The factories return autoreleased
// actions; running one retains it, so an action can be built, run and forgotten. One action object runs
// on one node at a time: run a clone() to give the same animation to another node.
//
// Life of a run: startWithTarget(node) when it is run (the action reads the node's state then), step(dt)
// once a frame, stop() exactly once when it ends or is stopped.

#include <cstdint>

#include "stage/base/Ref.h"

namespace stage {

class Node;

class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    virtual Action* clone() const = 0;  // a fresh, autoreleased copy not yet started
    virtual Action* reverse() const;    // autoreleased reversed copy, or null where there is none
    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    virtual void stop();                                // called once when the action ends or is stopped
    virtual void step(float dt);                        // advances by dt seconds
    virtual void update(float t);                       // t is the eased progress 0..1 for interval actions
    virtual bool runsForever() const { return false; }  // true for RepeatForever: it never ends by itself

    Node* getTarget() const { return target_; }  // the node it runs (or last ran) on; not retained
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // True while an ActionManager holds this action (it cannot be run a second time until it ends).
    bool isScheduled() const { return scheduled_; }

  protected:
    Action() = default;
    Node* target_ = nullptr;  // not retained: the node owns its actions through the manager
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;

  private:
    friend class ActionManager;
    bool scheduled_ = false;
    // Run during a frame before the actions stepped: in that frame its first step counts no time (0: none).
    uint64_t zeroStepFrame_ = 0;
};

// An action that finishes after a fixed time.
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

  protected:
    float duration_ = 0;
};

// Makes an autoreleased object of T from a constructed one (a helper for the create() factories).
template <class T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

}  // namespace stage
