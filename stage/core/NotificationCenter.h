#pragma once
// NotificationCenter: named broadcasts on the main thread ("event_come_to_foreground").
//
// An observer is a (target, name) pair with a callback taking the posted object (may be null). Adding
// the same pair twice keeps the first. Observers added while a notification is being posted do not
// receive that notification; observers removed meanwhile receive nothing more. Targets are not retained:
// an observer removes itself before it goes away.

#include <functional>
#include <string>
#include <vector>

#include "stage/base/Ref.h"

namespace stage {

class NotificationCenter {
  public:
    static NotificationCenter& instance();

    void addObserver(const void* target, const std::string& name, std::function<void(Ref* object)> callback);
    void removeObserver(const void* target, const std::string& name);
    void removeAllObservers(const void* target);  // every name of the target
    void postNotification(const std::string& name, Ref* object = nullptr);
    size_t observerCount(const std::string& name) const;
    void clear();  // tests

  private:
    struct Observer {
        const void* target;
        std::string name;
        std::function<void(Ref*)> callback;
        bool dead;
    };
    void sweep();
    std::vector<Observer> observers_;
    int posting_ = 0;
};

}  // namespace stage
