#pragma once
// The socket plumbing of the tests' small HTTP/1.1 servers: a listener on 127.0.0.1 and an ephemeral port,
// one thread per connection, the request line's path read, one answer, the connection closed. A server
// derives from it, answers in handle() and calls start() at the end of its own constructor (so no
// connection reaches handle() before the derived object exists). release() opens the gate that held
// answers wait on.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fezzytest {

class LoopbackHttpServer {
  public:
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requestCount() const { return requests_; }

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

  protected:
    LoopbackHttpServer() {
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
    }

    // A derived server's destructor calls stop() first, while its own members are still alive.
    virtual ~LoopbackHttpServer() { stop(); }

    void start() { acceptor_ = std::thread([this] { acceptLoop(); }); }

    void stop() {
        if (stopped_) return;
        stopped_ = true;
        stopping_ = true;
        release();
        ::shutdown(listen_, SHUT_RDWR);
        if (acceptor_.joinable()) acceptor_.join();
        ::close(listen_);
        for (std::thread& t : connections_) t.join();
    }

    // Answers one request for path on fd; the connection is closed afterwards.
    virtual void handle(int fd, const std::string& path) = 0;

    static void sendAll(int fd, const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

    static void answer(int fd, const std::string& status, const std::string& body,
                       const std::string& extraHeaders = "") {
        sendAll(fd, "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                        "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body);
    }

    // Waits until release() or the server's end; true when released within the limit.
    bool waitForRelease(std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        return gate_.wait_for(lock, limit, [this] { return released_; });
    }

    bool stopping() const { return stopping_; }

  private:
    void acceptLoop() {
        for (;;) {
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) return;  // shut down
            if (stopping_) {
                ::close(fd);
                return;
            }
            ++requests_;
            connections_.emplace_back([this, fd] { serve(fd); });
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
        handle(fd, request.substr(start, request.find(' ', start) - start));
        ::close(fd);
    }

    int listen_ = -1;
    int port_ = 0;
    bool stopped_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::thread acceptor_;
    std::vector<std::thread> connections_;  // touched by the acceptor only, joined after it
    std::mutex mutex_;
    std::condition_variable gate_;
    bool released_ = false;
};

}  // namespace fezzytest
