#pragma once
// A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port, for the HTTP client's tests. Every connection
// gets one answer and is closed. Routes:
//   /ok             200 with kOkBody (binary: it holds a NUL and a 0xff byte)
//   /missing        404 with "not here"
//   /gate           200 "opened" once release() has been called (a slow service the test controls)
//   /stall          never answers until release() (the client's timeout ends it)
//   /big            200 with a Content-Length of 2 MiB, then the bytes
//   /big-unsized    200 without a Content-Length: 2 MiB, then the connection closes
//   /redirect/N     302 to /redirect/N-1; /redirect/0 answers 200 "arrived"
//   /to-file        302 to file:///etc/passwd
//   /slow-drip      200, one byte every 200 ms for 10 s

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

constexpr char kOkBodyBytes[] = "{\"game\":\"Sky Blocks\",\"pkg\":\"skyblocks\"}\0\xff";
inline const std::string kOkBody(kOkBodyBytes, sizeof kOkBodyBytes - 1);
constexpr size_t kBigBody = 2 << 20;

class TestHttpServer {
  public:
    TestHttpServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~TestHttpServer() {
        release();
        stopping_ = true;
        ::shutdown(listen_, SHUT_RDWR);
        acceptor_.join();
        ::close(listen_);
        for (std::thread& t : connections_) t.join();
    }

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

    static void sendAll(int fd, const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

    static void answer(int fd, const std::string& status, const std::string& body,
                       const std::string& extra = "") {
        sendAll(fd, "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                        "\r\nConnection: close\r\n" + extra + "\r\n" + body);
    }

    bool waitForRelease(std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        return gate_.wait_for(lock, limit, [this] { return released_; });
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
        if (path == "/ok") {
            answer(fd, "200 OK", kOkBody);
        } else if (path == "/missing") {
            answer(fd, "404 Not Found", "not here");
        } else if (path == "/gate") {
            if (waitForRelease(std::chrono::seconds(20))) answer(fd, "200 OK", "opened");
        } else if (path == "/stall") {
            waitForRelease(std::chrono::seconds(20));
        } else if (path == "/big") {
            answer(fd, "200 OK", std::string(kBigBody, 'x'));
        } else if (path == "/big-unsized") {
            sendAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(kBigBody, 'x'));
        } else if (path.rfind("/redirect/", 0) == 0) {
            const int n = std::stoi(path.substr(10));
            if (n == 0)
                answer(fd, "200 OK", "arrived");
            else
                answer(fd, "302 Found", "", "Location: /redirect/" + std::to_string(n - 1) + "\r\n");
        } else if (path == "/to-file") {
            answer(fd, "302 Found", "", "Location: file:///etc/passwd\r\n");
        } else if (path == "/slow-drip") {
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 50\r\nConnection: close\r\n\r\n");
            for (int i = 0; i < 50 && !stopping_; ++i) {
                sendAll(fd, "x");
                if (waitForRelease(std::chrono::seconds(0))) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        } else {
            answer(fd, "404 Not Found", "no route");
        }
        ::close(fd);
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::thread acceptor_;
    std::vector<std::thread> connections_;  // touched by the acceptor only, joined after it
    std::mutex mutex_;
    std::condition_variable gate_;
    bool released_ = false;
};

}  // namespace fezzytest
