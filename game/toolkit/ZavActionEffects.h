#pragma once
// ZavActionEffects: eleven canned node animations in one call.
//
// ActionEffects codes (W, H: the window size in points; d: duration, t: delay, seconds):
//   0..3  enter from above / below / the left / the right: moved off by H or W at once, then after t back
//         to where it was in d, eased back-out (3: bounce-out);
//   4..7  leave upwards / downwards / to the left / to the right: after t, moved off by H or W in d, eased
//         back-in, and stays there;
//   8     press pulse: after t, scale to design scale 0.8 in d, then to design scale 1.0 in d;
//   9     shake: after t, 16 moves of 0.03 s around the position at the call (d unused), ending exactly
//   there; 10    squash: at once (t unused), design scale (0.9, 1.0), then (1.0, 0.9), then 1.0, d each.
// Any other code does nothing. Target points are computed from the node's position at the call; the scale
// steps start from whatever scale the node has when each step begins (so a scale set right after the call
// is where the growth starts).

namespace stage {
class Node;
}

enum ActionEffects : int {
    EnterFromTop = 0,
    EnterFromBottom = 1,
    EnterFromLeft = 2,
    EnterFromRight = 3,
    LeaveToTop = 4,
    LeaveToBottom = 5,
    LeaveToLeft = 6,
    LeaveToRight = 7,
    PressPulse = 8,
    Shake = 9,
    Squash = 10,
};

class ZavActionEffects {
  public:
    // Sprites, menu items and menus alike (any node). Runs the effect on the node now.
    static void ZavEntryAction(stage::Node* node, float duration, float delay, int effect);
    static void ZavEntryAction(stage::Node* node, float duration, int effect);  // delay 0
    static void ZavEntryAction(stage::Node* node, int effect);                  // duration 0, delay 0
};
