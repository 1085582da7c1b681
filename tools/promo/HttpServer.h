#pragma once
// HttpServer: the HTTP/1.1 server of fezzy-promo, one thread, every connection non-blocking on one epoll set.
//
// A connection that trickles its request costs a file descriptor and a bounded buffer, never a thread, so
// clients that are slow or silent do not hold up the others. Bounds (a connection past one is closed; a
// request refused by RequestReader is answered with its status, then closed):
//   kMaxConnections          open connections; at the bound, the one waiting longest for its request is
//   dropped
//                            to make room, or the new one is refused when none is waiting
//   kRequestTimeout          from a request's first byte until its head and body are in (408, closed)
//   kIdleTimeout             a connection with no request begun
//   kWriteStallTimeout       an answer the client does not take any of
//   kMaxRequestsPerConnection answers on one kept-alive connection; the last one says "Connection: close"
// A file body is sent straight from the file by the kernel, a slice at a time; it is never read into memory.
// After an answer that closes the connection, what the client still sends is read and dropped for up to
// kLingerTimeout, so the answer is not lost to a reset.
//
// The handler runs on the server's thread and must not block: work that takes long (hashing a large file)
// runs elsewhere; meanwhile the handler answers HttpResponse::putOff() and, once it is done, wake() makes the
// server ask again for every request put off (each time with HttpRequest::attempt one higher).

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tools/promo/HttpRequest.h"

namespace promo {

constexpr size_t kMaxConnections = 256;
constexpr size_t kMaxRequestsPerConnection = 100;
constexpr std::chrono::seconds kRequestTimeout{10};
constexpr std::chrono::seconds kIdleTimeout{5};
constexpr std::chrono::seconds kWriteStallTimeout{30};
constexpr std::chrono::seconds kLingerTimeout{2};
// How long a stop waits for answers in hand before it cuts their connections.
constexpr std::chrono::milliseconds kStopGrace{250};

// An open file descriptor, closed with its owner.
class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset();

  private:
    int fd_ = -1;
};

struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>>
        headers;  // Content-Length, Connection and Date are added
    std::string body;
    FileHandle file;  // when open, the body is fileLength bytes of it from fileOffset (and `body` is unused)
    unsigned long long fileOffset = 0, fileLength = 0;
    bool putOff = false;

    static HttpResponse text(int status, std::string body);
    static HttpResponse later();
};

class HttpServer {
  public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit HttpServer(Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds host:port (0: any free port); false with a log line when it cannot. The process ignores SIGPIPE
    // from then on.
    bool listen(const char* host, int port);
    // The bound port, once listening.
    int port() const { return port_; }
    // Serves until stop(); false when the event loop cannot run.
    bool run();
    // From any thread: ends run() after the answers in hand (at most kStopGrace).
    void stop();
    // From any thread: requests put off are handled again.
    void wake();

  private:
    struct Connection;
    using Clock = std::chrono::steady_clock;

    void acceptAll();
    void onEvent(Connection& c, unsigned events);
    void readFrom(Connection& c);
    void advance(Connection& c);
    void dispatch(Connection& c);
    void answerFailure(Connection& c, int status, const std::string& reason);
    void startAnswer(Connection& c, HttpResponse response, bool closeAfter);
    void writeTo(Connection& c);
    void finishAnswer(Connection& c);
    void linger(Connection& c);
    void watch(Connection& c, unsigned events);
    void close(Connection& c);
    void reap();
    void sweep(Clock::time_point now);
    void beginStop();
    bool evictOneWaiting();

    Handler handler_;
    int listenFd_ = -1, epollFd_ = -1, wakeFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    bool acceptPaused_ = false;
    Clock::time_point acceptResumeAt_{};
    Clock::time_point stopDeadline_{};
    std::unordered_map<int, std::unique_ptr<Connection>> connections_;
    std::vector<int> closed_;  // connections closed in this pass of the loop
};

}  // namespace promo
