/*
 * Keeps a flat list of observers and calls those whose name matches a post, in the order they were
 * added. Removal only marks an entry dead; sweep() erases the dead ones once no post is in
 * progress, so positions in the list hold still while callbacks run.
 */
#include "stage/core/NotificationCenter.h"

#include <algorithm>

#include "stage/base/Log.h"

namespace stage {

NotificationCenter& NotificationCenter::instance() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* target, const std::string& name,
                                     std::function<void(Ref*)> callback) {
    if (!target || name.empty() || !callback) {
        logError("NOTIFY: addObserver needs a target, a name and a callback");
        return;
    }
    for (const Observer& o : observers_)
        if (!o.dead && o.target == target && o.name == name) return;
    observers_.push_back({target, name, std::move(callback), false});
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (Observer& o : observers_)
        if (o.target == target && o.name == name) o.dead = true;
    if (!posting_) sweep();
}

void NotificationCenter::removeAllObservers(const void* target) {
    for (Observer& o : observers_)
        if (o.target == target) o.dead = true;
    if (!posting_) sweep();
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // A depth rather than a flag, because a callback may post in turn; with two nested posts it
    // goes 1, 2, 1, 0 and only the outermost one sweeps.
    ++posting_;
    // Only the observers present now; the vector may grow while callbacks run.
    const size_t count = observers_.size();
    // Goes by index because addObserver may reallocate the vector during a callback, which would
    // invalidate iterators.
    for (size_t i = 0; i < count; ++i) {
        if (observers_[i].dead || observers_[i].name != name) continue;
        auto callback = observers_[i].callback;  // a copy: the callback may remove its own observer
        callback(object);
    }
    if (--posting_ == 0) sweep();
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<size_t>(std::count_if(observers_.begin(), observers_.end(),
                                             [&](const Observer& o) { return !o.dead && o.name == name; }));
}

void NotificationCenter::clear() {
    for (Observer& o : observers_) o.dead = true;
    if (!posting_) sweep();
}

void NotificationCenter::sweep() {
    observers_.erase(
        std::remove_if(observers_.begin(), observers_.end(), [](const Observer& o) { return o.dead; }),
        observers_.end());
}

}  // namespace stage
