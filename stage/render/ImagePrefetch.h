#pragma once
// ImagePrefetch: picture files decoded on worker threads before anyone asks for them.
//
// A host that knows which files its first scene draws hands them to prefetch() before the slow part of its
// start (the GL driver loading); Image::initWithFile then takes the decoded pixels instead of decoding the
// file itself. Every file is decoded once: a request for a file still waiting in the queue takes it off the
// queue and decodes it on the spot, a request for one being decoded waits for it. A file that is missing or
// undecodable gives the request the same failure (and log line) a decode on the spot gives; a file that
// changed on disk since the worker read it is decoded afresh by the request.
//
// Bounded: at most kMaxFiles files between two discardUnclaimed() calls, kMaxThreads workers, and
// kMaxHeldBytes of decoded pixels waiting for a request (a picture past that is dropped and decoded on
// request). discardUnclaimed() drops what nobody asked for and logs each such file; the game calls it when it
// leaves its first scene, the hosts when they shut down or the platform is short of memory. discard() drops
// given files early, once it is clear nobody will ask for them (the offer's alert when no offer comes).

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "stage/render/Image.h"

namespace stage {

class ImagePrefetch {
  public:
    static constexpr size_t kMaxFiles = 16;
    static constexpr size_t kMaxThreads = 4;
    static constexpr size_t kMaxHeldBytes = 64u << 20;

    static ImagePrefetch& instance();
    ~ImagePrefetch();  // waits for the workers

    // Queues the files (full paths) and starts the workers. Empty paths, files already queued or held and
    // files past kMaxFiles are skipped. In a build without threads (the web build) it does nothing: every
    // picture decodes when it is used.
    void prefetch(const std::vector<std::string>& fullPaths);

    enum class Outcome {
        NotPrefetched,  // not queued (or changed on disk, or dropped): the caller decodes the file itself
        Decoded,        // `out` holds the premultiplied pixels
        Failed,         // `failure` holds the log line the decode would have written
    };
    // Hands over the file's picture if it was queued, waiting for its decode when one is running.
    Outcome take(const std::string& fullPath, Image& out, std::string& failure);

    // Drops every picture nobody took (one log line each), takes the queued files off the queue and waits for
    // the workers to stop.
    void discardUnclaimed();
    // Drops these files without waiting: a queued one leaves the queue, a decoded one goes now, one being
    // decoded goes when its decode ends; each with the same log line. Files not held are ignored.
    void discard(const std::vector<std::string>& fullPaths);

    // Files queued, being decoded or decoded and waiting for a request; whether one file is among them.
    size_t pendingCount() const;
    bool holds(const std::string& fullPath) const;
    // Waits until the workers have decoded every queued file.
    void waitForDecodes();

  private:
    ImagePrefetch() = default;
    struct FileStamp {
        uint64_t inode = 0, size = 0;
        int64_t mtimeNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const std::string& fullPath);
    enum class State { Queued, Decoding, Done };
    struct Entry {
        State state = State::Queued;
        bool ok = false;
        bool unwanted = false;  // dropped by discard() while it was being decoded
        Image image;
        std::string failure;
        FileStamp stamp;
    };
    void work();
    void joinWorkers();

    mutable std::mutex mutex_;
    std::condition_variable decoded_;
    std::map<std::string, Entry> entries_;
    std::vector<std::string> queue_;  // full paths in the order given
    std::vector<std::thread> workers_;
    size_t running_ = 0;   // workers inside work()
    size_t accepted_ = 0;  // files accepted since the last discardUnclaimed
    size_t heldBytes_ = 0;
};

}  // namespace stage
