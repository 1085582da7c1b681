#pragma once
// Easing wrappers of the toolkit: each wraps an interval action and returns a new autoreleased one
// lasting as long, or null (logged) for a null action. Rates and periods as the engine's eases take them.

#include "stage/actions/ActionInterval.h"

class ZavEaseIn {
  public:
    static stage::ActionInterval* applyEaseIn(stage::ActionInterval* action, float rate);  // slow start
};
class ZavEaseOut {
  public:
    static stage::ActionInterval* applyEaseOut(stage::ActionInterval* action, float rate);  // slow end
};
class ZavEaseInOut {
  public:
    static stage::ActionInterval* applyEaseInOut(stage::ActionInterval* action, float rate);
};
class ZavEaseBackIn {
  public:
    static stage::ActionInterval* applyAction(stage::ActionInterval* action);  // backs off first
};
class ZavEaseBackOut {
  public:
    static stage::ActionInterval* applyAction(stage::ActionInterval* action);  // overshoots the goal
};
class ZavEaseBackInOut {
  public:
    static stage::ActionInterval* applyAction(stage::ActionInterval* action);
};
class ZavEaseElastic {
  public:
    static stage::ActionInterval* applyEaseElastic(stage::ActionInterval* action, float period = 0.3f);
};
class ZavEaseElasticIn {
  public:
    static stage::ActionInterval* applyEaseElasticIn(stage::ActionInterval* action, float period = 0.3f);
};
class ZavEaseElasticOut {
  public:
    // Springs past the goal and settles.
    static stage::ActionInterval* applyEaseElasticOut(stage::ActionInterval* action, float period = 0.3f);
};
class ZavEaseElasticInOut {
  public:
    static stage::ActionInterval* applyEaseElasticInOut(stage::ActionInterval* action, float period = 0.3f);
};
class ZavEaseBounce {
  public:
    static stage::ActionInterval* applyEaseBounce(stage::ActionInterval* action);
};
class ZavEaseBounceIn {
  public:
    static stage::ActionInterval* applyEaseBounceIn(stage::ActionInterval* action);
};
class ZavEaseBounceOut {
  public:
    // Lands and bounces.
    static stage::ActionInterval* applyEaseBounceOut(stage::ActionInterval* action);
};
class ZavEaseBounceInOut {
  public:
    static stage::ActionInterval* applyEaseBounceInOut(stage::ActionInterval* action);
};
