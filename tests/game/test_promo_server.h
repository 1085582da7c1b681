#pragma once
// Servers for the promotion offer's tests.
//
// PromoTestServer: a tiny HTTP/1.1 server on 127.0.0.1 and an ephemeral port. Each path is given an answer
// (status and body) or told to hold its answer until release(); other paths get 404. Every connection gets
// one answer and is closed.
// PromoServiceProcess: the real fezzy-promo of this build tree (or $FEZZY_PROMO_BIN) with its sample
// settings on a free port.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace promotest {

class PromoTestServer {
  public:
    struct Answer {
        int status = 200;
        std::string body;
        bool hold = false;  // wait for release() (or the server's end) before answering; a stall if never
    };

    PromoTestServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~PromoTestServer() {
        stopping_ = true;
        release();
        ::shutdown(listen_, SHUT_RDWR);
        acceptor_.join();
        ::close(listen_);
        for (std::thread& t : connections_) t.join();
    }

    // Set before the request is sent.
    void route(const std::string& path, Answer answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = std::move(answer);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requestCount() const { return requests_; }
    std::vector<std::string> paths() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return paths_;
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        gate_.notify_all();
    }

    // A port on which nothing listens: bound once, then closed.
    static int closedPort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }

  private:
    void acceptLoop() {
        for (;;) {
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) return;
            if (stopping_) {
                ::close(fd);
                return;
            }
            ++requests_;
            connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    static void sendAll(int fd, const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

    void serve(int fd) {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<size_t>(n));
        }
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        Answer answer{404, "no route", false};
        {
            std::unique_lock<std::mutex> lock(mutex_);
            paths_.push_back(path);
            if (auto it = routes_.find(path); it != routes_.end()) answer = it->second;
            if (answer.hold) gate_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
        }
        if (!stopping_) {
            sendAll(fd, "HTTP/1.1 " + std::to_string(answer.status) +
                            " Test\r\nContent-Length: " + std::to_string(answer.body.size()) +
                            "\r\nConnection: close\r\n\r\n" + answer.body);
        }
        ::close(fd);
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::thread acceptor_;
    std::vector<std::thread> connections_;  // touched by the acceptor only, joined after it
    mutable std::mutex mutex_;
    std::condition_variable gate_;
    std::map<std::string, Answer> routes_;
    std::vector<std::string> paths_;
    bool released_ = false;
};

// fezzy-promo started on a free port of 127.0.0.1 with the sample settings; stopped with SIGTERM.
class PromoServiceProcess {
  public:
    static std::string binary() {
        if (const char* path = std::getenv("FEZZY_PROMO_BIN")) return path;
        return std::string(FEZZY_TEST_BINARY_DIR) + "/../../tools/promo/fezzy-promo";
    }

    bool start() {
        int out[2];
        if (::pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string exe = binary();
        const std::string settings = std::string(FEZZY_TEST_SOURCE_DIR) + "/../tools/promo/promo.json";
        std::vector<std::string> args = {exe, "--settings", settings, "--port", "0"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc != 0) {
            ::close(out[0]);
            pid_ = -1;
            return false;
        }
        // The service prints its address once it listens.
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
            char buffer[256];
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, static_cast<size_t>(n));
        }
        ::close(out[0]);
        const std::string prefix = "PROMO: serving ";
        if (line.rfind(prefix, 0) != 0) return false;
        url_ = line.substr(prefix.size(), line.find('\n') - prefix.size());
        return true;
    }

    ~PromoServiceProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

    const std::string& url() const { return url_; }

  private:
    pid_t pid_ = -1;
    std::string url_;
};

}  // namespace promotest
