/*
 * Starts an external program for a URL that passed Platform's checks and keeps the process ids
 * still to be reaped. launchURL() spawns without waiting; reapFinished() collects exits and runs
 * at the start of the next launch, on destruction and in the polling loop of waitForOpeners(). An
 * opener that has exited therefore stays in children_, and in runningOpeners(), until one of these
 * runs.
 */
#include "stage/platform/DesktopPlatform.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "stage/base/Log.h"

extern char** environ;

namespace stage {

DesktopPlatform::DesktopPlatform(std::string opener) : opener_(std::move(opener)) {}

DesktopPlatform::~DesktopPlatform() {
    reapFinished();
}

bool DesktopPlatform::launchURL(const std::string& url) {
    reapFinished();
    if (opener_.empty()) {
        logError("PLATFORM: no URL opener configured; not opening %s", url.c_str());
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    // argv needs writable char pointers, so the strings are copied; both copies must outlive the
    // spawn call.
    std::string program = opener_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so rc and not errno goes to strerror.
    if (rc != 0) {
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
        if (r == 0) {
            ++i;
            continue;
        }
        if (r == children_[i] && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            logWarning("PLATFORM: the URL opener %s exited with status %d", opener_.c_str(),
                       WEXITSTATUS(status));
        // Exited children and failed waits (-1) are both dropped. i stays put because the next
        // entry moves into its place.
        children_.erase(children_.begin() + static_cast<long>(i));
    }
}

bool DesktopPlatform::waitForOpeners(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        reapFinished();
        if (children_.empty()) return true;
        // Tested after reaping, so zero seconds still gives one check.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace stage
