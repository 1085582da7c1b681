#pragma once
// Interval actions: changes of a node spread over a duration (the composites are in ActionComposite.h).
//
// Units: seconds, window points, degrees clockwise, scale factors, opacity 0..255. Every create()
// returns an autoreleased action, or null (with an "ACTIONS: ..." log line) for bad arguments; a
// negative duration counts as 0. An action reads the node's state when it starts (run on the node, or
// reached inside a sequence), and its last update lands exactly on its end value. A step whose dt
// passes the end finishes the action in that step.
//
// update(t) takes the progress 0..1; eases may pass values a little outside it (the action then
// extrapolates, which is how back and elastic eases overshoot).

#include <cstdint>

#include "stage/actions/Action.h"
#include "stage/base/Color.h"
#include "stage/base/Geometry.h"

namespace stage {

// Lets time pass; the base of every timed action.
class ActionInterval : public FiniteTimeAction {
  public:
    static ActionInterval* create(float duration);  // does nothing for the duration

    ActionInterval* clone() const override;
    ActionInterval* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;                   // elapsed += dt, then update(progress)
    double getElapsed() const { return elapsed_; }  // seconds since the start of this run

  protected:
    explicit ActionInterval(float duration);
    float progress() const;  // elapsed / duration, 1 from the end on
    double elapsed_ = 0;
};

class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;

  protected:
    using ActionInterval::ActionInterval;
};

class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, Vec2 position);  // to an absolute position
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    MoveTo(float duration, Vec2 end) : ActionInterval(duration), end_(end) {}
    Vec2 start_, end_;
};

// Relative moves (MoveBy, JumpBy) running together on one node add up: each one also carries
// along what others moved the node by since its last update.
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, Vec2 delta);  // by delta from where the node is at the start
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
    Vec2 delta_, start_, previous_;
};

class JumpBy : public ActionInterval {
  public:
    // Hops `jumps` times, each `height` points high, while travelling by delta; lands on start + delta.
    static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    JumpBy(float duration, Vec2 delta, float height, int jumps)
        : ActionInterval(duration), delta_(delta), height_(height), jumps_(jumps) {}
    Vec2 delta_, start_, previous_;
    float height_;
    int jumps_;
    bool relative_ = true;
};

class JumpTo : public JumpBy {
  public:
    static JumpTo* create(float duration, Vec2 position, float height, int jumps);  // lands on position
    JumpTo* clone() const override;
    JumpTo* reverse() const override;  // none: null
    void startWithTarget(Node* target) override;

  protected:
    JumpTo(float duration, Vec2 end, float height, int jumps)
        : JumpBy(duration, {}, height, jumps), end_(end) {}
    Vec2 end_;
};

class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float factor);  // multiplies the scale at the start
    static ScaleBy* create(float duration, float factorX, float factorY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

  protected:
    ScaleBy(float duration, float fx, float fy) : ScaleTo(duration, fx, fy), factorX_(fx), factorY_(fy) {}
    float factorX_, factorY_;
};

class RotateTo : public ActionInterval {
  public:
    // To an absolute angle the short way round (at most 180 degrees); ends with getRotation() == angle.
    static RotateTo* create(float duration, float angle);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    RotateTo(float duration, float angle) : ActionInterval(duration), end_(angle) {}
    float start_ = 0, end_;
};

class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float angle);  // relative turn; 360 is one full turn
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    RotateBy(float duration, float angle) : ActionInterval(duration), delta_(angle) {}
    float delta_, start_ = 0;
};

class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
    float start_ = 255;
    uint8_t end_;
};

class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);  // to 255 from the opacity at the start
    FadeIn* clone() const override;
    FadeTo* reverse() const override;  // a FadeOut

  protected:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);  // to 0 from the opacity at the start
    FadeOut* clone() const override;
    FadeTo* reverse() const override;  // a FadeIn

  protected:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    TintTo(float duration, Color3B end) : ActionInterval(duration), end_(end) {}
    Color3B start_, end_;
};

class TintBy : public ActionInterval {
  public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);  // channel deltas
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    TintBy(float duration, int16_t dr, int16_t dg, int16_t db)
        : ActionInterval(duration), dr_(dr), dg_(dg), db_(db) {}
    int16_t dr_, dg_, db_;
    Color3B start_;
};

class Blink : public ActionInterval {
  public:
    // Hides and shows the node `blinks` times; the node's visibility at the start comes back at the end.
    static Blink* create(float duration, int blinks);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  protected:
    Blink(float duration, int blinks) : ActionInterval(duration), blinks_(blinks) {}
    int blinks_;
    bool originalVisible_ = true;
};

}  // namespace stage

// The composites (Sequence, Spawn, Repeat, RepeatForever, ReverseTime) live in their own header.
#include "stage/actions/ActionComposite.h"
