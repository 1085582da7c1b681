/*
 * Starts helper programs for links and stores shared pictures on a desktop system. launchURL()
 * spawns the opener and remembers its process id in children_; reapFinished() later collects the
 * exits, and it runs on each launch, in waitForOpeners() and at destruction. Pictures take another
 * path: deliverImage() asks picturesFolder() for a directory, which runs a second helper and waits
 * for its answer, then decodes the file and writes it there as PNG.
 */
#include "stage/platform/DesktopPlatform.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "stage/base/Log.h"
#include "stage/render/Image.h"

extern char** environ;

namespace stage {

DesktopPlatform::DesktopPlatform(std::string opener) : opener_(std::move(opener)) {}

DesktopPlatform::~DesktopPlatform() {
    reapFinished();
}

// True means only that the opener was started. Whether it managed to open the link shows up later,
// as a warning from reapFinished() if it exits with a nonzero status.
bool DesktopPlatform::launchURL(const std::string& url) {
    reapFinished();
    if (opener_.empty()) {
        logError("PLATFORM: no URL opener configured; not opening %s", url.c_str());
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    // argv needs writable char pointers, so the strings are copied into locals that outlive the
    // spawn call.
    std::string program = opener_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // posix_spawnp() returns the error number itself, so rc is used here and not errno.
        logError("PLATFORM: cannot start the URL opener %s: %s", opener_.c_str(), std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    logInfo("PLATFORM: opening %s with %s", url.c_str(), opener_.c_str());
    return true;
}

void DesktopPlatform::reapFinished() {
    for (size_t i = 0; i < children_.size();) {
        int status = 0;
        const pid_t r = waitpid(children_[i], &status, WNOHANG);
        // Zero means the child is still running, so it is kept. In every other case the entry is
        // erased and i stays, because the next child moves into its place; an error from waitpid()
        // also drops the entry, as there is nothing left to wait for.
        if (r == 0) {
            ++i;
            continue;
        }
        if (r == children_[i] && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            logWarning("PLATFORM: the URL opener %s exited with status %d", opener_.c_str(),
                       WEXITSTATUS(status));
        children_.erase(children_.begin() + static_cast<long>(i));
    }
}

// Polls every 5 ms, checking the children before the deadline, so even a wait of 0 seconds reaps
// once. With 0.012 seconds and a child still running, it gives up at roughly 15 ms.
bool DesktopPlatform::waitForOpeners(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        reapFinished();
        if (children_.empty()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

namespace {

// What `xdg-user-dir PICTURES` prints, without its line end; empty when it cannot be run or fails.
std::string askXdgUserDir() {
    int out[2];
    // Close-on-exec keeps the pipe's own descriptors out of spawned programs; the copy made by
    // adddup2 below stays open as the child's standard output.
    if (::pipe2(out, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string program = "xdg-user-dir";
    std::string argument = "PICTURES";
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    if (rc == 0) {
        char buffer[512];
        // The parent's write end is already closed, so the read ends when the child's side closes.
        // The size test follows each read: 4096 bytes still accept one more block of 512, so text
        // never exceeds 4608 bytes.
        for (;;) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || text.size() > 4096) break;
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(out[0]);
    if (rc != 0) {
        logInfo("PLATFORM: xdg-user-dir cannot be started (%s)", std::strerror(rc));
        return {};
    }
    int status = 0;
    // The read end is closed before this wait, so a child with more to write gets a broken pipe
    // instead of blocking forever on a full one. The loop repeats a wait interrupted by a signal.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        logWarning("PLATFORM: xdg-user-dir PICTURES failed");
        return {};
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Only a single absolute path is accepted; anything else returns empty, which sends
    // picturesFolder() to its fallback.
    if (text.empty() || text.front() != '/' || text.find('\n') != std::string::npos) return {};
    return text;
}

}  // namespace

// Runs the helper afresh on each call and blocks until it exits. Without an answer, a HOME of
// /home/user gives /home/user/Pictures as the base if that is a directory, else /home/user; a
// missing or relative HOME gives /tmp.
std::string DesktopPlatform::picturesFolder() {
    std::string base = askXdgUserDir();
    if (base.empty()) {
        const char* home = std::getenv("HOME");
        const std::string homeDir = home && *home == '/' ? home : "/tmp";
        std::error_code ec;
        base = std::filesystem::is_directory(homeDir + "/Pictures", ec) ? homeDir + "/Pictures" : homeDir;
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/" + kPicturesSubfolder;
}

bool DesktopPlatform::deliverImage(const std::string& path) {
    const std::string folder = picturesFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The error code is tested, not the return value, which is also false when the folder already
    // exists.
    if (ec) {
        logError("PLATFORM: cannot make the pictures folder %s: %s", folder.c_str(), ec.message().c_str());
        return false;
    }
    Image image;
    if (!image.initWithFile(path)) return false;
    const std::string target = folder + "/" + std::filesystem::path(path).filename().string();
    if (!image.saveToPng(target)) return false;
    logInfo("PLATFORM: picture saved as %s", target.c_str());
    return true;
}

}  // namespace stage
