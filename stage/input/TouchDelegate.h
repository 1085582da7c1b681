#pragma once
// The two kinds of touch handler.
//
// A standard delegate receives the whole set of touches of each event that no earlier handler swallowed.
// A targeted delegate is offered each new touch alone; returning true from touchBegan claims it, and from
// then on it receives that touch's moved, ended and cancelled events.

#include "stage/input/Touch.h"

namespace stage {

class StandardTouchDelegate {
  public:
    virtual ~StandardTouchDelegate() = default;
    virtual void touchesBegan(const TouchSet& touches, Event* event) { (void)touches, (void)event; }
    virtual void touchesMoved(const TouchSet& touches, Event* event) { (void)touches, (void)event; }
    virtual void touchesEnded(const TouchSet& touches, Event* event) { (void)touches, (void)event; }
    virtual void touchesCancelled(const TouchSet& touches, Event* event) { (void)touches, (void)event; }
};

class TargetedTouchDelegate {
  public:
    virtual ~TargetedTouchDelegate() = default;
    virtual bool touchBegan(Touch* touch, Event* event) = 0;  // true claims the touch
    virtual void touchMoved(Touch* touch, Event* event) { (void)touch, (void)event; }
    virtual void touchEnded(Touch* touch, Event* event) { (void)touch, (void)event; }
    virtual void touchCancelled(Touch* touch, Event* event) { (void)touch, (void)event; }
};

}  // namespace stage
