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

float checkedDuration(float d, const char* kind) {
    if (std::isnan(d) || d < 0) {
        logWarning("ACTIONS: %s with a bad duration %f; using 0", kind, static_cast<double>(d));
        return 0;
    }
    return d;
}

float lerp(float a, float b, float t) { return t == 1 ? b : a + (b - a) * t; }

uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f)); }

// The steps of a sequence or spawn: no nulls, nothing that never ends.
bool validSteps(const std::vector<FiniteTimeAction*>& actions, const char* kind) {
    if (actions.empty()) {
        logError("ACTIONS: %s without actions", kind);
        return false;
    }
    for (size_t i = 0; i < actions.size(); ++i) {
        if (!actions[i]) {
            logError("ACTIONS: %s with a null action at %zu", kind, i);
            return false;
        }
        if (actions[i]->runsForever()) {
            logError("ACTIONS: %s cannot hold a RepeatForever (it never ends)", kind);
            return false;
        }
    }
    return true;
}

std::vector<FiniteTimeAction*> collect(FiniteTimeAction* first, va_list args) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a = first; a; a = va_arg(args, FiniteTimeAction*)) out.push_back(a);
    return out;
}

std::vector<FiniteTimeAction*> cloneAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(actions.size());
    for (FiniteTimeAction* a : actions) out.push_back(a->clone());
    return out;
}

}  // namespace

// --- ActionInterval ---

ActionInterval::ActionInterval(float duration) { duration_ = duration; }

ActionInterval* ActionInterval::create(float duration) {
    return autoreleased(new ActionInterval(checkedDuration(duration, "ActionInterval")));
}

ActionInterval* ActionInterval::clone() const { return autoreleased(new ActionInterval(duration_)); }

ActionInterval* ActionInterval::reverse() const {
    // Plain time reverses to itself; a kind that changes the node has to say how it reverses.
    if (typeid(*this) == typeid(ActionInterval)) return clone();
    logWarning("ACTIONS: this action has no reverse");
    return nullptr;
}

bool ActionInterval::isDone() const { return elapsed_ >= duration_ - kEpsilon; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    update(progress());
}

float ActionInterval::progress() const {
    if (duration_ <= 0 || elapsed_ >= duration_ - kEpsilon) return 1;
    return static_cast<float>(std::max(0.0, elapsed_ / duration_));
}

// --- DelayTime ---

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(checkedDuration(duration, "DelayTime")));
}
DelayTime* DelayTime::clone() const { return autoreleased(new DelayTime(duration_)); }
DelayTime* DelayTime::reverse() const { return clone(); }

// --- MoveTo, MoveBy ---

MoveTo* MoveTo::create(float duration, Vec2 position) {
    return autoreleased(new MoveTo(checkedDuration(duration, "MoveTo"), position));
}
MoveTo* MoveTo::clone() const { return autoreleased(new MoveTo(duration_, end_)); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) { target_->setPosition(Vec2{lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)}); }

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return autoreleased(new MoveBy(checkedDuration(duration, "MoveBy"), delta));
}
MoveBy* MoveBy::clone() const { return autoreleased(new MoveBy(duration_, delta_)); }
MoveBy* MoveBy::reverse() const { return autoreleased(new MoveBy(duration_, -delta_)); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    // Moves made by others since the last update (another move-by, a jump) shift the path, so relative
    // moves running together add up. Alone, start_ never changes and the end is exact.
    start_ += target_->getPosition() - previous_;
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
JumpBy* JumpBy::clone() const { return autoreleased(new JumpBy(duration_, delta_, height_, jumps_)); }
JumpBy* JumpBy::reverse() const { return autoreleased(new JumpBy(duration_, -delta_, height_, jumps_)); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (relative_) start_ += target_->getPosition() - previous_;   // as MoveBy: relative moves add up
    if (t == 1) {
        previous_ = start_ + delta_;
    } else {
        // Each hop is a parabola over its share of the time, peaking at `height`.
        float frac = std::fmod(t * static_cast<float>(jumps_), 1.f);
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
JumpTo* JumpTo::clone() const { return autoreleased(new JumpTo(duration_, end_, height_, jumps_)); }
JumpTo* JumpTo::reverse() const {
    logWarning("ACTIONS: JumpTo has no reverse");
    return nullptr;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - start_;
    relative_ = false;   // lands on end_ whatever else moves the node
}

// --- ScaleTo, ScaleBy ---

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(checkedDuration(duration, "ScaleTo"), scaleX, scaleY));
}
ScaleTo* ScaleTo::clone() const { return autoreleased(new ScaleTo(duration_, endX_, endY_)); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }
ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return autoreleased(new ScaleBy(checkedDuration(duration, "ScaleBy"), factorX, factorY));
}
ScaleBy* ScaleBy::clone() const { return autoreleased(new ScaleBy(duration_, factorX_, factorY_)); }
ScaleBy* ScaleBy::reverse() const {
    if (factorX_ == 0 || factorY_ == 0) {
        logWarning("ACTIONS: ScaleBy by 0 has no reverse");
        return nullptr;
    }
    return autoreleased(new ScaleBy(duration_, 1 / factorX_, 1 / factorY_));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

// --- RotateTo, RotateBy ---

RotateTo* RotateTo::create(float duration, float angle) {
    return autoreleased(new RotateTo(checkedDuration(duration, "RotateTo"), angle));
}
RotateTo* RotateTo::clone() const { return autoreleased(new RotateTo(duration_, end_)); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    float diff = std::fmod(end_ - target->getRotation(), 360.f);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    // Starts from the node's angle shifted by whole turns, so the turn is short and ends on end_ itself.
    start_ = end_ - diff;
}

void RotateTo::update(float t) { target_->setRotation(lerp(start_, end_, t)); }

RotateBy* RotateBy::create(float duration, float angle) {
    return autoreleased(new RotateBy(checkedDuration(duration, "RotateBy"), angle));
}
RotateBy* RotateBy::clone() const { return autoreleased(new RotateBy(duration_, delta_)); }
RotateBy* RotateBy::reverse() const { return autoreleased(new RotateBy(duration_, -delta_)); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) { target_->setRotation(t == 1 ? start_ + delta_ : start_ + delta_ * t); }

// --- Fades ---

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(checkedDuration(duration, "FadeTo"), opacity));
}
FadeTo* FadeTo::clone() const { return autoreleased(new FadeTo(duration_, end_)); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) { target_->setOpacity(t == 1 ? end_ : toByte(start_ + (end_ - start_) * t)); }

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(checkedDuration(duration, "FadeIn"))); }
FadeIn* FadeIn::clone() const { return autoreleased(new FadeIn(duration_)); }
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(checkedDuration(duration, "FadeOut"))); }
FadeOut* FadeOut::clone() const { return autoreleased(new FadeOut(duration_)); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

// --- Tints ---

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return autoreleased(new TintTo(checkedDuration(duration, "TintTo"), Color3B{r, g, b}));
}
TintTo* TintTo::clone() const { return autoreleased(new TintTo(duration_, end_)); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (t == 1) {
        target_->setColor(end_);
        return;
    }
    auto ch = [t](uint8_t a, uint8_t b) { return toByte(a + (static_cast<float>(b) - a) * t); };
    target_->setColor(Color3B{ch(start_.r, end_.r), ch(start_.g, end_.g), ch(start_.b, end_.b)});
}

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return autoreleased(new TintBy(checkedDuration(duration, "TintBy"), dr, dg, db));
}
TintBy* TintBy::clone() const { return autoreleased(new TintBy(duration_, dr_, dg_, db_)); }
TintBy* TintBy::reverse() const {
    return autoreleased(new TintBy(duration_, static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_),
                                   static_cast<int16_t>(-db_)));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintBy::update(float t) {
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
Blink* Blink::clone() const { return autoreleased(new Blink(duration_, blinks_)); }
Blink* Blink::reverse() const { return clone(); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (blinks_ == 0 || t >= 1 || t < 0) {
        target_->setVisible(originalVisible_);
        return;
    }
    float slice = 1.f / static_cast<float>(blinks_);
    target_->setVisible(std::fmod(t, slice) > slice / 2);
}

void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

// --- Sequence ---

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(0), actions_(actions) {
    begin_.reserve(actions_.size());
    for (size_t i = 0; i < actions_.size(); ++i) {
        actions_[i]->retain();
        begin_.push_back(total_);
        total_ += actions_[i]->getDuration();
        if (timed(i)) last_ = static_cast<long>(i);
    }
    duration_ = static_cast<float>(total_);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

Sequence* Sequence::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    Sequence* s = createWithVariableList(first, args);
    va_end(args);
    return s;
}

Sequence* Sequence::createWithVariableList(FiniteTimeAction* first, va_list args) {
    if (!first) {
        logError("ACTIONS: Sequence without a first action");
        return nullptr;
    }
    return create(collect(first, args));
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create(std::vector<FiniteTimeAction*>{first, second});
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    if (!validSteps(actions, "Sequence")) return nullptr;
    return autoreleased(new Sequence(actions));
}

Sequence* Sequence::clone() const { return autoreleased(new Sequence(cloneAll(actions_))); }

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (size_t i = actions_.size(); i-- > 0;) {
        FiniteTimeAction* r = actions_[i]->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return autoreleased(new Sequence(reversed));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    active_ = -1;
    busy_ = -1;
    started_ = 0;
    live_ = false;
    stopped_ = false;
}

void Sequence::enter(size_t i) {
    if (i < started_) return;
    started_ = i + 1;
    actions_[i]->startWithTarget(target_);
}

// Forward to the timed step k: finishes the step under way and every step in between; an instant step
// runs only the first time it is passed.
void Sequence::advanceTo(long k) {
    if (live_) {
        actions_[active_]->update(1);
        if (stopped_) return;
        live_ = false;
        actions_[active_]->stop();
    }
    for (long i = active_ + 1; i < k; ++i) {
        size_t s = static_cast<size_t>(i);
        if (!timed(s) && s < started_) continue;
        passThrough(s);
        if (stopped_) return;
    }
    active_ = k;
    enter(static_cast<size_t>(k));
    live_ = true;
}

// Runs step i from start to end at once (a step passed within one frame, or an instant one).
void Sequence::passThrough(size_t i) {
    enter(i);
    busy_ = static_cast<long>(i);
    actions_[i]->update(1);
    if (stopped_) return;   // stop() has stopped it
    busy_ = -1;
    actions_[i]->stop();
}

// Back to the timed step k (eased time may run backwards): later timed steps return to their start.
void Sequence::rewindTo(long k) {
    if (live_) {
        actions_[active_]->update(0);
        if (stopped_) return;
        live_ = false;
        actions_[active_]->stop();
    }
    for (long i = active_ - 1; i > k; --i) {
        if (!timed(static_cast<size_t>(i))) continue;
        actions_[i]->update(0);
        if (stopped_) return;
    }
    active_ = k;
    live_ = true;
}

void Sequence::fireTrailing(long after) {
    for (size_t i = static_cast<size_t>(after + 1); i < actions_.size(); ++i) {
        if (i < started_) continue;
        passThrough(i);
        if (stopped_) return;
    }
}

void Sequence::update(float t) {
    const double time = static_cast<double>(t) * total_;
    if (last_ < 0) {   // nothing but instant steps
        if (t >= 1 || total_ == 0) fireTrailing(-1);
        return;
    }
    long k;
    if (time >= total_) {
        k = last_;
    } else if (active_ >= 0 && time >= begin_[active_] && time < begin_[active_] + actions_[active_]->getDuration()) {
        k = active_;
    } else {
        k = 0;
        while (!(timed(static_cast<size_t>(k)) && begin_[k] + actions_[k]->getDuration() > time)) ++k;
    }
    if (k > active_) {
        advanceTo(k);
    } else if (k < active_) {
        rewindTo(k);
    }
    if (stopped_) return;
    const double b = begin_[k];
    const double d = actions_[k]->getDuration();
    const double e = b + d;
    // Past the step's end the time extrapolates from exactly 1, so the end value is hit exactly.
    const double local = time >= e ? 1 + (time - e) / d : (time - b) / d;
    actions_[k]->update(static_cast<float>(local));
    if (stopped_) return;
    if (time >= total_) fireTrailing(k);
}

void Sequence::stop() {
    stopped_ = true;
    if (busy_ >= 0) {
        actions_[busy_]->stop();
        busy_ = -1;
    }
    if (live_) {
        live_ = false;
        actions_[active_]->stop();
    }
    ActionInterval::stop();
}

// --- Spawn ---

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(0), actions_(actions) {
    for (FiniteTimeAction* a : actions_) {
        a->retain();
        duration_ = std::max(duration_, a->getDuration());
    }
    fired_.assign(actions_.size(), 0);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

Spawn* Spawn::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    Spawn* s = createWithVariableList(first, args);
    va_end(args);
    return s;
}

Spawn* Spawn::createWithVariableList(FiniteTimeAction* first, va_list args) {
    if (!first) {
        logError("ACTIONS: Spawn without a first action");
        return nullptr;
    }
    return create(collect(first, args));
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create(std::vector<FiniteTimeAction*>{first, second});
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    if (!validSteps(actions, "Spawn")) return nullptr;
    return autoreleased(new Spawn(actions));
}

Spawn* Spawn::clone() const { return autoreleased(new Spawn(cloneAll(actions_))); }

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return autoreleased(new Spawn(reversed));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    stopped_ = false;
    std::fill(fired_.begin(), fired_.end(), 0);
    for (FiniteTimeAction* a : actions_)
        if (a->getDuration() > 0) a->startWithTarget(target);
}

void Spawn::update(float t) {
    const double time = static_cast<double>(t) * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        FiniteTimeAction* a = actions_[i];
        const float d = a->getDuration();
        if (d <= 0) {
            if (fired_[i]) continue;
            fired_[i] = 1;
            a->startWithTarget(target_);
            a->update(1);
            if (stopped_) return;
            a->stop();
        } else if (d >= duration_) {
            a->update(t);   // the longest ones take the (eased) time as it is
        } else {
            a->update(time >= d ? 1.f : static_cast<float>(time / d));   // shorter ones hold their end
        }
        if (stopped_) return;
    }
}

void Spawn::stop() {
    stopped_ = true;
    for (FiniteTimeAction* a : actions_)
        if (a->getDuration() > 0) a->stop();
    ActionInterval::stop();
}

// --- Repeat ---

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->getDuration() * static_cast<float>(times)), inner_(action), times_(times) {
    inner_->retain();
}

Repeat::~Repeat() { inner_->release(); }

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        logError("ACTIONS: Repeat without an action");
        return nullptr;
    }
    if (action->runsForever()) {
        logError("ACTIONS: Repeat cannot hold a RepeatForever (it never ends)");
        return nullptr;
    }
    return autoreleased(new Repeat(action, times));
}

Repeat* Repeat::clone() const { return autoreleased(new Repeat(inner_->clone(), times_)); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? autoreleased(new Repeat(r, times_)) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    round_ = 0;
    stopped_ = false;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::update(float t) {
    if (times_ == 0) return;
    const double rounds = static_cast<double>(t) * times_;
    unsigned want = t >= 1 ? times_ - 1 : static_cast<unsigned>(std::clamp(std::floor(rounds), 0.0, times_ - 1.0));
    while (round_ < want) {
        inner_->update(1);
        if (stopped_) return;
        inner_->stop();
        ++round_;
        // Each round starts from the node's state at that moment (a move-by keeps going).
        inner_->startWithTarget(target_);
    }
    inner_->update(t >= 1 && rounds <= times_ ? 1.f : static_cast<float>(rounds - round_));
}

void Repeat::stop() {
    stopped_ = true;
    if (times_ > 0) inner_->stop();
    ActionInterval::stop();
}

// --- RepeatForever ---

RepeatForever::RepeatForever(ActionInterval* action) : ActionInterval(action->getDuration()), inner_(action) {
    inner_->retain();
}

RepeatForever::~RepeatForever() { inner_->release(); }

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        logError("ACTIONS: RepeatForever without an action");
        return nullptr;
    }
    return autoreleased(new RepeatForever(action));
}

RepeatForever* RepeatForever::clone() const { return autoreleased(new RepeatForever(inner_->clone())); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? autoreleased(new RepeatForever(r)) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    stopped_ = false;
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    elapsed_ += dt;
    inner_->step(dt);
    // A long frame may finish several rounds; each one runs (and its callbacks fire) in turn. The cap only
    // guards against absurd frame times.
    for (int rounds = 0; !stopped_ && inner_->isDone() && rounds < 10000; ++rounds) {
        const double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        if (stopped_) return;
        inner_->startWithTarget(target_);
        // A round without duration runs once a frame.
        if (inner_->getDuration() <= 0) return;
        inner_->step(static_cast<float>(over));
    }
}

void RepeatForever::stop() {
    stopped_ = true;
    inner_->stop();
    ActionInterval::stop();
}

// --- ReverseTime ---

ReverseTime::ReverseTime(FiniteTimeAction* action) : ActionInterval(action->getDuration()), inner_(action) {
    inner_->retain();
}

ReverseTime::~ReverseTime() { inner_->release(); }

ReverseTime* ReverseTime::create(FiniteTimeAction* action) {
    if (!action) {
        logError("ACTIONS: ReverseTime without an action");
        return nullptr;
    }
    return autoreleased(new ReverseTime(action));
}

ReverseTime* ReverseTime::clone() const { return autoreleased(new ReverseTime(inner_->clone())); }

ActionInterval* ReverseTime::reverse() const {
    if (auto* interval = dynamic_cast<ActionInterval*>(inner_)) return interval->clone();
    return Sequence::create(std::vector<FiniteTimeAction*>{inner_->clone()});
}

void ReverseTime::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ReverseTime::update(float t) { inner_->update(1 - t); }

void ReverseTime::stop() {
    inner_->stop();
    ActionInterval::stop();
}

}  // namespace stage
