/*
 * Turns one progress value into progress for the child actions: Sequence picks a step by time,
 * Spawn scales for each child, Repeat cuts the progress into rounds and ReverseTime mirrors it,
 * while RepeatForever works on step() and seconds instead. Children are retained on construction
 * and released on destruction. A child's update() may run a callback that stops the whole
 * composite, so Sequence, Spawn, Repeat and RepeatForever keep stopped_: stop() sets it, and the
 * code under way tests it after calling a child and returns without starting or stopping anything
 * more.
 */
#include "stage/actions/ActionComposite.h"

#include <algorithm>
#include <cmath>

#include "stage/base/Log.h"
#include "stage/nodes/Node.h"

namespace stage {

namespace {

// The steps of a sequence or spawn: no nulls, nothing that never ends.
bool validSteps(const std::vector<FiniteTimeAction*>& actions, const char* kind) {
    if (actions.empty()) {
        logError("ACTIONS: %s without actions", kind);
        return false;
    }
    // The index in the message counts from 0. This loop runs before a constructor sees the list,
    // because the constructors dereference every entry.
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

// The list must end with a null pointer. The first null ends it, so a null in the middle cuts the
// list short there and validSteps() never sees it.
std::vector<FiniteTimeAction*> collect(FiniteTimeAction* first, va_list args) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a = first; a; a = va_arg(args, FiniteTimeAction*)) out.push_back(a);
    return out;
}

// The clones are autoreleased; they stay alive because the constructor that receives the list
// retains them.
std::vector<FiniteTimeAction*> cloneAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(actions.size());
    for (FiniteTimeAction* a : actions) out.push_back(a->clone());
    return out;
}

}  // namespace

// --- Sequence ---

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(0), actions_(actions) {
    // Durations 1, 0 and 2 give begin_ 0, 1 and 1, total_ 3 and last_ 2. The sums are kept in
    // double so that many short steps do not add up float rounding.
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

Sequence* Sequence::clone() const {
    return autoreleased(new Sequence(cloneAll(actions_)));
}

// Gives up at the first step that has no reverse. The reverses already made are autoreleased, so
// nothing needs freeing on that path.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (size_t i = actions_.size(); i-- > 0;) {
        FiniteTimeAction* r = actions_[i]->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return autoreleased(new Sequence(reversed));
}

// Resets the state of the run only; begin_, total_ and last_ hold for the object's life. No step
// is started here: each one starts when it is reached, so it reads the node as the earlier steps
// left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    active_ = -1;
    busy_ = -1;
    started_ = 0;
    live_ = false;
    stopped_ = false;
}

// Steps are first reached in rising order, so started_ works as a high-water mark. A step below it
// keeps the start state it read the first time, which is what lets it play backwards after a
// rewind.
void Sequence::enter(size_t i) {
    if (i < started_) return;
    started_ = i + 1;
    actions_[i]->startWithTarget(target_);
}

// Forward to the timed step k: finishes the step under way and every step in between; an instant step
// runs only the first time it is passed.
void Sequence::advanceTo(long k) {
    // If a callback stops the sequence during update(1), stop() finds live_ still true and stops
    // the step itself, so this returns at once. Otherwise live_ is cleared before stop(), so that
    // a nested stop() cannot stop the step twice.
    if (live_) {
        actions_[active_]->update(1);
        if (stopped_) return;
        live_ = false;
        actions_[active_]->stop();
    }
    // After a rewind this range may hold steps that have already run. Instant ones are skipped,
    // while timed ones are brought to their end again without a new start.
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
    // busy_ marks the step while its update() runs, so that a stop() coming from inside its
    // callback can find and stop it. It is cleared before the normal stop() to keep that to one
    // call.
    enter(i);
    busy_ = static_cast<long>(i);
    actions_[i]->update(1);
    if (stopped_) return;  // stop() has stopped it
    busy_ = -1;
    actions_[i]->stop();
}

// Back to the timed step k (eased time may run backwards): later timed steps return to their start.
void Sequence::rewindTo(long k) {
    // Unwinds from the latest step to the earliest, so that when several steps change the same
    // property the earliest start value is written last. Step k needs no enter(): it was started
    // before active_ moved past it.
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

// Runs the instant steps behind the last timed one, or all steps when after is -1. The test
// against started_ keeps repeated updates at or past the end from running them again.
void Sequence::fireTrailing(long after) {
    for (size_t i = static_cast<size_t>(after + 1); i < actions_.size(); ++i) {
        if (i < started_) continue;
        passThrough(i);
        if (stopped_) return;
    }
}

void Sequence::update(float t) {
    // stopped_ tells whether this very update was stopped from inside a step; a parent may drive a
    // sequence again after it ended (eased time swinging back).
    stopped_ = false;
    // NaN fails every comparison below, so the search would run on to the last timed step and
    // finish all those before it.
    if (std::isnan(t)) return;
    const double time = static_cast<double>(t) * total_;
    // When the durations sum to 0 the first update runs everything, whatever t is.
    if (last_ < 0) {  // nothing but instant steps
        if (t >= 1 || total_ == 0) fireTrailing(-1);
        return;
    }
    // The step under way is tried first; otherwise the search takes the first timed step that ends
    // after the time. With durations 1, 0 and 2, time 0.5 gives step 0, and time 1 gives step 2,
    // since an end counts as belonging to the next step. A negative time gives the first timed
    // step.
    long k;
    if (time >= total_) {
        k = last_;
    } else if (active_ >= 0 && time >= begin_[active_] &&
               time < begin_[active_] + actions_[active_]->getDuration()) {
        k = active_;
    } else {
        k = 0;
        while (k < last_ && !(timed(static_cast<size_t>(k)) && begin_[k] + actions_[k]->getDuration() > time))
            ++k;
    }
    if (k > active_) {
        advanceTo(k);
    } else if (k < active_) {
        rewindTo(k);
    }
    if (stopped_) return;
    // When k was already active, live_ may be false because stop() ran earlier. Setting it again
    // lets the next stop() reach the step.
    live_ = true;
    // Step k is timed, so d is above 0. For a step from 1 to 3 s, time 2.5 gives 0.75, and an
    // overshoot to 3.2 gives 1.1.
    const double b = begin_[k];
    const double d = actions_[k]->getDuration();
    const double e = b + d;
    // Past the step's end the time extrapolates from exactly 1, so the end value is hit exactly.
    const double local = time >= e ? 1 + (time - e) / d : (time - b) / d;
    actions_[k]->update(static_cast<float>(local));
    if (stopped_) return;
    // Comes after the last step's update, so a callback at the end sees the node at its final
    // value.
    if (time >= total_) fireTrailing(k);
}

void Sequence::stop() {
    // Set before any child is stopped, so that an update() further up the call stack returns as
    // soon as control is back. While trailing steps run, both busy_ and the last timed step are
    // open, and both must be stopped.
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

Spawn* Spawn::clone() const {
    return autoreleased(new Spawn(cloneAll(actions_)));
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return autoreleased(new Spawn(reversed));
}

// Timed actions all start together on the same node state. Instant ones are started in update(),
// just before they run.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    stopped_ = false;
    std::fill(fired_.begin(), fired_.end(), 0);
    for (FiniteTimeAction* a : actions_)
        if (a->getDuration() > 0) a->startWithTarget(target);
}

void Spawn::update(float t) {
    stopped_ = false;
    if (std::isnan(t)) return;
    const double time = static_cast<double>(t) * duration_;
    // With durations 2 and 1, t 0.25 is 0.5 s: the long action gets 0.25 and the short one 0.5. At
    // t 0.75 the short one gets 1 and stays there, also when an ease pushes t above 1.
    for (size_t i = 0; i < actions_.size(); ++i) {
        FiniteTimeAction* a = actions_[i];
        const float d = a->getDuration();
        if (d <= 0) {
            if (fired_[i]) continue;
            // Marked before the action runs, so an update() made from its callback does not run it
            // a second time.
            fired_[i] = 1;
            a->startWithTarget(target_);
            a->update(1);
            if (stopped_) return;
            a->stop();
        } else if (d >= duration_) {
            a->update(t);  // the longest ones take the (eased) time as it is
        } else {
            a->update(time >= d ? 1.f : static_cast<float>(time / d));  // shorter ones hold their end
        }
        if (stopped_) return;
    }
}

// A short action that has reached its end is still open, because update() does not stop timed
// actions; all of them are stopped here.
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

Repeat::~Repeat() {
    inner_->release();
}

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

Repeat* Repeat::clone() const {
    return autoreleased(new Repeat(inner_->clone(), times_));
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? autoreleased(new Repeat(r, times_)) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    round_ = 0;
    stopped_ = false;
    // With times_ 0 the inner action is never started, so update() and stop() leave it alone too.
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::update(float t) {
    stopped_ = false;
    if (std::isnan(t)) return;
    if (times_ == 0) return;
    // For 3 rounds, t 0.5 gives rounds 1.5: one round is finished and the second gets 0.5. At t 1
    // want is 2, not 3, so the last round stays open until stop().
    const double rounds = static_cast<double>(t) * times_;
    unsigned want =
        t >= 1 ? times_ - 1 : static_cast<unsigned>(std::clamp(std::floor(rounds), 0.0, times_ - 1.0));
    // Goes forward only. If eased time swings back over a round's edge, round_ stays and the inner
    // action gets a progress below 0, for example 0.9 - 1 = -0.1.
    while (round_ < want) {
        inner_->update(1);
        if (stopped_) return;
        inner_->stop();
        ++round_;
        // Each round starts from the node's state at that moment (a move-by keeps going).
        inner_->startWithTarget(target_);
    }
    // At exactly t 1 the inner action gets exactly 1. Past it the progress runs on: 3 rounds at t
    // 1.1 give 3.3 - 2 = 1.3.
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

RepeatForever::~RepeatForever() {
    inner_->release();
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        logError("ACTIONS: RepeatForever without an action");
        return nullptr;
    }
    return autoreleased(new RepeatForever(action));
}

RepeatForever* RepeatForever::clone() const {
    return autoreleased(new RepeatForever(inner_->clone()));
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? autoreleased(new RepeatForever(r)) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    stopped_ = false;
    inner_->startWithTarget(target);
}

// The inner action keeps its own clock through step(), and isDone() on it tells when a round is
// over.
void RepeatForever::step(float dt) {
    stopped_ = false;
    elapsed_ += dt;
    inner_->step(dt);
    // A long frame may finish several rounds; each one runs (and its callbacks fire) in turn. The cap only
    // guards against absurd frame times.
    for (int rounds = 0; !stopped_ && inner_->isDone() && rounds < 10000; ++rounds) {
        // Taken before the restart, while the clock still belongs to the finished round. A round
        // of 1 s that has reached 1.2 s hands 0.2 s to the next one.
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

ReverseTime::~ReverseTime() {
    inner_->release();
}

ReverseTime* ReverseTime::create(FiniteTimeAction* action) {
    if (!action) {
        logError("ACTIONS: ReverseTime without an action");
        return nullptr;
    }
    return autoreleased(new ReverseTime(action));
}

ReverseTime* ReverseTime::clone() const {
    return autoreleased(new ReverseTime(inner_->clone()));
}

// Undoing the reversal gives the original back. The return type needs an interval action, so an
// inner action of another kind is wrapped in a Sequence of one step.
ActionInterval* ReverseTime::reverse() const {
    if (auto* interval = dynamic_cast<ActionInterval*>(inner_)) return interval->clone();
    return Sequence::create(std::vector<FiniteTimeAction*>{inner_->clone()});
}

void ReverseTime::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

// At t 0 the inner action gets 1, so the node goes straight to the state the inner action would
// end in, then moves back to where it was when started. At t 0.25 the inner action gets 0.75.
void ReverseTime::update(float t) {
    inner_->update(1 - t);
}

void ReverseTime::stop() {
    inner_->stop();
    ActionInterval::stop();
}

}  // namespace stage
