#pragma once
// MainThreadQueue: work posted from any thread, run on the main thread at the start of the next frame
// (Director::mainLoopStep), in the order posted. A task posted while the queue runs waits for the next
// frame, so a task that re-posts itself cannot stall a frame.

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace stage {

class MainThreadQueue {
  public:
    void post(std::function<void()> task);  // thread-safe; an empty task is ignored
    size_t runPending();                    // main thread only; returns how many tasks ran
    void clear();                           // drops every waiting task
    size_t pendingCount() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace stage
