#pragma once
// The toolkit's action factories: one small class per action kind, named Zav followed by the kind.
//
// Every factory returns a new autoreleased engine action; running it on a node (applyAction) hands it to
// that node until it ends. Durations in seconds, positions and distances in window points, angles in
// degrees clockwise, scales as factors, opacity 0..255. A node's state is read when an action starts, so
// a by-action inside a sequence starts from wherever the node is when that step begins.

#include "stage/actions/ActionInterval.h"

class ZavAction {
  public:
    static stage::FiniteTimeAction* create();  // an empty action: does nothing, ends at once
};

class ZavActionInterval {
  public:
    static stage::ActionInterval* applyActionInterval(float duration);  // only lets the time pass
};

class ZavMoveTo {
  public:
    static stage::ActionInterval* applyMove(float duration, float x, float y);  // to (x, y)
};

class ZavMoveBy {
  public:
    static stage::ActionInterval* applyMove(float duration, float dx, float dy);  // by (dx, dy)
};

class ZavScaleTo {
  public:
    static stage::ActionInterval* applyScale(float duration, float s);
    static stage::ActionInterval* applyScale(float duration, float sx, float sy);
};

class ZavScaleBy {
  public:
    static stage::ActionInterval* applyScale(float duration, float s);  // multiplies the scale
    static stage::ActionInterval* applyScale(float duration, float sx, float sy);
};

class ZavRotateBy {
  public:
    static stage::ActionInterval* applyRotate(float duration, float angle);  // relative turn
};

class ZavRotateTo {
  public:
    // ALSO a relative turn by angle degrees, as the game has always used it: applyRotate(0.4, 360) spins
    // the node once, and a wiggle of -30, +30, +30, -30 ends where it started.
    static stage::ActionInterval* applyRotate(float duration, float angle);
};

class ZavJumpTo {
  public:
    static stage::ActionInterval* applyJump(float duration, float x, float y, float height, int jumps);
};

class ZavJumpBy {
  public:
    // With (0, 0) the node hops in place and lands where it started.
    static stage::ActionInterval* applyJump(float duration, float dx, float dy, float height, int jumps);
};

class ZavDelayTime {
  public:
    static stage::ActionInterval* applyDelayTime(float duration);
};

class ZavFadeIn {
  public:
    static stage::ActionInterval* applyFadeIn(float duration);  // to opacity 255
};

class ZavFadeOut {
  public:
    static stage::ActionInterval* applyFadeOut(float duration);  // to opacity 0
};

class ZavFadeTo {
  public:
    static stage::ActionInterval* applyFade(float duration, float opacity);  // 0..255, converted as alpha is
};
