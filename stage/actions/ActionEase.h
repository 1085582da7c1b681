#pragma once
// Eases: wrap an interval action and reshape its time. The wrapper lasts as long as the action, starts
// and stops it with itself, and maps the progress t through the curve (the curves may leave 0..1 in
// between: back and elastic overshoot). Every curve maps 0 to 0 and 1 to 1 exactly, so an eased action
// still ends on its end value. create() returns an autoreleased action, or null for a null action.
//
// Curves (t in 0..1):
//   EaseIn t^rate; EaseOut t^(1/rate); EaseInOut 0.5 (2t)^rate, then 1 - 0.5 (2 - 2t)^rate.
//   Back with overshoot s = 1.70158 (s * 1.525 for in-out): In t^2 ((s + 1) t - s), Out the mirror.
//   Elastic with period p (0.3 by default): Out 2^(-10t) sin((t - p/4) 2 pi / p) + 1, In the mirror.
//   Bounce: Out lands and bounces three times (7.5625 t^2 pieces), In the mirror.
// EaseElastic and EaseBounce are the generic bases: they keep the action's own timing.

#include "stage/actions/ActionInterval.h"

namespace stage {

// The curves by themselves (progress in, eased progress out).
namespace ease {
float in(float t, float rate);
float out(float t, float rate);
float inOut(float t, float rate);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float bounceOut(float t);
float bounceIn(float t);
float bounceInOut(float t);
}  // namespace ease

class ActionEase : public ActionInterval {
  public:
    ~ActionEase() override;
    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;  // inner->update(curve(t)), exact at 0 and 1
    ActionInterval* getInnerAction() const { return inner_; }

  protected:
    explicit ActionEase(ActionInterval* inner);  // retains inner (not null)
    virtual float curve(float t) const { return t; }
    ActionInterval* inner_;
};

// An ease with a rate (the exponent of EaseIn / EaseOut / EaseInOut).
class EaseRateAction : public ActionEase {
  public:
    float getRate() const { return rate_; }

  protected:
    EaseRateAction(ActionInterval* inner, float rate) : ActionEase(inner), rate_(rate) {}
    float rate_;
};

class EaseIn : public EaseRateAction {
  public:
    static EaseIn* create(ActionInterval* action, float rate);  // slow start
    EaseIn* clone() const override;
    EaseIn* reverse() const override;  // EaseIn of the reverse with 1 / rate

  protected:
    using EaseRateAction::EaseRateAction;
    float curve(float t) const override { return ease::in(t, rate_); }
};

class EaseOut : public EaseRateAction {
  public:
    static EaseOut* create(ActionInterval* action, float rate);  // slow end
    EaseOut* clone() const override;
    EaseOut* reverse() const override;  // EaseOut of the reverse with 1 / rate

  protected:
    using EaseRateAction::EaseRateAction;
    float curve(float t) const override { return ease::out(t, rate_); }
};

class EaseInOut : public EaseRateAction {
  public:
    static EaseInOut* create(ActionInterval* action, float rate);  // slow start and end
    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;

  protected:
    using EaseRateAction::EaseRateAction;
    float curve(float t) const override { return ease::inOut(t, rate_); }
};

class EaseBackIn : public ActionEase {
  public:
    static EaseBackIn* create(ActionInterval* action);  // pulls back before going
    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;  // EaseBackOut of the reverse

  protected:
    using ActionEase::ActionEase;
    float curve(float t) const override { return ease::backIn(t); }
};

class EaseBackOut : public ActionEase {
  public:
    static EaseBackOut* create(ActionInterval* action);  // overshoots the goal, then settles
    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;  // EaseBackIn of the reverse

  protected:
    using ActionEase::ActionEase;
    float curve(float t) const override { return ease::backOut(t); }
};

class EaseBackInOut : public ActionEase {
  public:
    static EaseBackInOut* create(ActionInterval* action);
    EaseBackInOut* clone() const override;
    ActionEase* reverse() const override;

  protected:
    using ActionEase::ActionEase;
    float curve(float t) const override { return ease::backInOut(t); }
};

class EaseElastic : public ActionEase {
  public:
    static constexpr float kDefaultPeriod = 0.3f;
    static EaseElastic* create(ActionInterval* action, float period = kDefaultPeriod);
    EaseElastic* clone() const override;
    ActionEase* reverse() const override;
    float getPeriod() const { return period_; }

  protected:
    EaseElastic(ActionInterval* inner, float period) : ActionEase(inner), period_(period) {}
    static float checkedPeriod(float period);
    float period_;
};

class EaseElasticIn : public EaseElastic {
  public:
    static EaseElasticIn* create(ActionInterval* action, float period = kDefaultPeriod);
    EaseElasticIn* clone() const override;
    ActionEase* reverse() const override;  // EaseElasticOut of the reverse

  protected:
    using EaseElastic::EaseElastic;
    float curve(float t) const override { return ease::elasticIn(t, period_); }
};

class EaseElasticOut : public EaseElastic {
  public:
    static EaseElasticOut* create(ActionInterval* action,
                                  float period = kDefaultPeriod);  // springs past, settles
    EaseElasticOut* clone() const override;
    ActionEase* reverse() const override;  // EaseElasticIn of the reverse

  protected:
    using EaseElastic::EaseElastic;
    float curve(float t) const override { return ease::elasticOut(t, period_); }
};

class EaseElasticInOut : public EaseElastic {
  public:
    static EaseElasticInOut* create(ActionInterval* action, float period = kDefaultPeriod);
    EaseElasticInOut* clone() const override;
    ActionEase* reverse() const override;

  protected:
    using EaseElastic::EaseElastic;
    float curve(float t) const override { return ease::elasticInOut(t, period_); }
};

class EaseBounce : public ActionEase {
  public:
    static EaseBounce* create(ActionInterval* action);
    EaseBounce* clone() const override;
    ActionEase* reverse() const override;

  protected:
    using ActionEase::ActionEase;
};

class EaseBounceIn : public EaseBounce {
  public:
    static EaseBounceIn* create(ActionInterval* action);
    EaseBounceIn* clone() const override;
    ActionEase* reverse() const override;  // EaseBounceOut of the reverse

  protected:
    using EaseBounce::EaseBounce;
    float curve(float t) const override { return ease::bounceIn(t); }
};

class EaseBounceOut : public EaseBounce {
  public:
    static EaseBounceOut* create(ActionInterval* action);  // lands and bounces
    EaseBounceOut* clone() const override;
    ActionEase* reverse() const override;  // EaseBounceIn of the reverse

  protected:
    using EaseBounce::EaseBounce;
    float curve(float t) const override { return ease::bounceOut(t); }
};

class EaseBounceInOut : public EaseBounce {
  public:
    static EaseBounceInOut* create(ActionInterval* action);
    EaseBounceInOut* clone() const override;
    ActionEase* reverse() const override;

  protected:
    using EaseBounce::EaseBounce;
    float curve(float t) const override { return ease::bounceInOut(t); }
};

}  // namespace stage
