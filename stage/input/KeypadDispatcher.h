#pragma once
// KeypadDispatcher: the platform keys (back, menu, and select: Enter or Space on a keyboard) to the
// key-enabled layers on the stage.
//
// Layers register when they enter the stage with key input enabled and remove themselves when they leave,
// so the delegates are those of the running scene. Every delegate receives the key, in registration order.
// Adding or removing delegates from inside a key callback is safe: removed ones receive nothing more,
// added ones take part from the next key.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stage {

class KeypadDelegate {
  public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
    virtual void keySelectClicked() {}
};

enum class KeypadKey { Back, Menu, Select };

class KeypadDispatcher {
  public:
    void addDelegate(KeypadDelegate* delegate);  // not retained; a second add is ignored
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const KeypadDelegate* delegate) const;
    size_t delegateCount() const;

    // Returns true when at least one delegate received the key.
    bool dispatchKey(KeypadKey key);

  private:
    struct Entry {
        KeypadDelegate* delegate;
        bool dead;
    };
    void sweep();
    std::vector<Entry> delegates_;
    std::vector<KeypadDelegate*> pending_;
    bool dispatching_ = false;
};

}  // namespace stage
