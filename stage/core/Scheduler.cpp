/*
 * Holds timers grouped by target, plus a separate list of per-frame update entries, and advances
 * both from update(). byTarget_ finds the live group of a target, while entries_ owns the groups
 * and sets their running order. While updating_ is set nothing is erased: removals mark timers,
 * groups and update entries dead, new update entries wait in pendingUpdates_, and needsSweep_ asks
 * for sweep() at the end of the frame. Outside a frame the same changes are swept at once. paused_
 * remembers paused targets even when they have no callbacks, so later ones start out paused.
 */
#include "stage/core/Scheduler.h"

#include <algorithm>
#include <cassert>

#include "stage/base/Log.h"

namespace stage {

namespace {
// Frame times are floats; sixty frames of 1/60 must reach one second, whichever way the sum rounds.
constexpr double kEpsilon = 1e-5;
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetEntry* Scheduler::entryFor(const void* target) {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

const Scheduler::TargetEntry* Scheduler::entryFor(const void* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

Scheduler::TargetEntry& Scheduler::makeEntry(const void* target, bool paused) {
    // An existing group is returned as it is; the paused argument counts only when the group is
    // created.
    if (TargetEntry* e = entryFor(target)) return *e;
    auto e = std::make_unique<TargetEntry>();
    e->target = target;
    if (paused) paused_.insert(target);
    // Reads the set rather than the argument, so a target paused earlier gets a paused group even
    // when paused is false.
    e->paused = paused_.count(target) != 0;
    TargetEntry* raw = e.get();
    entries_.push_back(std::move(e));
    byTarget_[target] = raw;
    return *raw;
}

Scheduler::Timer* Scheduler::findTimer(TargetEntry& e, SEL_SCHEDULE selector, const std::string* key) const {
    for (auto& t : e.timers) {
        // Dead timers are passed over, so a callback removed during this frame can be scheduled
        // again as a fresh timer.
        if (t->dead) continue;
        // With a key only function timers can match; without one the selectors are compared, and
        // callers pass a non-null selector in that case.
        if (key ? (!t->selector && t->key == *key) : (t->selector == selector)) return t.get();
    }
    return nullptr;
}

void Scheduler::addTimer(const void* target, bool paused, std::unique_ptr<Timer> t) {
    makeEntry(target, paused).timers.push_back(std::move(t));
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, uint32_t repeat, float delay,
                         bool paused) {
    if (!selector || !target) {
        logError("SCHEDULER: schedule without a %s", selector ? "target" : "callback");
        return;
    }
    if (interval < 0) interval = 0;
    if (TargetEntry* e = entryFor(target)) {
        if (Timer* t = findTimer(*e, selector, nullptr)) {
            t->interval = interval;
            return;
        }
    }
    auto t = std::make_unique<Timer>();
    t->selector = selector;
    t->interval = interval;
    t->repeat = repeat;
    t->delay = delay > 0 ? delay : 0;
    t->useDelay = delay > 0;
    addTimer(target, paused, std::move(t));
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, kRepeatForever, 0, paused);
}

void Scheduler::schedule(std::function<void(float)> callback, const void* target, const std::string& key,
                         float interval, uint32_t repeat, float delay, bool paused) {
    if (!callback || !target) {
        logError("SCHEDULER: schedule \"%s\" without a %s", key.c_str(), callback ? "target" : "callback");
        return;
    }
    if (interval < 0) interval = 0;
    if (TargetEntry* e = entryFor(target)) {
        if (Timer* t = findTimer(*e, nullptr, &key)) {
            t->interval = interval;
            return;
        }
    }
    auto t = std::make_unique<Timer>();
    t->function = std::move(callback);
    t->key = key;
    t->interval = interval;
    t->repeat = repeat;
    t->delay = delay > 0 ? delay : 0;
    t->useDelay = delay > 0;
    addTimer(target, paused, std::move(t));
}

void Scheduler::removeTimer(TargetEntry& e, Timer* t) {
    // The timer may be the one whose callback is running now, so freeing it here would destroy a
    // function still executing.
    if (updating_) {
        t->dead = true;
        needsSweep_ = true;
        return;
    }
    auto it = std::find_if(e.timers.begin(), e.timers.end(), [t](const auto& p) { return p.get() == t; });
    if (it != e.timers.end()) e.timers.erase(it);
    if (e.timers.empty()) {
        // The last timer is gone, so the map entry goes before sweep() frees the group it points
        // to; e must not be used after that.
        byTarget_.erase(e.target);
        e.dead = true;
        needsSweep_ = true;
        sweep();
    }
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    if (TargetEntry* e = entryFor(target))
        if (Timer* t = findTimer(*e, selector, nullptr)) removeTimer(*e, t);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (TargetEntry* e = entryFor(target))
        if (Timer* t = findTimer(*e, nullptr, &key)) removeTimer(*e, t);
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    const TargetEntry* e = entryFor(target);
    return e && findTimer(const_cast<TargetEntry&>(*e), selector, nullptr);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    const TargetEntry* e = entryFor(target);
    return e && findTimer(const_cast<TargetEntry&>(*e), nullptr, &key);
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
    if (!target) {
        logError("SCHEDULER: scheduleUpdate without a target");
        return;
    }
    for (auto* list : {&updates_, &pendingUpdates_})
        for (UpdateEntry& u : *list)
            if (u.target == target && !u.dead) {
                // Already updating: only the priority may change; the order follows from the next frame.
                u.priority = priority;
                // Changing the priority may break the sort order; sweep() is what sorts the list
                // again.
                needsSweep_ = true;
                if (!updating_) sweep();
                return;
            }
    if (paused) paused_.insert(target);
    UpdateEntry u{target, priority, paused_.count(target) != 0, false};
    // Inserting into updates_ now would shift or reallocate the entries that update() is walking.
    if (updating_) {
        pendingUpdates_.push_back(u);
        needsSweep_ = true;
        return;
    }
    // upper_bound lands after equal priorities: adding 0 to a list of 0, 0, 5 puts it third, which
    // keeps arrival order among equals.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                               [](int p, const UpdateEntry& e) { return p < e.priority; });
    updates_.insert(at, u);
}

void Scheduler::unscheduleUpdate(const void* target) {
    bool found = false;
    for (auto* list : {&updates_, &pendingUpdates_})
        for (UpdateEntry& u : *list)
            if (u.target == target && !u.dead) {
                u.dead = true;
                found = true;
            }
    if (!found) return;
    needsSweep_ = true;
    if (!updating_) sweep();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    paused_.erase(target);
    if (TargetEntry* e = entryFor(target)) {
        // Dropped from the map at once, so scheduling the same target again in this frame builds a
        // new group instead of adding to the dead one.
        byTarget_.erase(target);
        e->dead = true;
        for (auto& t : e->timers) t->dead = true;
        needsSweep_ = true;
    }
    unscheduleUpdate(target);
    // unscheduleUpdate() returns early when the target has no update entry, so the dead group may
    // still need sweeping here.
    if (needsSweep_ && !updating_) sweep();
}

void Scheduler::unscheduleAll() {
    for (auto& e : entries_) {
        e->dead = true;
        for (auto& t : e->timers) t->dead = true;
    }
    byTarget_.clear();
    for (auto* list : {&updates_, &pendingUpdates_})
        for (UpdateEntry& u : *list) u.dead = true;
    paused_.clear();
    needsSweep_ = true;
    if (!updating_) sweep();
}

void Scheduler::pauseTarget(const void* target) {
    paused_.insert(target);
    // The flag is copied into the group and the update entries so that update() can test it
    // without a set lookup per callback.
    if (TargetEntry* e = entryFor(target)) e->paused = true;
    for (auto* list : {&updates_, &pendingUpdates_})
        for (UpdateEntry& u : *list)
            if (u.target == target) u.paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    paused_.erase(target);
    if (TargetEntry* e = entryFor(target)) e->paused = false;
    for (auto* list : {&updates_, &pendingUpdates_})
        for (UpdateEntry& u : *list)
            if (u.target == target) u.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    return paused_.count(target) != 0;
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (const auto& e : entries_) {
        if (e->dead) continue;
        for (const auto& t : e->timers) n += t->dead ? 0 : 1;
    }
    return n;
}

// Adds the frame time and fires once the wait is over, carrying the remainder into the next
// interval. With interval 0.5 and frames of 0.3, elapsed goes 0.3, then 0.6, which fires and
// leaves 0.1. The initial delay is waited for once; after it the interval applies.
void Scheduler::stepTimer(Timer& t, const void* target, float dt) {
    t.elapsed += dt;
    if (t.useDelay) {
        if (t.elapsed + kEpsilon < t.delay) return;
        t.elapsed -= t.delay;
        t.useDelay = false;
    } else {
        if (t.elapsed + kEpsilon < t.interval) return;
        t.elapsed -= t.interval;
    }
    // At most one call a frame: whatever is left over beyond one interval is dropped.
    if (t.elapsed + kEpsilon >= t.interval) t.elapsed = 0;
    // The epsilon lets a timer fire slightly early, which can leave a tiny negative remainder.
    if (t.elapsed < 0) t.elapsed = 0;
    ++t.timesCalled;
    // The first call is not a repeat: with repeat 2 the third call makes timesCalled 3 and is the
    // last.
    if (t.repeat != kRepeatForever && t.timesCalled > t.repeat) {
        t.dead = true;  // before the call, so the callback may schedule itself anew
        needsSweep_ = true;
    }
    const float passed = dt;
    if (t.selector) {
        // Selector timers are only made with a Ref target.
        Ref* ref = const_cast<Ref*>(static_cast<const Ref*>(target));
        (ref->*t.selector)(passed);
    } else {
        t.function(passed);
    }
}

void Scheduler::update(float dt) {
    assert(!updating_ && "Scheduler::update re-entered");
    updating_ = true;

    for (size_t i = 0; i < updates_.size(); ++i) {
        // The flags are read when an entry's turn comes, so an earlier callback can still stop a
        // later one in the same frame.
        if (updates_[i].dead || updates_[i].paused) continue;
        updates_[i].target->update(dt);
    }

    // Groups created by callbacks are appended past this count and so wait for the next frame;
    // timerCount does the same for timers within a group.
    const size_t entryCount = entries_.size();
    for (size_t i = 0; i < entryCount; ++i) {
        // The group is boxed, so this pointer stays good even if a callback makes entries_
        // reallocate.
        TargetEntry* e = entries_[i].get();
        if (e->dead || e->paused) continue;
        const size_t timerCount = e->timers.size();
        for (size_t j = 0; j < timerCount; ++j) {
            // A callback may pause, unschedule or replace this target's entry; re-check before each timer.
            if (e->dead || e->paused) break;
            Timer* t = e->timers[j].get();
            if (t->dead) continue;
            stepTimer(*t, e->target, dt);
        }
    }

    // Cleared before the sweep, which may free timers and groups now that no callback is running.
    updating_ = false;
    if (needsSweep_) sweep();
}

void Scheduler::sweep() {
    needsSweep_ = false;
    for (auto& e : entries_) {
        auto& ts = e->timers;
        ts.erase(std::remove_if(ts.begin(), ts.end(), [](const auto& t) { return t->dead; }), ts.end());
        // Only a group still alive gives up its map entry. One already dead lost it when it was
        // marked, and the target may since have a new group under the same key, which must stay
        // findable.
        if (ts.empty() && !e->dead) {
            byTarget_.erase(e->target);
            e->dead = true;
        }
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->dead; }),
                   entries_.end());
    updates_.erase(
        std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& u) { return u.dead; }),
        updates_.end());
    // An entry both added and removed within the frame is dead here and never reaches updates_.
    for (const UpdateEntry& u : pendingUpdates_)
        if (!u.dead) updates_.push_back(u);
    pendingUpdates_.clear();
    // The sort must be stable: merged entries were appended at the end, so they run after older
    // ones of equal priority.
    std::stable_sort(updates_.begin(), updates_.end(),
                     [](const UpdateEntry& a, const UpdateEntry& b) { return a.priority < b.priority; });
}

}  // namespace stage
