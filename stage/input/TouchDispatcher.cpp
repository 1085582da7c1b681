/*
 * Turns host touch events into Touch objects and passes them along a sorted list of handlers.
 * handleTouches finds or creates the touches in active_, filters out muted ones and calls
 * dispatch, which walks handlers_ with a shrinking set. Callbacks may add, remove or reorder
 * handlers, so while dispatching_ is set handlers_ is neither resized nor sorted: additions wait
 * in pending_, removals only set dead, and sweep applies both when the outermost dispatch ends.
 * active_ owns a reference to each touch; claims and muted_ hold bare pointers that forget clears.
 */
#include "stage/input/TouchDispatcher.h"

#include <algorithm>

#include "stage/base/Log.h"

namespace stage {

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() {
    for (auto& [id, touch] : active_) touch->release();
}

// Callers pass one delegate and leave the other null. The null tests matter: a handler has one of
// its two pointers null, so a bare comparison would let a null argument match a handler of the
// other kind. Dead handlers are skipped, so a delegate removed during a dispatch can register
// again at once.
TouchDispatcher::Handler* TouchDispatcher::find(const StandardTouchDelegate* s,
                                                const TargetedTouchDelegate* t) const {
    for (auto* list : {&handlers_, &pending_})
        for (const auto& h : *list)
            if (!h->dead && ((s && h->standard == s) || (t && h->targeted == t))) return h.get();
    return nullptr;
}

void TouchDispatcher::addHandler(std::unique_ptr<Handler> h) {
    h->order = nextOrder_++;
    // dispatch indexes handlers_ across callbacks; inserting and sorting now would shift entries
    // under it, so one handler could be served twice and another missed.
    if (dispatching_) {
        pending_.push_back(std::move(h));
        dirty_ = true;
        return;
    }
    handlers_.push_back(std::move(h));
    sortHandlers();
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
    if (!delegate) {
        logError("TOUCH: addStandardDelegate with a null delegate");
        return;
    }
    if (find(delegate, nullptr)) return;  // registering twice keeps the first registration
    auto h = std::make_unique<Handler>();
    h->standard = delegate;
    h->priority = priority;
    addHandler(std::move(h));
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    if (!delegate) {
        logError("TOUCH: addTargetedDelegate with a null delegate");
        return;
    }
    if (find(nullptr, delegate)) return;
    auto h = std::make_unique<Handler>();
    h->targeted = delegate;
    h->priority = priority;
    h->swallows = swallowsTouches;
    addHandler(std::move(h));
}

// Marks the handler dead at once, so that find and dispatch pass over it, but leaves freeing it to
// sweep: the call may come from inside that handler's own callback, with dispatch still using the
// object.
void TouchDispatcher::remove(const StandardTouchDelegate* s, const TargetedTouchDelegate* t) {
    Handler* h = find(s, t);
    if (!h) return;
    h->dead = true;
    // What it swallowed stays hidden from the others until those touches end.
    if (h->swallows)
        for (Touch* touch : h->claimed) muted_.push_back(touch);
    h->claimed.clear();
    dirty_ = true;
    if (!dispatching_) sweep();
}

void TouchDispatcher::removeDelegate(StandardTouchDelegate* delegate) {
    remove(delegate, nullptr);
}
void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) {
    remove(nullptr, delegate);
}

void TouchDispatcher::removeAllDelegates() {
    for (auto* list : {&handlers_, &pending_})
        for (auto& h : *list) h->dead = true;
    dirty_ = true;
    if (!dispatching_) sweep();
}

void TouchDispatcher::setPriority(StandardTouchDelegate* delegate, int priority) {
    if (Handler* h = find(delegate, nullptr)) {
        // The value changes at once, the position only when sweep sorts, so a dispatch under way
        // finishes in the old order.
        h->priority = priority;
        dirty_ = true;
        if (!dispatching_) sweep();
    }
}

void TouchDispatcher::setPriority(TargetedTouchDelegate* delegate, int priority) {
    if (Handler* h = find(nullptr, delegate)) {
        h->priority = priority;
        dirty_ = true;
        if (!dispatching_) sweep();
    }
}

bool TouchDispatcher::hasDelegate(const StandardTouchDelegate* delegate) const {
    return find(delegate, nullptr);
}
bool TouchDispatcher::hasDelegate(const TargetedTouchDelegate* delegate) const {
    return find(nullptr, delegate);
}

int TouchDispatcher::priorityOf(const StandardTouchDelegate* delegate) const {
    const Handler* h = find(delegate, nullptr);
    return h ? h->priority : 0;
}

int TouchDispatcher::priorityOf(const TargetedTouchDelegate* delegate) const {
    const Handler* h = find(nullptr, delegate);
    return h ? h->priority : 0;
}

// Counts pending handlers and leaves out dead ones, so the result also holds in the middle of a
// dispatch.
size_t TouchDispatcher::delegateCount() const {
    size_t n = 0;
    for (auto* list : {&handlers_, &pending_})
        for (const auto& h : *list) n += h->dead ? 0 : 1;
    return n;
}

void TouchDispatcher::sortHandlers() {
    // Registered as standard at 0, targeted at 0, targeted at -128, the handlers are served in
    // reverse: -128 first, then the targeted one at 0, then the standard one.
    std::stable_sort(handlers_.begin(), handlers_.end(), [](const auto& a, const auto& b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        const bool at = a->targeted != nullptr, bt = b->targeted != nullptr;
        if (at != bt) return at;
        return a->order < b->order;
    });
}

// Frees dead handlers, takes in pending ones and sorts. It must not run during a dispatch, which
// holds a Handler pointer and an index into this list.
void TouchDispatcher::sweep() {
    dirty_ = false;
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [](const auto& h) { return h->dead; }),
                    handlers_.end());
    for (auto& h : pending_)
        if (!h->dead) handlers_.push_back(std::move(h));
    pending_.clear();
    sortHandlers();
}

void TouchDispatcher::handleTouches(TouchPhase phase, const std::vector<int>& ids,
                                    const std::vector<Vec2>& viewPoints, ToGL toGL, const void* context) {
    if (ids.size() != viewPoints.size()) {
        logError("TOUCH: %zu ids but %zu points; event dropped", ids.size(), viewPoints.size());
        return;
    }
    if (phase == TouchPhase::Began) {
        // The host lost the end of these touches: cancel them before they start over, so that whoever
        // holds one (a menu tracking it) lets go of it and can take the new one.
        TouchSet stale;
        for (int id : ids) {
            auto it = active_.find(id);
            if (it == active_.end()) continue;
            stale.push_back(it->second);
            // Taken out before any callback runs, so a handler that calls back into the dispatcher
            // cannot find and release them a second time.
            active_.erase(it);
        }
        if (!stale.empty()) finishTouches(stale);
    }
    TouchSet touches;
    touches.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        const Vec2 gl = toGL ? toGL(viewPoints[i], context) : viewPoints[i];
        auto it = active_.find(ids[i]);
        if (phase == TouchPhase::Began) {
            if (it != active_.end()) {
                // The same id twice in one event: the first one ends here, unheard.
                forget(it->second);
                it->second->release();
                active_.erase(it);
            }
            auto* t = new Touch(ids[i], viewPoints[i], gl);
            active_[ids[i]] = t;
            touches.push_back(t);
        } else {
            if (it == active_.end()) continue;
            it->second->moveTo(viewPoints[i], gl);
            touches.push_back(it->second);
        }
    }
    if (touches.empty()) return;
    // Only beginnings are muted. A touch that began earlier moves unheard while dispatch is off
    // and is heard again once it is back on.
    if (phase == TouchPhase::Began && !dispatchEvents_)
        for (Touch* t : touches) muted_.push_back(t);
    TouchSet heard;
    heard.reserve(touches.size());
    for (Touch* t : touches)
        if (std::find(muted_.begin(), muted_.end(), t) == muted_.end()) heard.push_back(t);
    // The touches must outlive the dispatch even when a handler cancels them all.
    for (Touch* t : touches) t->retain();
    if (dispatchEvents_ && !heard.empty()) dispatch(phase, heard);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (Touch* t : touches) {
            // A callback may have cancelled this touch, or even begun a new one with the same id.
            // Only an entry that still points to this very touch holds a reference to release
            // here.
            auto it = active_.find(t->getId());
            if (it != active_.end() && it->second == t) {
                forget(t);
                active_.erase(it);
                t->release();
            }
        }
    }
    for (Touch* t : touches) t->release();
}

void TouchDispatcher::cancelAllTouches() {
    if (active_.empty()) return;
    TouchSet touches;
    for (auto& [id, t] : active_) touches.push_back(t);
    // Emptied before the callbacks run, so a nested call does not cancel these again and a touch
    // begun by a callback is left alone.
    active_.clear();
    finishTouches(touches);
}

// Each touch passed in must still carry the reference active_ held, because it is released here
// whether or not a handler heard the cancel.
void TouchDispatcher::finishTouches(const TouchSet& touches) {
    TouchSet heard;
    for (Touch* t : touches)
        if (std::find(muted_.begin(), muted_.end(), t) == muted_.end()) heard.push_back(t);
    if (dispatchEvents_ && !heard.empty()) dispatch(TouchPhase::Cancelled, heard);
    for (Touch* t : touches) {
        forget(t);
        t->release();
    }
}

// Has to come before the release: a later Touch may get the same address and would inherit a stale
// mute or claim.
void TouchDispatcher::forget(const Touch* touch) {
    muted_.erase(std::remove(muted_.begin(), muted_.end(), touch), muted_.end());
    for (auto* list : {&handlers_, &pending_})
        for (auto& h : *list) h->claimed.erase(std::remove(h->claimed.begin(), h->claimed.end(), touch), h->claimed.end());
}

void TouchDispatcher::dispatch(TouchPhase phase, const TouchSet& touches) {
    // Remembers whether a callback led here, so that an inner dispatch leaves the flag set and
    // does not sweep the handlers the outer one is walking.
    const bool nested = dispatching_;
    dispatching_ = true;
    Event event(phase);
    // A working copy that swallowing shrinks. Once it is empty the loop ends, so no standard
    // handler is called with an empty set.
    TouchSet remaining = touches;
    for (size_t i = 0; i < handlers_.size() && !remaining.empty(); ++i) {
        Handler* h = handlers_[i].get();
        if (h->dead) continue;
        if (h->targeted) {
            // k advances only when the touch stays. With A, B, C and a swallowing claim on B, the
            // erase at k = 1 moves C into that place, C is offered next, and later handlers get A
            // and C.
            for (size_t k = 0; k < remaining.size();) {
                Touch* touch = remaining[k];
                bool claimedHere = false;
                if (phase == TouchPhase::Began) {
                    claimedHere = h->targeted->touchBegan(touch, &event);
                    if (claimedHere && !h->dead) h->claimed.push_back(touch);
                } else {
                    auto it = std::find(h->claimed.begin(), h->claimed.end(), touch);
                    if (it != h->claimed.end()) {
                        claimedHere = true;
                        // Ended and cancelled drop the claim before the callback, so a handler
                        // that removes itself there does not mute a touch that is already over.
                        if (phase != TouchPhase::Moved) h->claimed.erase(it);
                        if (phase == TouchPhase::Moved)
                            h->targeted->touchMoved(touch, &event);
                        else if (phase == TouchPhase::Ended)
                            h->targeted->touchEnded(touch, &event);
                        else
                            h->targeted->touchCancelled(touch, &event);
                    }
                }
                if (claimedHere && h->swallows) {
                    remaining.erase(remaining.begin() + static_cast<long>(k));
                    // Claimed by a handler that left inside touchBegan: remove() could not see the claim,
                    // so hide the touch here, as it would have for a claim made earlier.
                    if (h->dead && phase == TouchPhase::Began) muted_.push_back(touch);
                } else {
                    ++k;
                }
                // A handler that left inside its callback still swallows what it claimed, then hears no more.
                if (h->dead) break;
            }
        } else {
            switch (phase) {
                case TouchPhase::Began:
                    h->standard->touchesBegan(remaining, &event);
                    break;
                case TouchPhase::Moved:
                    h->standard->touchesMoved(remaining, &event);
                    break;
                case TouchPhase::Ended:
                    h->standard->touchesEnded(remaining, &event);
                    break;
                case TouchPhase::Cancelled:
                    h->standard->touchesCancelled(remaining, &event);
                    break;
            }
        }
    }
    dispatching_ = nested;
    // Reached with the flag cleared only by the outermost dispatch, when its loop no longer uses
    // the list.
    if (!dispatching_ && dirty_) sweep();
}

}  // namespace stage
