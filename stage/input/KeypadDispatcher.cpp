#include "stage/input/KeypadDispatcher.h"

#include <algorithm>

#include "stage/base/Log.h"

namespace stage {

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate) {
        logError("KEYPAD: addDelegate with a null delegate");
        return;
    }
    // Dead entries do not count, so a delegate removed and added again within one callback is
    // queued as a new one.
    if (hasDelegate(delegate)) return;
    if (dispatching_)
        pending_.push_back(delegate);
    else
        delegates_.push_back({delegate, false});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    for (Entry& e : delegates_)
        if (e.delegate == delegate) e.dead = true;
    pending_.erase(std::remove(pending_.begin(), pending_.end(), delegate), pending_.end());
    if (!dispatching_) sweep();
}

void KeypadDispatcher::removeAllDelegates() {
    for (Entry& e : delegates_) e.dead = true;
    pending_.clear();
    if (!dispatching_) sweep();
}

bool KeypadDispatcher::hasDelegate(const KeypadDelegate* delegate) const {
    for (const Entry& e : delegates_)
        if (e.delegate == delegate && !e.dead) return true;
    return std::find(pending_.begin(), pending_.end(), delegate) != pending_.end();
}

size_t KeypadDispatcher::delegateCount() const {
    size_t n = pending_.size();
    for (const Entry& e : delegates_) n += e.dead ? 0 : 1;
    return n;
}

bool KeypadDispatcher::dispatchKey(KeypadKey key) {
    if (dispatching_) {
        logWarning("KEYPAD: key sent from inside a key callback; ignored");
        return false;
    }
    dispatching_ = true;
    bool delivered = false;
    for (size_t i = 0; i < delegates_.size(); ++i) {
        if (delegates_[i].dead) continue;
        delivered = true;
        if (key == KeypadKey::Back)
            delegates_[i].delegate->keyBackClicked();
        else if (key == KeypadKey::Menu)
            delegates_[i].delegate->keyMenuClicked();
        else
            delegates_[i].delegate->keySelectClicked();
    }
    dispatching_ = false;
    sweep();
    return delivered;
}

// Must not run during a dispatch, as it shifts and may reallocate delegates_.
void KeypadDispatcher::sweep() {
    delegates_.erase(
        std::remove_if(delegates_.begin(), delegates_.end(), [](const Entry& e) { return e.dead; }),
        delegates_.end());
    for (KeypadDelegate* d : pending_) delegates_.push_back({d, false});
    pending_.clear();
}

}  // namespace stage
