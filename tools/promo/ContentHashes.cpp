/*
 * Computes SHA-256 sums on one worker thread and answers lookups from a cache. find() returns a
 * stored result or queues the version; work() takes versions in order, hashes each file, stores
 * what it learned and calls back, after which the caller asks again. One mutex guards the queue,
 * the set of queued paths, the cache and the quit flag, and it is not held while a file is read.
 */
#include "tools/promo/ContentHashes.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "tools/promo/HttpServer.h"

namespace promo {

namespace {

constexpr size_t kHashSlice = 256 * 1024;

bool sameVersion(const struct stat& st, const ContentHashes::Version& v) {
    // Seconds and nanoseconds become one count, so 5 s and 7 ns compare as 5000000007.
    const long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) == v.size && mtime == v.mtimeNs;
}

}  // namespace

// The thread can use every other member at once because thread_ is declared last and so is
// constructed last.
ContentHashes::ContentHashes(std::function<void()> ready)
    : ready_(std::move(ready)), thread_([this] { work(); }) {}

ContentHashes::~ContentHashes() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, or the worker could test the flag, miss the notify and then sleep
        // for ever. Versions still queued are dropped.
        quit_ = true;
    }
    wanted_.notify_all();
    thread_.join();
}

std::optional<std::string> ContentHashes::find(const Version& version) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty hash counts as an answer too: an unreadable version is not tried again until its
    // size or time differs.
    if (auto it = known_.find(version.path); it != known_.end() && it->second.version == version)
        return it->second.hash;
    // One entry per path: another version of a queued path waits until work() has taken the path
    // out of the set.
    if (queued_.insert(version.path).second) {
        queue_.push_back(version);
        wanted_.notify_one();
    }
    return std::nullopt;
}

std::string ContentHashes::hashFile(int fd) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return {};
    std::vector<unsigned char> buffer(kHashSlice);
    off_t offset = 0;
    while (true) {
        const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {};
        if (n == 0) break;
        EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(n));
        offset += n;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

void ContentHashes::work() {
    while (true) {
        Version version;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wanted_.wait(lock, [&] { return quit_ || !queue_.empty(); });
            if (quit_) return;
            version = queue_.front();
            queue_.pop_front();
        }
        // The hash is kept only for the version asked about: a file changed before or while it was read is
        // left for the next request to ask again.
        std::optional<std::string> hash;
        // O_NONBLOCK keeps a FIFO without a writer from blocking the open; sameVersion() then
        // turns it down as not regular.
        const FileHandle file(::open(version.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat before {};
        struct stat after {};
        if (!file || ::fstat(file.get(), &before) != 0) {
            std::fprintf(stderr, "PROMO: cannot read %s: %s\n", version.path.c_str(), std::strerror(errno));
            hash = "";
        } else if (sameVersion(before, version)) {
            std::string sum = hashFile(file.get());
            if (sum.empty()) {
                std::fprintf(stderr, "PROMO: cannot read %s: %s\n", version.path.c_str(),
                             std::strerror(errno));
                hash = "";
            } else if (::fstat(file.get(), &after) == 0 && sameVersion(after, version)) {
                hash = std::move(sum);
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queued_.erase(version.path);
            if (hash) known_[version.path] = Known{version, *hash};
        }
        // Called without the lock, so the callback may itself call find(). It runs even when
        // nothing was stored.
        ready_();
    }
}

}  // namespace promo
