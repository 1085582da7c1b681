/*
 * Changes a node's position, scale, rotation, opacity, colour or visibility bit by bit over a set
 * time. step() adds the frame time to elapsed_, progress() turns that into t from 0 to 1, and the
 * kind's update(t) writes the node. startWithTarget() must run first: it resets the clock, and
 * kinds that need a starting value read it from the node there, not in create(). Most results are
 * computed from that start and t, not from the last frame, so rounding does not pile up. An ease
 * may pass a t outside 0..1.
 */
#include "stage/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "stage/base/Log.h"
#include "stage/nodes/Node.h"

namespace stage {

namespace {

// Frame times are floats summed into a double; 30 frames of 1/60 must reach 0.5 s whichever way the
// sum rounds.
constexpr double kEpsilon = 1e-5;

// NaN needs its own test because NaN < 0 is false. A duration of 0 is valid: the action then
// finishes in its first step.
float checkedDuration(float d, const char* kind) {
    if (std::isnan(d) || d < 0) {
        logWarning("ACTIONS: %s with a bad duration %f; using 0", kind, static_cast<double>(d));
        return 0;
    }
    return d;
}

float lerp(float a, float b, float t) {
    return t == 1 ? b : a + (b - a) * t;
}

// Clamps first, because converting a float outside 0..255 to uint8_t is undefined. Fractions are
// cut off, not rounded: 127.9 becomes 127.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f));
}

}  // namespace

// --- ActionInterval ---

ActionInterval::ActionInterval(float duration) {
    // Stores the value unchecked; the create() functions pass it through checkedDuration() first,
    // and clones reuse a duration that was checked then.
    duration_ = duration;
}

ActionInterval* ActionInterval::create(float duration) {
    return autoreleased(new ActionInterval(checkedDuration(duration, "ActionInterval")));
}

// Copies the duration but not elapsed_, so a clone taken in mid-run starts from the beginning.
ActionInterval* ActionInterval::clone() const {
    return autoreleased(new ActionInterval(duration_));
}

ActionInterval* ActionInterval::reverse() const {
    // Plain time reverses to itself; a kind that changes the node has to say how it reverses.
    if (typeid(*this) == typeid(ActionInterval)) return clone();
    // Reached by a subclass that does not override reverse(); callers have to be ready for null.
    logWarning("ACTIONS: this action has no reverse");
    return nullptr;
}

bool ActionInterval::isDone() const {
    return elapsed_ >= duration_ - kEpsilon;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Lets the same action run again. Overrides call this base version before they read their own
    // starting values.
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    update(progress());
}

float ActionInterval::progress() const {
    // Uses the same tolerance as isDone(), so the step that finishes the action also passes
    // exactly 1, which the t == 1 tests in the update() functions rely on. With a duration of 0.5,
    // an elapsed time of 0.499995 already counts as 1. The first test also keeps a duration of 0
    // out of the division below.
    if (duration_ <= 0 || elapsed_ >= duration_ - kEpsilon) return 1;
    return static_cast<float>(std::max(0.0, elapsed_ / duration_));
}

// --- DelayTime ---

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(checkedDuration(duration, "DelayTime")));
}
DelayTime* DelayTime::clone() const {
    return autoreleased(new DelayTime(duration_));
}
DelayTime* DelayTime::reverse() const {
    return clone();
}

// --- MoveTo, MoveBy ---

MoveTo* MoveTo::create(float duration, Vec2 position) {
    return autoreleased(new MoveTo(checkedDuration(duration, "MoveTo"), position));
}
MoveTo* MoveTo::clone() const {
    return autoreleased(new MoveTo(duration_, end_));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start of the run, so a move that follows another one begins where that one left
    // the node.
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    target_->setPosition(Vec2{lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)});
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return autoreleased(new MoveBy(checkedDuration(duration, "MoveBy"), delta));
}
MoveBy* MoveBy::clone() const {
    return autoreleased(new MoveBy(duration_, delta_));
}
MoveBy* MoveBy::reverse() const {
    return autoreleased(new MoveBy(duration_, -delta_));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // previous_ has to equal the node's position here, or the first update() would take the
    // difference for a move made by someone else.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    // Moves made by others since the last update (another move-by, a jump) shift the path, so relative
    // moves running together add up. Alone, start_ never changes and the end is exact.
    start_ += target_->getPosition() - previous_;
    // With delta_ (100, 0) from (0, 0), t = 0.5 puts the node at 50. If something else then pushes
    // it to 60, start_ becomes 10 and the move ends at 110.
    previous_ = t == 1 ? start_ + delta_ : start_ + delta_ * t;
    target_->setPosition(previous_);
}

// --- JumpBy, JumpTo ---

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    if (jumps < 0) {
        logWarning("ACTIONS: JumpBy with %d jumps; using 0", jumps);
        jumps = 0;
    }
    return autoreleased(new JumpBy(checkedDuration(duration, "JumpBy"), delta, height, jumps));
}
JumpBy* JumpBy::clone() const {
    return autoreleased(new JumpBy(duration_, delta_, height_, jumps_));
}
JumpBy* JumpBy::reverse() const {
    // Only the distance is negated; the hops still go up by height_.
    return autoreleased(new JumpBy(duration_, -delta_, height_, jumps_));
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (relative_) start_ += target_->getPosition() - previous_;  // as MoveBy: relative moves add up
    // Lands on the end directly, with no hop height left over from rounding in the parabola.
    if (t == 1) {
        previous_ = start_ + delta_;
    } else {
        // Each hop is a parabola over its share of the time, peaking at `height`.
        float frac = std::fmod(t * static_cast<float>(jumps_), 1.f);
        // The factor 4 makes the peak equal height_, as frac * (1 - frac) is at most 0.25. With 2
        // jumps and a height of 40, t = 0.25 gives frac 0.5 and 40 * 4 * 0.25 = 40. With 0 jumps
        // frac stays 0 and the path is a straight line.
        float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
        previous_ = start_ + Vec2{delta_.x * t, y};
    }
    target_->setPosition(previous_);
}

JumpTo* JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    if (jumps < 0) {
        logWarning("ACTIONS: JumpTo with %d jumps; using 0", jumps);
        jumps = 0;
    }
    return autoreleased(new JumpTo(checkedDuration(duration, "JumpTo"), position, height, jumps));
}
JumpTo* JumpTo::clone() const {
    return autoreleased(new JumpTo(duration_, end_, height_, jumps_));
}
// Overrides the JumpBy version, which would negate a delta_ that is not known until the action
// starts.
JumpTo* JumpTo::reverse() const {
    logWarning("ACTIONS: JumpTo has no reverse");
    return nullptr;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Has to follow the base call, which sets start_. The update() of JumpBy then covers this
    // distance: from (10, 0) to (110, 0), delta_ is (100, 0).
    delta_ = end_ - start_;
    relative_ = false;  // lands on end_ whatever else moves the node
}

// --- ScaleTo, ScaleBy ---

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(checkedDuration(duration, "ScaleTo"), scaleX, scaleY));
}
ScaleTo* ScaleTo::clone() const {
    return autoreleased(new ScaleTo(duration_, endX_, endY_));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}
ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return autoreleased(new ScaleBy(checkedDuration(duration, "ScaleBy"), factorX, factorY));
}
ScaleBy* ScaleBy::clone() const {
    return autoreleased(new ScaleBy(duration_, factorX_, factorY_));
}
ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 loses the old scale, and 1 / 0 has no usable value. Otherwise the reverse
    // takes the inverse: 2 becomes 0.5.
    if (factorX_ == 0 || factorY_ == 0) {
        logWarning("ACTIONS: ScaleBy by 0 has no reverse");
        return nullptr;
    }
    return autoreleased(new ScaleBy(duration_, 1 / factorX_, 1 / factorY_));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Turns the factors into end values once start is known, so ScaleTo's update() can be used as
    // it is. A node at scale 3 with factor 2 ends at 6.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

// --- RotateTo, RotateBy ---

RotateTo* RotateTo::create(float duration, float angle) {
    return autoreleased(new RotateTo(checkedDuration(duration, "RotateTo"), angle));
}
RotateTo* RotateTo::clone() const {
    return autoreleased(new RotateTo(duration_, end_));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // fmod keeps the sign, so diff lies between -360 and 360 and one correction below brings it
    // into -180..180. From 350 to 10: -340 becomes 20, start_ becomes -10, and the node turns 20
    // degrees forward.
    float diff = std::fmod(end_ - target->getRotation(), 360.f);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    // Starts from the node's angle shifted by whole turns, so the turn is short and ends on end_ itself.
    start_ = end_ - diff;
}

void RotateTo::update(float t) {
    target_->setRotation(lerp(start_, end_, t));
}

RotateBy* RotateBy::create(float duration, float angle) {
    return autoreleased(new RotateBy(checkedDuration(duration, "RotateBy"), angle));
}
RotateBy* RotateBy::clone() const {
    return autoreleased(new RotateBy(duration_, delta_));
}
RotateBy* RotateBy::reverse() const {
    return autoreleased(new RotateBy(duration_, -delta_));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

// The angle is not reduced to one turn, so a delta_ of 720 turns twice. It is always computed from
// start_, so rotation set by others during the run is overwritten, unlike in MoveBy.
void RotateBy::update(float t) {
    target_->setRotation(t == 1 ? start_ + delta_ : start_ + delta_ * t);
}

// --- Fades ---

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(checkedDuration(duration, "FadeTo"), opacity));
}
FadeTo* FadeTo::clone() const {
    return autoreleased(new FadeTo(duration_, end_));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    // The subtraction is done in int, so fading down works: from 200 to 50, t = 0.5 gives 125.
    // When an ease overshoots, toByte() holds the value within 0..255.
    target_->setOpacity(t == 1 ? end_ : toByte(start_ + (end_ - start_) * t));
}

FadeIn* FadeIn::create(float duration) {
    return autoreleased(new FadeIn(checkedDuration(duration, "FadeIn")));
}
FadeIn* FadeIn::clone() const {
    // Its own clone() keeps the type, so that a copy still reverses to a FadeOut.
    return autoreleased(new FadeIn(duration_));
}
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(checkedDuration(duration, "FadeOut")));
}
FadeOut* FadeOut::clone() const {
    return autoreleased(new FadeOut(duration_));
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

// --- Tints ---

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return autoreleased(new TintTo(checkedDuration(duration, "TintTo"), Color3B{r, g, b}));
}
TintTo* TintTo::clone() const {
    return autoreleased(new TintTo(duration_, end_));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (t == 1) {
        target_->setColor(end_);
        return;
    }
    // b is made a float before a is taken away, so a falling channel gives a negative step.
    auto ch = [t](uint8_t a, uint8_t b) { return toByte(a + (static_cast<float>(b) - a) * t); };
    target_->setColor(Color3B{ch(start_.r, end_.r), ch(start_.g, end_.g), ch(start_.b, end_.b)});
}

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return autoreleased(new TintBy(checkedDuration(duration, "TintBy"), dr, dg, db));
}
TintBy* TintBy::clone() const {
    return autoreleased(new TintBy(duration_, dr_, dg_, db_));
}
TintBy* TintBy::reverse() const {
    // Negating an int16_t yields an int, hence the casts. The reverse does not undo clamping: 200
    // plus 100 stops at 255, and taking 100 away then gives 155.
    return autoreleased(new TintBy(duration_, static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_),
                                   static_cast<int16_t>(-db_)));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintBy::update(float t) {
    // Needs no t == 1 case, as whole numbers this small are exact in a float. Each channel stops
    // at 0 or 255 by itself.
    auto ch = [t](uint8_t a, int16_t d) { return toByte(a + static_cast<float>(d) * t); };
    target_->setColor(Color3B{ch(start_.r, dr_), ch(start_.g, dg_), ch(start_.b, db_)});
}

// --- Blink ---

Blink* Blink::create(float duration, int blinks) {
    if (blinks < 0) {
        logWarning("ACTIONS: Blink with %d blinks; using 0", blinks);
        blinks = 0;
    }
    return autoreleased(new Blink(checkedDuration(duration, "Blink"), blinks));
}
Blink* Blink::clone() const {
    return autoreleased(new Blink(duration_, blinks_));
}
Blink* Blink::reverse() const {
    return clone();
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Kept so that both a finished and a stopped blink can put it back; a node that was hidden at
    // the start ends hidden.
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (blinks_ == 0 || t >= 1 || t < 0) {
        // Also covers 0 blinks, which would divide by zero below, and the t below 0 that an ease
        // can pass.
        target_->setVisible(originalVisible_);
        return;
    }
    // Each blink takes one slice, hidden in its first half and shown in its second. With 2 blinks
    // a slice is 0.5: t = 0.1 hides the node, 0.3 shows it and 0.6 hides it again.
    float slice = 1.f / static_cast<float>(blinks_);
    target_->setVisible(std::fmod(t, slice) > slice / 2);
}

void Blink::stop() {
    // A stop in mid-blink could leave the node hidden, so its visibility is restored before the
    // base class ends the run. The test covers an action that has no target.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

}  // namespace stage
