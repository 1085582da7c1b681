#pragma once
// The promotion service's tests talk to the real fezzy-promo of this build tree over 127.0.0.1 only.
//
// PromoProcess: fezzy-promo started with the sample settings on a free port (plus any flags), stopped with
// SIGTERM; its resident memory from /proc. RawConnection: one client socket that sends bytes as given and
// reads answers one at a time. Every read and write has a 30 s limit, so a server that hangs fails a test
// instead of hanging it.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace promotest {

constexpr int kIoLimitSeconds = 30;

// The program under test: this tree's, or $FEZZY_PROMO_BIN.
inline std::string promoBinary() {
    const char* path = std::getenv("FEZZY_PROMO_BIN");
    return path ? path : FEZZY_PROMO_BIN;
}

inline std::string sampleSettings() {
    return std::string(FEZZY_TEST_SOURCE_DIR) + "/../tools/promo/promo.json";
}

struct Reply {
    int status = 0;
    std::map<std::string, std::string> headers;  // lower-case names
    std::string body;
    bool has(const std::string& name) const { return headers.count(name) != 0; }
    std::string header(const std::string& name) const {
        const auto it = headers.find(name);
        return it == headers.end() ? "" : it->second;
    }
};

// Starts fezzy-promo with `args`, its standard output or error (`stream` 1 or 2) into a pipe and the other
// into the file `other`; the pipe's read end (-1 when it cannot start).
inline int spawnPromo(const std::vector<std::string>& args, int stream, pid_t& pid,
                      const std::string& other = "/dev/null") {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], stream);
    posix_spawn_file_actions_addopen(&actions, stream == 1 ? 2 : 1, other.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string exe = promoBinary();
    std::vector<std::string> all = {exe};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        pid = -1;
        return -1;
    }
    return pipeFds[0];
}

// Waits up to 20 s for the process to end (then kills it); its exit status, -1 when killed or signalled.
inline int waitForExit(pid_t pid) {
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 200 && (done = ::waitpid(pid, &status, WNOHANG)) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs fezzy-promo with `args` to its end (killed after 20 s); its exit status (or -1) and standard error.
inline std::pair<int, std::string> runPromo(const std::vector<std::string>& args) {
    pid_t pid = -1;
    const int err = spawnPromo(args, 2, pid);
    if (err < 0) return {-1, ""};
    std::string text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    pollfd p{err, POLLIN, 0};
    while (std::chrono::steady_clock::now() < end && ::poll(&p, 1, 1000) >= 0) {
        if (!(p.revents & (POLLIN | POLLHUP))) continue;
        char buffer[512];
        const ssize_t n = ::read(err, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(err);
    return {waitForExit(pid), text};
}

class PromoProcess {
  public:
    PromoProcess() = default;
    PromoProcess(const PromoProcess&) = delete;
    PromoProcess& operator=(const PromoProcess&) = delete;
    // A service that does not stop cleanly (a sanitizer's report, a crash) fails the test that ran it.
    ~PromoProcess() {
        if (pid_ <= 0) return;
        const int status = stop();
        if (status != 0) ADD_FAILURE() << "fezzy-promo ended with status " << status << "; its log: " << log_;
    }

    // Starts it with --settings SAMPLE --port 0 and `args`; true once it prints its address.
    bool start(const std::vector<std::string>& args = {}) {
        std::vector<std::string> all = {"--settings", sampleSettings(), "--port", "0"};
        all.insert(all.end(), args.begin(), args.end());
        // Its standard error in a file named after the test, for when it fails.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        name += std::string(".") + testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        log_ = std::string(FEZZY_TEST_BINARY_DIR) + "/" + name + ".log";
        const int out = spawnPromo(all, 1, pid_, log_);
        if (out < 0) return false;
        std::string line;
        pollfd p{out, POLLIN, 0};
        while (line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
            char buffer[256];
            const ssize_t n = ::read(out, buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, static_cast<size_t>(n));
        }
        ::close(out);
        const std::string prefix = "PROMO: serving http://127.0.0.1:";
        if (line.rfind(prefix, 0) != 0) return false;
        port_ = std::stoi(line.substr(prefix.size()));
        return true;
    }

    // SIGTERM and the exit status (-1 when it had to be killed after 20 s or was not running).
    int stop() {
        if (pid_ <= 0) return -1;
        ::kill(pid_, SIGTERM);
        const int status = waitForExit(pid_);
        pid_ = -1;
        return status;
    }

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // A field of /proc/PID/status in kB ("VmHWM": the peak resident set, "VmRSS": the resident set now).
    long statusKb(const std::string& field) const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
        return -1;
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string log_;
};

class RawConnection {
  public:
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        timeval limit{kIoLimitSeconds, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    bool send(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // What arrived and was not read as an answer yet.
    const std::string& received() const { return pending_; }
    // Takes what has arrived without waiting; false once the server has closed the connection.
    bool poll() {
        char buffer[4096];
        while (true) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                pending_.append(buffer, static_cast<size_t>(n));
                continue;
            }
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
    // Whether the server has closed the connection (reads what is left; waits up to `seconds`).
    bool closedWithin(int seconds) {
        pollfd p{fd_, POLLIN, 0};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (::poll(&p, 1, 200) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return true;
            pending_.append(buffer, static_cast<size_t>(n));
        }
        return false;
    }
    // One answer; a HEAD request's or a 304's has no body. `bodyLimit`: bytes of the body kept (the rest is
    // counted in `bodyLength`). Nothing when the connection ends before a whole answer.
    std::optional<Reply> read(bool head = false, size_t bodyLimit = 64 * 1024 * 1024,
                              unsigned long long* bodyLength = nullptr) {
        Reply reply;
        size_t end;
        while ((end = pending_.find("\r\n\r\n")) == std::string::npos)
            if (!fill()) return std::nullopt;
        const std::string head_ = pending_.substr(0, end);
        pending_.erase(0, end + 4);
        if (head_.size() < 12 || head_.rfind("HTTP/1.1 ", 0) != 0) return std::nullopt;
        reply.status = std::stoi(head_.substr(9, 3));
        size_t at = head_.find("\r\n");
        while (at != std::string::npos) {
            const size_t next = head_.find("\r\n", at + 2);
            const std::string line =
                head_.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
            const size_t colon = line.find(':');
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            reply.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
            at = next;
        }
        if (head || reply.status == 304 || !reply.has("content-length")) return reply;
        unsigned long long left = std::stoull(reply.header("content-length"));
        if (bodyLength) *bodyLength = 0;
        while (left > 0) {
            if (pending_.empty() && !fill()) return std::nullopt;
            const size_t n = static_cast<size_t>(std::min<unsigned long long>(left, pending_.size()));
            if (reply.body.size() < bodyLimit)
                reply.body.append(pending_, 0, std::min(n, bodyLimit - reply.body.size()));
            if (bodyLength) *bodyLength += n;
            pending_.erase(0, n);
            left -= n;
        }
        return reply;
    }

  private:
    bool fill() {
        char buffer[64 * 1024];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        pending_.append(buffer, static_cast<size_t>(n));
        return true;
    }

    int fd_ = -1;
    std::string pending_;
};

// One request on a connection of its own: "GET PATH HTTP/1.1" with `headers` (each "Name: value").
inline std::optional<Reply> fetch(int port, const std::string& method, const std::string& path,
                                  const std::vector<std::string>& headers = {}) {
    RawConnection c(port);
    std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const std::string& h : headers) request += h + "\r\n";
    request += "Connection: close\r\n\r\n";
    if (!c.ok() || !c.send(request)) return std::nullopt;
    return c.read(method == "HEAD");
}

}  // namespace promotest
