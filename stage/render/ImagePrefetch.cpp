/*
 * Worker threads decode queued picture files, and a caller asking for a path receives the finished
 * pixels by move. prefetch() adds an entry and a queue place per path, work() takes the entry from
 * Queued through Decoding to Done, and take() removes it. mutex_ guards the entries, the queue and
 * the counters but is released while a file decodes; decoded_ wakes callers waiting for one file
 * or for the workers to leave. An entry can vanish while a caller waits, so take() looks its path
 * up again afterwards.
 */
#include "stage/render/ImagePrefetch.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "stage/base/Log.h"

namespace stage {

ImagePrefetch& ImagePrefetch::instance() {
    static ImagePrefetch prefetch;
    return prefetch;
}

// Emptying the queue lets each worker leave after its current file. They must be joined before the
// members go, because they still use mutex_ and entries_, and destroying a joinable std::thread
// terminates the program.
ImagePrefetch::~ImagePrefetch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.clear();
    }
    joinWorkers();
}

ImagePrefetch::FileStamp ImagePrefetch::stampOf(const std::string& fullPath) {
    struct stat st {};
    // A file that cannot be examined gets the all-zero stamp. One missing both at decode and at
    // request therefore compares equal in take(), and the stored failure stands.
    if (::stat(fullPath.c_str(), &st) != 0) return {};
    return {static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void ImagePrefetch::prefetch(const std::vector<std::string>& fullPaths) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // No threads to decode on, and no exceptions: starting one would abort the page.
    (void)fullPaths;
#else
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& path : fullPaths) {
        if (path.empty() || entries_.count(path)) continue;
        // take() and discard() do not lower accepted_, so files already handed over still count
        // towards the limit.
        if (accepted_ >= kMaxFiles) {
            logWarning("PREFETCH: more than %zu files asked for; %s decodes when it is used", kMaxFiles,
                       path.c_str());
            continue;
        }
        entries_[path];
        queue_.push_back(path);
        ++accepted_;
    }
    // Workers leave when the queue is empty; as many run as there are files waiting, up to the limit.
    const size_t want = std::min(kMaxThreads, queue_.size());
    // With six files queued and two workers running, want is 4 and two more start. New workers
    // block on mutex_ until this call returns.
    for (size_t n = running_; n < want; ++n) {
        try {
            workers_.emplace_back([this] { work(); });
            ++running_;
        } catch (const std::system_error& e) {
            // The files left in the queue are decoded by whoever asks for them.
            logWarning("PREFETCH: no worker thread (%s)", e.what());
            break;
        }
    }
#endif
}

void ImagePrefetch::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!queue_.empty()) {
        const std::string path = queue_.front();
        queue_.erase(queue_.begin());
        auto it = entries_.find(path);
        // take() erases a queued entry but leaves its path in the queue, so a path may have no
        // entry here, or appear twice after being prefetched again. Only an entry still Queued is
        // decoded.
        if (it == entries_.end() || it->second.state != State::Queued) continue;
        it->second.state = State::Decoding;
        lock.unlock();
        Entry done;
        done.state = State::Done;
        // Stamped before decoding, so a file replaced during the decode no longer matches in
        // take().
        done.stamp = stampOf(path);
        done.ok = done.image.decodeFile(path, done.failure);
        lock.lock();
        // Nobody erases an entry while it decodes (take waits for it, discardUnclaimed for the workers).
        it = entries_.find(path);
        if (it->second.unwanted) {
            entries_.erase(it);
            logInfo("PREFETCH: %s was prefetched but not used", path.c_str());
        } else if (done.ok && heldBytes_ + done.image.byteSize() > kMaxHeldBytes) {
            entries_.erase(it);  // decoded again on request
        } else {
            if (done.ok) heldBytes_ += done.image.byteSize();
            it->second = std::move(done);
        }
        decoded_.notify_all();
    }
    // Still under the lock that saw the queue empty, so prefetch() cannot add a file while
    // counting a worker that is about to leave.
    --running_;
    decoded_.notify_all();
}

ImagePrefetch::Outcome ImagePrefetch::take(const std::string& fullPath, Image& out, std::string& failure) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (entries_.empty()) return Outcome::NotPrefetched;
    auto it = entries_.find(fullPath);
    if (it == entries_.end()) return Outcome::NotPrefetched;
    if (it->second.state == State::Queued) {
        // Not started yet: the caller decodes it now rather than wait for a worker to come round to it.
        entries_.erase(it);
        return Outcome::NotPrefetched;
    }
    decoded_.wait(lock, [&] {
        auto e = entries_.find(fullPath);
        return e == entries_.end() || e->second.state == State::Done;
    });
    it = entries_.find(fullPath);
    // The worker dropped the entry, either over the byte limit or because discard() marked it
    // unwanted.
    if (it == entries_.end()) return Outcome::NotPrefetched;
    Entry entry = std::move(it->second);
    entries_.erase(it);
    if (entry.ok) heldBytes_ -= entry.image.byteSize();
    lock.unlock();
    if (stampOf(fullPath) != entry.stamp) return Outcome::NotPrefetched;  // replaced since: decode it afresh
    if (!entry.ok) {
        failure = std::move(entry.failure);
        return Outcome::Failed;
    }
    out = std::move(entry.image);
    return Outcome::Decoded;
}

void ImagePrefetch::joinWorkers() {
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Joining happens outside the lock, since a worker needs mutex_ to finish.
        workers.swap(workers_);
    }
    for (std::thread& t : workers)
        if (t.joinable()) t.join();
}

void ImagePrefetch::discardUnclaimed() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.clear();
    }
    joinWorkers();
    std::vector<std::string> unused;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [path, entry] : entries_) unused.push_back(path);
        entries_.clear();
        heldBytes_ = 0;
        accepted_ = 0;
    }
    for (const std::string& path : unused) logInfo("PREFETCH: %s was prefetched but not used", path.c_str());
}

void ImagePrefetch::discard(const std::vector<std::string>& fullPaths) {
    std::vector<std::string> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& path : fullPaths) {
            auto it = entries_.find(path);
            if (it == entries_.end()) continue;
            if (it->second.state == State::Decoding) {
                it->second.unwanted = true;  // the worker drops it when its decode ends
                continue;
            }
            if (it->second.state == State::Queued)
                queue_.erase(std::remove(queue_.begin(), queue_.end(), path), queue_.end());
            // ok is set only on a successfully decoded entry, so queued and failed ones subtract
            // nothing.
            if (it->second.ok) heldBytes_ -= it->second.image.byteSize();
            entries_.erase(it);
            dropped.push_back(path);
        }
    }
    for (const std::string& path : dropped) logInfo("PREFETCH: %s was prefetched but not used", path.c_str());
}

size_t ImagePrefetch::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

bool ImagePrefetch::holds(const std::string& fullPath) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.count(fullPath) != 0;
}

void ImagePrefetch::waitForDecodes() {
    std::unique_lock<std::mutex> lock(mutex_);
    decoded_.wait(lock, [&] { return running_ == 0; });  // workers leave only once the queue is empty
}

}  // namespace stage
