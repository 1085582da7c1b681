#pragma once
// ContentHashes: the SHA-256 of the files fezzy-promo serves, worked out on a thread of its own and kept per
// file by size and modification time, so each version of a file is read once however often it is asked for.
//
// find() never blocks on a file: a version not yet hashed is queued and find() says so; once the hash is in
// (or the file turned out unreadable or changed while it was read) the `ready` callback runs, on the hashing
// thread, and a new find() has the answer. Files are read a slice at a time, never whole.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace promo {

class ContentHashes {
  public:
    struct Version {
        std::string path;  // absolute
        unsigned long long size = 0;
        long long mtimeNs = 0;  // modification time, nanoseconds since the epoch
        bool operator==(const Version&) const = default;
    };

    explicit ContentHashes(std::function<void()> ready);
    ~ContentHashes();  // waits for the file in hand
    ContentHashes(const ContentHashes&) = delete;
    ContentHashes& operator=(const ContentHashes&) = delete;

    // The hash of that version as 64 lower-case hex digits; "" when the file could not be read as that
    // version; nullopt while it is being worked out.
    std::optional<std::string> find(const Version& version);

    // The SHA-256 of an open file's bytes from its start, as 64 lower-case hex digits; "" on a read error.
    static std::string hashFile(int fd);

  private:
    struct Known {
        Version version;
        std::string hash;
    };
    void work();

    std::function<void()> ready_;
    std::mutex mutex_;
    std::condition_variable wanted_;
    std::deque<Version> queue_;
    std::unordered_set<std::string> queued_;        // paths in the queue or in hand
    std::unordered_map<std::string, Known> known_;  // by path: the last version hashed
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace promo
