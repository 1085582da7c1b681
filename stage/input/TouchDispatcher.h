#pragma once
// TouchDispatcher: hands each touch event to the registered handlers.
//
// Handlers are served in the order of their priority, lower values first, standard and targeted alike;
// at equal priority targeted handlers come first, then the order of registration. A targeted handler that
// swallows removes the touches it claims from what every later handler receives, for all phases of those
// touches and also after the handler is removed. Handlers added during a dispatch take part from the next
// event; handlers removed during a dispatch receive nothing more, not even later in the same event.
// Delegates are not retained: a delegate removes itself before it goes away (Layer does so when it
// leaves the stage).
//
// Touch priorities in use: 0 layers (standard), 0 the toolkit's touch menus and sliding layer (targeted, not
// swallowing, so served just before the layers), -128 menus (targeted, swallowing), -150 the paging strip.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "stage/input/TouchDelegate.h"

namespace stage {

class TouchDispatcher {
  public:
    static constexpr int kMenuPriority = -128;

    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(StandardTouchDelegate* delegate);
    void removeDelegate(TargetedTouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(StandardTouchDelegate* delegate, int priority);
    void setPriority(TargetedTouchDelegate* delegate, int priority);
    bool hasDelegate(const StandardTouchDelegate* delegate) const;
    bool hasDelegate(const TargetedTouchDelegate* delegate) const;
    int priorityOf(const StandardTouchDelegate* delegate) const;  // or 0 when not registered
    int priorityOf(const TargetedTouchDelegate* delegate) const;
    size_t delegateCount() const;

    // Off: every event is dropped (the Director turns it off while a scene transition runs). A touch that
    // began while off stays silent until it ends, so no handler sees its moves without its beginning.
    void setDispatchEvents(bool on) { dispatchEvents_ = on; }
    bool isDispatchEvents() const { return dispatchEvents_; }

    // Host input. ids and points run in parallel; points in view coordinates (frame pixels, top-left
    // origin); toGL converts them to window points. An id that began twice restarts: the old touch is
    // cancelled first (the host lost its end); moved, ended or cancelled of an unknown id is ignored.
    using ToGL = Vec2 (*)(Vec2 viewPoint, const void* context);
    void handleTouches(TouchPhase phase, const std::vector<int>& ids, const std::vector<Vec2>& viewPoints,
                       ToGL toGL, const void* context);
    // Ends every active touch with a cancelled event (the application went to the background).
    void cancelAllTouches();
    size_t activeTouchCount() const { return active_.size(); }

  private:
    struct Handler {
        StandardTouchDelegate* standard = nullptr;
        TargetedTouchDelegate* targeted = nullptr;
        int priority = 0;
        bool swallows = false;
        bool dead = false;
        uint64_t order = 0;
        std::vector<Touch*> claimed;  // targeted: the touches it claimed (retained by active_)
    };

    void dispatch(TouchPhase phase, const TouchSet& touches);
    void addHandler(std::unique_ptr<Handler> h);
    Handler* find(const StandardTouchDelegate* s, const TargetedTouchDelegate* t) const;
    void remove(const StandardTouchDelegate* s, const TargetedTouchDelegate* t);
    void sweep();
    void sortHandlers();
    // Touches already taken out of active_: a cancelled event to whoever may hear them, then released.
    void finishTouches(const TouchSet& touches);
    // Drops every reference to a touch about to be released (claims, the muted list).
    void forget(const Touch* touch);

    std::vector<std::unique_ptr<Handler>> handlers_;  // sorted: priority, targeted first, order
    std::vector<std::unique_ptr<Handler>> pending_;   // added during a dispatch
    std::map<int, Touch*> active_;                    // retained
    std::vector<const Touch*> muted_;                 // active touches that began while dispatch was off
    uint64_t nextOrder_ = 0;
    bool dispatching_ = false;
    bool dirty_ = false;
    bool dispatchEvents_ = true;
};

}  // namespace stage
