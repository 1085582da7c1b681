/*
 * Reshapes the progress of an interval action: an ease runs for the inner action's duration, sends
 * its own progress through a curve and hands the result to the inner action's update(). The
 * functions in the ease namespace are plain maths without state, and the back and elastic ones
 * leave the range 0 to 1 on purpose. The create() functions check the action and the rate or
 * period; clone() and reverse() build a new ease around a copied or reversed inner action and
 * carry the parameter over.
 */
#include "stage/actions/ActionEase.h"

#include <cmath>

#include "stage/base/Log.h"

namespace stage {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBackOvershoot = 1.70158f;

// Must pass before an ease is constructed, because the constructor reads the inner action's
// duration.
bool checkInner(const ActionInterval* inner, const char* kind) {
    if (!inner) {
        logError("ACTIONS: %s without an action", kind);
        return false;
    }
    if (inner->runsForever()) {
        logError("ACTIONS: %s cannot ease a RepeatForever (it has no end to ease towards)", kind);
        return false;
    }
    return true;
}

float checkedRate(float rate, const char* kind) {
    // Written as a negated test so that NaN is caught along with zero and negative rates. Zero
    // would break the curves and reversals that use 1 / rate; a rate of 1 leaves the progress
    // linear.
    if (!(rate > 0)) {
        logWarning("ACTIONS: %s with a bad rate %f; using 1", kind, static_cast<double>(rate));
        return 1;
    }
    return rate;
}

// Powers of a progress that an outer ease may have pushed below 0: mirrored, so no NaN.
float signedPow(float t, float e) {
    // std::pow of a negative base with a fractional exponent is NaN. Mirroring gives -0.5 for t
    // -0.25 and exponent 0.5.
    return t < 0 ? -std::pow(-t, e) : std::pow(t, e);
}

}  // namespace

// --- Curves ---

namespace ease {

// A rate above 1 starts slowly: at rate 2, t 0.5 gives 0.25. A rate below 1 starts fast.
float in(float t, float rate) {
    return signedPow(t, rate);
}

// The inverse of in() at the same rate: at rate 2, t 0.5 gives about 0.707.
float out(float t, float rate) {
    return signedPow(t, 1 / rate);
}

// Two half-size power curves that meet at 0.5. At rate 2, t 0.25 gives 0.125 and t 0.75 gives
// 0.875. If t exceeds 1, 2 - t turns negative and signedPow() carries the curve on: t 1.1 gives
// 1.02.
float inOut(float t, float rate) {
    t *= 2;
    if (t < 1) return 0.5f * signedPow(t, rate);
    return 1.0f - 0.5f * signedPow(2 - t, rate);
}

// Pulls back below 0 before going forward: t 0.5 gives about -0.088, and the value turns positive
// near t 0.63.
float backIn(float t) {
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}

float backOut(float t) {
    t -= 1;
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}

float backInOut(float t) {
    // Each half is scaled down by 2, which would halve the swing as well. The larger constant
    // makes up for it and keeps the swing near 0.1, as in backIn() and backOut().
    const float s = kBackOvershoot * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((s + 1) * t - s)) / 2;
    t -= 2;
    return (t * t * ((s + 1) * t + s)) / 2 + 1;
}

float elasticIn(float t, float period) {
    // The formula only comes close to the ends: at t 0 a remainder of up to 2^-10 would be left,
    // so the node would be slightly off.
    if (t == 0 || t == 1) return t;
    // A quarter of a period shifts the sine so that it stands at its peak when t reaches 1. The
    // power of two is the envelope: the swings grow from about 0.001 to 1, and are 1/32 at t 0.5.
    const float s = period / 4;
    t -= 1;
    return -std::pow(2.f, 10 * t) * std::sin((t - s) * kPi * 2 / period);
}

float elasticOut(float t, float period) {
    if (t == 0 || t == 1) return t;
    // Here the shift puts the sine at -1 for t 0, so the curve starts from 0. The swings around 1
    // then die away as t grows.
    const float s = period / 4;
    return std::pow(2.f, -10 * t) * std::sin((t - s) * kPi * 2 / period) + 1;
}

float elasticInOut(float t, float period) {
    if (t == 0 || t == 1) return t;
    const float s = period / 4;
    // Maps t to -1..1, with the growing swing in the first half and the fading one in the second.
    // At t 0.5 both formulas give 0.5, so the halves join without a jump.
    t = t * 2 - 1;
    if (t < 0) return -0.5f * std::pow(2.f, 10 * t) * std::sin((t - s) * kPi * 2 / period);
    return std::pow(2.f, -10 * t) * std::sin((t - s) * kPi * 2 / period) * 0.5f + 1;
}

// Four parabolas, tested in order of time. 7.5625 is 2.75 squared, so the first reaches 1 exactly
// at t 1 / 2.75. The next three dip to 0.75, 0.9375 and 0.984375, a quarter of the depth each
// time, and touch 1 where they meet and at t 1. Changing one constant alone opens a jump at a
// border.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// bounceOut() turned round in both time and value: t 0.5 gives 1 - 0.765625 = 0.234375.
float bounceIn(float t) {
    return 1 - bounceOut(1 - t);
}

// Both halves give 0.5 at the middle; t 0.25 gives half of bounceIn(0.5), about 0.117.
float bounceInOut(float t) {
    if (t < 0.5f) return bounceIn(t * 2) * 0.5f;
    return bounceOut(t * 2 - 1) * 0.5f + 0.5f;
}

}  // namespace ease

// --- ActionEase ---

ActionEase::ActionEase(ActionInterval* inner) : ActionInterval(inner->getDuration()), inner_(inner) {
    inner_->retain();
}

ActionEase::~ActionEase() {
    inner_->release();
}

// The inner action is started here but never stepped by the ease: its progress comes only from
// update().
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// Only exactly 0 and 1 skip the curve. A t outside that range, from an outer ease, goes through
// it, and the inner action must cope with results below 0 or above 1.
void ActionEase::update(float t) {
    // The ends pass through untouched so the action lands exactly on its end value.
    inner_->update(t == 0 || t == 1 ? t : curve(t));
}

// --- Rate eases ---

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    if (!checkInner(action, "EaseIn")) return nullptr;
    // The rate is checked only in create(). clone() and reverse() call the constructor directly,
    // since a positive rate_ stays positive when copied or inverted.
    return autoreleased(new EaseIn(action, checkedRate(rate, "EaseIn")));
}
EaseIn* EaseIn::clone() const {
    return autoreleased(new EaseIn(inner_->clone(), rate_));
}
// The class stays the same and the rate is inverted. In ease::in() that turns rate 2 into 0.5, so
// t 0.5 gives about 0.707 where it gave 0.25.
EaseIn* EaseIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? autoreleased(new EaseIn(r, 1 / rate_)) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    if (!checkInner(action, "EaseOut")) return nullptr;
    return autoreleased(new EaseOut(action, checkedRate(rate, "EaseOut")));
}
EaseOut* EaseOut::clone() const {
    return autoreleased(new EaseOut(inner_->clone(), rate_));
}
EaseOut* EaseOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? autoreleased(new EaseOut(r, 1 / rate_)) : nullptr;
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    if (!checkInner(action, "EaseInOut")) return nullptr;
    return autoreleased(new EaseInOut(action, checkedRate(rate, "EaseInOut")));
}
EaseInOut* EaseInOut::clone() const {
    return autoreleased(new EaseInOut(inner_->clone(), rate_));
}
// inOut() is symmetric about its middle, so the same rate serves the reversed action.
EaseInOut* EaseInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? autoreleased(new EaseInOut(r, rate_)) : nullptr;
}

// --- Back ---

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    if (!checkInner(action, "EaseBackIn")) return nullptr;
    return autoreleased(new EaseBackIn(action));
}
EaseBackIn* EaseBackIn::clone() const {
    return autoreleased(new EaseBackIn(inner_->clone()));
}
// Changes the class, because backOut() is backIn() mirrored in time and value: the reversed ease
// then retraces the motion. r is tested first, so an inner action without a reverse gives null
// without a further error from create().
ActionEase* EaseBackIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseBackOut::create(r) : nullptr;
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    if (!checkInner(action, "EaseBackOut")) return nullptr;
    return autoreleased(new EaseBackOut(action));
}
EaseBackOut* EaseBackOut::clone() const {
    return autoreleased(new EaseBackOut(inner_->clone()));
}
ActionEase* EaseBackOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseBackIn::create(r) : nullptr;
}

EaseBackInOut* EaseBackInOut::create(ActionInterval* action) {
    if (!checkInner(action, "EaseBackInOut")) return nullptr;
    return autoreleased(new EaseBackInOut(action));
}
EaseBackInOut* EaseBackInOut::clone() const {
    return autoreleased(new EaseBackInOut(inner_->clone()));
}
// The curve is its own mirror, so the reversed action keeps this class.
ActionEase* EaseBackInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseBackInOut::create(r) : nullptr;
}

// --- Elastic ---

float EaseElastic::checkedPeriod(float period) {
    // The elastic curves divide by the period, so zero must not get through; the negated test
    // catches NaN too.
    if (!(period > 0)) {
        logWarning("ACTIONS: elastic ease with a bad period %f; using %g", static_cast<double>(period),
                   static_cast<double>(kDefaultPeriod));
        return kDefaultPeriod;
    }
    return period;
}

EaseElastic* EaseElastic::create(ActionInterval* action, float period) {
    if (!checkInner(action, "EaseElastic")) return nullptr;
    return autoreleased(new EaseElastic(action, checkedPeriod(period)));
}
EaseElastic* EaseElastic::clone() const {
    return autoreleased(new EaseElastic(inner_->clone(), period_));
}
ActionEase* EaseElastic::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseElastic::create(r, period_) : nullptr;
}

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    if (!checkInner(action, "EaseElasticIn")) return nullptr;
    return autoreleased(new EaseElasticIn(action, checkedPeriod(period)));
}
EaseElasticIn* EaseElasticIn::clone() const {
    return autoreleased(new EaseElasticIn(inner_->clone(), period_));
}
// elasticOut() equals 1 - elasticIn(1 - t) for the same period, so period_ must be passed on or
// the swings would no longer match.
ActionEase* EaseElasticIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseElasticOut::create(r, period_) : nullptr;
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    if (!checkInner(action, "EaseElasticOut")) return nullptr;
    return autoreleased(new EaseElasticOut(action, checkedPeriod(period)));
}
EaseElasticOut* EaseElasticOut::clone() const {
    return autoreleased(new EaseElasticOut(inner_->clone(), period_));
}
ActionEase* EaseElasticOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseElasticIn::create(r, period_) : nullptr;
}

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period) {
    if (!checkInner(action, "EaseElasticInOut")) return nullptr;
    return autoreleased(new EaseElasticInOut(action, checkedPeriod(period)));
}
EaseElasticInOut* EaseElasticInOut::clone() const {
    return autoreleased(new EaseElasticInOut(inner_->clone(), period_));
}
ActionEase* EaseElasticInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseElasticInOut::create(r, period_) : nullptr;
}

// --- Bounce ---

EaseBounce* EaseBounce::create(ActionInterval* action) {
    if (!checkInner(action, "EaseBounce")) return nullptr;
    return autoreleased(new EaseBounce(action));
}
EaseBounce* EaseBounce::clone() const {
    return autoreleased(new EaseBounce(inner_->clone()));
}
// Keeps its own class, unlike the in and out bounces, which swap with each other.
ActionEase* EaseBounce::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseBounce::create(r) : nullptr;
}

EaseBounceIn* EaseBounceIn::create(ActionInterval* action) {
    if (!checkInner(action, "EaseBounceIn")) return nullptr;
    return autoreleased(new EaseBounceIn(action));
}
EaseBounceIn* EaseBounceIn::clone() const {
    return autoreleased(new EaseBounceIn(inner_->clone()));
}
// bounceIn() is defined as the mirror of bounceOut(), so swapping the classes plays the same
// bounces in the opposite order.
ActionEase* EaseBounceIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseBounceOut::create(r) : nullptr;
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
    if (!checkInner(action, "EaseBounceOut")) return nullptr;
    return autoreleased(new EaseBounceOut(action));
}
EaseBounceOut* EaseBounceOut::clone() const {
    return autoreleased(new EaseBounceOut(inner_->clone()));
}
ActionEase* EaseBounceOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseBounceIn::create(r) : nullptr;
}

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* action) {
    if (!checkInner(action, "EaseBounceInOut")) return nullptr;
    return autoreleased(new EaseBounceInOut(action));
}
EaseBounceInOut* EaseBounceInOut::clone() const {
    return autoreleased(new EaseBounceInOut(inner_->clone()));
}
// No swap is needed: the first half of bounceInOut() mirrors the second.
ActionEase* EaseBounceInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseBounceInOut::create(r) : nullptr;
}

}  // namespace stage
