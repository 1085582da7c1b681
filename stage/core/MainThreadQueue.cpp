/*
 * Tasks gather in one vector under a mutex and are taken out as a whole batch.
 */
#include "stage/core/MainThreadQueue.h"

namespace stage {

void MainThreadQueue::post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

size_t MainThreadQueue::runPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Taking the batch by swap lets tasks run unlocked, so one may call post() without
        // deadlocking on the mutex.
        batch.swap(tasks_);
    }
    for (auto& task : batch) task();
    return batch.size();
}

void MainThreadQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.clear();
}

size_t MainThreadQueue::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

}  // namespace stage
