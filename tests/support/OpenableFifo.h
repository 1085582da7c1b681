#pragma once
// A FIFO for the tests of readers that must never open one. A helper thread keeps opening and closing its
// writing end, so a reader that does open it reads an empty file at once instead of blocking for ever: a
// faulty reader fails its test rather than hanging it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace fezzytest {

class OpenableFifo {
  public:
    explicit OpenableFifo(std::string path) : path_(std::move(path)) {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
        if (made_)
            writer_ = std::thread([this] {
                while (!stop_) {
                    const int fd = ::open(path_.c_str(), O_WRONLY);
                    if (fd >= 0) ::close(fd);
                }
            });
    }
    ~OpenableFifo() {
        if (!made_) return;
        stop_ = true;
        // Releases the writer from its open when no reader came.
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        writer_.join();
        if (fd >= 0) ::close(fd);
    }
    OpenableFifo(const OpenableFifo&) = delete;
    OpenableFifo& operator=(const OpenableFifo&) = delete;

    bool made() const { return made_; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::thread writer_;
};

}  // namespace fezzytest
