/*
 * Serves HTTP from a single thread: run() waits on one epoll set holding the listening socket, an
 * eventfd and the client sockets, and routes events by descriptor. Bytes go from readFrom()
 * through the connection's RequestReader to dispatch(), whose answer startAnswer() formats and
 * writeTo() sends, after which finishAnswer() goes back to reading, lingers or closes. listen()
 * has to succeed before run(); stop() and wake() reach the loop through the eventfd, so other
 * threads may call them. close() merely marks a connection and reap() frees it later, so a
 * reference held further up the stack stays valid.
 */
#include "tools/promo/HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace promo {

namespace {

// What one pass of the loop reads or sends on a connection before it looks at the others.
constexpr size_t kReadSlice = 16 * 1024;
// With kReadSlice this caps one event at 4 x 16 KiB = 64 KiB read. The epoll set is
// level-triggered, so whatever is left is reported again on the next pass.
constexpr int kReadsPerEvent = 4;
constexpr size_t kSendSlice = 256 * 1024;
// At most 4 x 256 KiB = 1 MiB of a file goes out per event, so one fast download cannot hold the
// thread.
constexpr int kSendsPerEvent = 4;
// Caps the sleep in epoll_wait(), so sweep() still runs when no socket is active; a deadline may
// be noticed about this much late.
constexpr int kLoopTickMs = 100;

const char* reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 206:
            return "Partial Content";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 413:
            return "Content Too Large";
        case 414:
            return "URI Too Long";
        case 416:
            return "Range Not Satisfiable";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        // An unlisted status still gets a phrase, so the status line stays well formed.
        default:
            return "Unknown";
    }
}

std::string httpDate() {
    char text[64];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

// Statuses 1xx, 204 and 304 never carry a body in HTTP; startAnswer() then leaves out both
// Content-Length and the body.
bool hasBody(int status) {
    return status >= 200 && status != 204 && status != 304;
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // Without this check a self-move would close the descriptor and leave the handle empty.
    if (this != &other) {
        reset();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void FileHandle::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

HttpResponse HttpResponse::text(int status, std::string body) {
    HttpResponse r;
    r.status = status;
    r.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    r.body = std::move(body);
    return r;
}

// Only putOff matters here: dispatch() tests it before it looks at the status, which stays at its
// default of 200.
HttpResponse HttpResponse::later() {
    HttpResponse r;
    r.putOff = true;
    return r;
}

// State of one client socket. Reading leads to Writing, by way of Waiting when the handler puts
// the request off; Writing leads back to Reading, or to Lingering or Closed when the connection is
// to end.
struct HttpServer::Connection {
    // Closed: taken off the epoll set, freed at the end of the loop's pass (callers up the stack may still
    // hold it).
    enum class Phase { Reading, Waiting, Writing, Lingering, Closed };
    FileHandle socket;
    Phase phase = Phase::Reading;
    RequestReader reader;
    std::string in;  // bytes received and not yet taken by the reader
    // A copy of the reader's request, kept so that a request put off can be handed to the handler
    // again and so that later log lines can name its path.
    HttpRequest request;
    std::string out;
    size_t outSent = 0;
    FileHandle file;
    off_t fileOffset = 0;
    // Zero when the answer has no file part; writeTo() counts it down and takes zero, with `out`
    // fully sent, as the end of the answer.
    unsigned long long fileLeft = 0;
    bool closeAfter = false;
    size_t answered = 0;
    int status = 0;
    Clock::time_point
        since{};  // the phase's start (Reading: the connection's idle time or the request's start)
    Clock::time_point deadline{};  // when the phase gives up
    // The event mask now registered with epoll. It must match the kernel's, since watch() skips
    // the system call when the two are equal.
    unsigned watched = 0;
};

HttpServer::HttpServer(Handler handler) : handler_(std::move(handler)) {}

// Defined below Connection because destroying the unique_ptrs in connections_ needs the complete
// type.
HttpServer::~HttpServer() {
    connections_.clear();
    if (listenFd_ >= 0) ::close(listenFd_);
    if (epollFd_ >= 0) ::close(epollFd_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

bool HttpServer::listen(const char* host, int port) {
    // sendfile() has no MSG_NOSIGNAL: a client gone mid-file would raise SIGPIPE and end the process, where
    // EPIPE is all the server needs to close that connection.
    ::signal(SIGPIPE, SIG_IGN);
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Descriptors that did open stay in their members, and the destructor closes them.
    if (listenFd_ < 0 || epollFd_ < 0 || wakeFd_ < 0) {
        std::fprintf(stderr, "PROMO: cannot set up the server: %s\n", std::strerror(errno));
        return false;
    }
    // Lets a restarted server bind the port while connections of its predecessor are still in
    // TIME_WAIT.
    const int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, host, &address.sin_addr) != 1 ||
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 128) != 0) {
        std::fprintf(stderr, "PROMO: cannot listen on %s:%d: %s\n", host, port, std::strerror(errno));
        return false;
    }
    // Asks the kernel for the port actually bound: with port 0 it is known only now.
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Events carry the descriptor, not a pointer; run() compares it with the two fixed ones and
    // looks others up in connections_.
    epoll_event listenEvent{EPOLLIN, {.fd = listenFd_}};
    epoll_event wakeEvent{EPOLLIN, {.fd = wakeFd_}};
    ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &listenEvent);
    ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &wakeEvent);
    return true;
}

void HttpServer::stop() {
    stopping_ = true;  // read only after the eventfd below wakes the loop
    wake();
}

void HttpServer::wake() {
    // Writing adds 1 to the eventfd's counter. EAGAIN means the counter is full, so a wake-up is
    // already pending and nothing is lost.
    const uint64_t one = 1;
    if (::write(wakeFd_, &one, sizeof one) < 0 && errno != EAGAIN)
        std::fprintf(stderr, "PROMO: cannot wake the server: %s\n", std::strerror(errno));
}

bool HttpServer::run() {
    if (epollFd_ < 0) return false;
    epoll_event events[64];
    bool stopBegun = false;
    // Once the stop has begun, the loop goes on only while connections remain and the grace period
    // lasts.
    while (!stopBegun || (!connections_.empty() && Clock::now() < stopDeadline_)) {
        // An interrupted wait gives n = -1 with EINTR: the event loop below runs zero times and
        // the pass goes on to sweep().
        const int n = ::epoll_wait(epollFd_, events, 64, kLoopTickMs);
        if (n < 0 && errno != EINTR) {
            std::fprintf(stderr, "PROMO: the event loop failed: %s\n", std::strerror(errno));
            return false;
        }
        bool woken = false;
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == listenFd_) {
                acceptAll();
            } else if (fd == wakeFd_) {
                uint64_t count = 0;
                // Reading sets the counter back to zero, so three wake() calls before this point
                // cost one retry round, not three. The read stands left of the || so that it is
                // carried out in any case.
                woken = ::read(wakeFd_, &count, sizeof count) == sizeof count || woken;
            } else if (auto it = connections_.find(fd); it != connections_.end()) {
                // A connection closed earlier in this pass is still in the map; onEvent() ignores
                // it by its phase.
                onEvent(*it->second, events[i].events);
            }
        }
        // Comes before the retry round, so put-off requests get one more try in the same pass, and
        // their answers already say that the connection closes.
        if (woken && stopping_ && !stopBegun) {
            stopBegun = true;
            beginStop();
        }
        if (woken) {
            std::vector<Connection*> waiting;
            for (auto& [fd, c] : connections_)
                if (c->phase == Connection::Phase::Waiting) waiting.push_back(c.get());
            for (Connection* c : waiting) {
                if (c->phase != Connection::Phase::Waiting) continue;
                // The handler sees 0 on the first call, 1 on the first retry and so on; the count
                // goes up on every wake-up, whichever request the wake-up was meant for.
                ++c->request.attempt;
                dispatch(*c);
            }
        }
        // Sweeping after the events lets bytes that arrived in this pass count before a deadline
        // is enforced.
        sweep(Clock::now());
        reap();
    }
    if (!connections_.empty()) std::fprintf(stderr, "PROMO: stopped (open connections cut)\n");
    connections_.clear();
    return true;
}

void HttpServer::beginStop() {
    if (listenFd_ >= 0) {
        // While accepting is paused the listener is already off the epoll set.
        if (!acceptPaused_) ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
        ::close(listenFd_);
        // The -1 also keeps sweep() from putting the closed listener back on the epoll set.
        listenFd_ = -1;
    }
    stopDeadline_ = Clock::now() + kStopGrace;
    std::vector<Connection*> idle;
    for (auto& [fd, c] : connections_) {
        // Answers being written now end in close() instead of another read. For Waiting
        // connections dispatch() works the value out again, with stopping_ taken into account.
        c->closeAfter = true;
        if (c->phase == Connection::Phase::Reading || c->phase == Connection::Phase::Lingering)
            idle.push_back(c.get());
    }
    for (Connection* c : idle) close(*c);
    reap();
}

void HttpServer::acceptAll() {
    while (true) {
        // Accepts until the call fails; on EAGAIN the queue is empty, and after other errors the
        // level-triggered listener reports again.
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE) {
                // Out of descriptors: make room by the connection waiting longest, else the queue waits a
                // tick.
                if (evictOneWaiting()) continue;
                std::fprintf(stderr, "PROMO: out of file descriptors; new connections wait\n");
                ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
                // A listener left on the level-triggered set would wake the loop at once, over and
                // over, while no descriptor is free. sweep() puts it back after acceptResumeAt_.
                acceptPaused_ = true;
                acceptResumeAt_ = Clock::now() + std::chrono::milliseconds(kLoopTickMs);
            }
            return;
        }
        // Closed connections stay in the map until reap(), so they are subtracted: 256 entries of
        // which one is closed count as 255, and the newcomer is let in.
        if (connections_.size() - closed_.size() >= kMaxConnections && !evictOneWaiting()) {
            ::close(fd);
            continue;
        }
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto c = std::make_unique<Connection>();
        c->socket = FileHandle(fd);
        c->since = Clock::now();
        c->deadline = c->since + kIdleTimeout;
        // Mirrors the EPOLLIN registered just below, as watch() relies on it.
        c->watched = EPOLLIN;
        epoll_event event{EPOLLIN, {.fd = fd}};
        ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event);
        // The descriptor is a unique key: a closed connection keeps its socket open until reap()
        // erases it, so the kernel cannot hand out the same number before that.
        connections_.emplace(fd, std::move(c));
    }
}

// Picks the Reading connection with the earliest `since`, which is either idle or partway through
// a request, and closes it without an answer. Connections being answered or put off are not
// candidates; false when there is no other kind.
bool HttpServer::evictOneWaiting() {
    Connection* oldest = nullptr;
    for (auto& [fd, c] : connections_)
        if (c->phase == Connection::Phase::Reading && (!oldest || c->since < oldest->since)) oldest = c.get();
    if (!oldest) return false;
    std::fprintf(stderr, "PROMO: %zu connections open: the one waiting longest for its request is closed\n",
                 connections_.size() - closed_.size());
    close(*oldest);
    return true;
}

void HttpServer::watch(Connection& c, unsigned events) {
    if (c.watched == events) return;
    epoll_event event{events, {.fd = c.socket.get()}};
    ::epoll_ctl(epollFd_, EPOLL_CTL_MOD, c.socket.get(), &event);
    c.watched = events;
}

void HttpServer::close(Connection& c) {
    // Makes a second close harmless; without it the descriptor would enter closed_ twice.
    if (c.phase == Connection::Phase::Closed) return;
    ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, c.socket.get(), nullptr);
    c.phase = Connection::Phase::Closed;
    c.file.reset();
    // Only queued here: the Connection object and its socket live on until reap(), while the open
    // file is given back at once.
    closed_.push_back(c.socket.get());
}

void HttpServer::reap() {
    for (const int fd : closed_) connections_.erase(fd);  // closes the socket with it
    closed_.clear();
}

void HttpServer::onEvent(Connection& c, unsigned events) {
    switch (c.phase) {
        case Connection::Phase::Reading:
        case Connection::Phase::Lingering:
            // The event flags need no look here, because recv() itself reports an error or the end
            // of the stream.
            readFrom(c);
            break;
        case Connection::Phase::Writing:
            if (events & (EPOLLERR | EPOLLHUP))
                close(c);
            else
                writeTo(c);
            break;
        case Connection::Phase::Waiting:
            // epoll reports errors and hang-ups even with an empty mask, so a client that vanishes
            // while its request is put off is noticed.
            if (events & (EPOLLERR | EPOLLHUP)) close(c);
            break;
        case Connection::Phase::Closed:
            break;
    }
}

void HttpServer::readFrom(Connection& c) {
    char buffer[kReadSlice];
    for (int i = 0; i < kReadsPerEvent; ++i) {
        const ssize_t n = ::recv(c.socket.get(), buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (n <= 0) {
            // The client is gone (or done sending, which without a whole request is the same).
            return close(c);
        }
        // Dropped bytes do not extend the deadline, so lingering ends on time even if the client
        // keeps sending.
        if (c.phase == Connection::Phase::Lingering) continue;
        c.in.append(buffer, static_cast<size_t>(n));
        advance(c);
        // Once a request is taken, further input stays in the socket until its answer is out,
        // which holds back a client that sends ahead.
        if (c.phase != Connection::Phase::Reading) return;
    }
}

// Feeds buffered bytes to the reader until they run out or the phase changes. An answer sent at
// once re-enters this method through finishAnswer(), so the used bytes are erased before
// dispatch(); kMaxRequestsPerConnection bounds the nesting.
void HttpServer::advance(Connection& c) {
    while (c.phase == Connection::Phase::Reading && !c.in.empty()) {
        const bool wasStarted = c.reader.started();
        const size_t used = c.reader.feed(c.in);
        c.in.erase(0, used);
        // The first byte of a request replaces the idle deadline with the request deadline. Later
        // bytes do not renew it, so trickling gains no time.
        if (!wasStarted && c.reader.started()) {
            c.since = Clock::now();
            c.deadline = c.since + kRequestTimeout;
        }
        if (c.reader.state() == RequestReader::State::Done) {
            c.request = c.reader.request();
            dispatch(c);
        } else if (c.reader.state() == RequestReader::State::Failed) {
            answerFailure(c, c.reader.failStatus(), c.reader.failReason());
        } else if (used == 0) {
            // The reader took nothing and did not finish; another turn with the same bytes would
            // loop forever.
            break;
        }
    }
}

void HttpServer::dispatch(Connection& c) {
    HttpResponse response;
    try {
        response = handler_(c.request);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "PROMO: %s %s failed: %s\n", c.request.method.c_str(), c.request.path.c_str(),
                     e.what());
        response = HttpResponse::text(500, "internal error\n");
    }
    if (response.putOff) {
        c.phase = Connection::Phase::Waiting;
        // Stops watching for input, which would otherwise wake the level-triggered loop
        // continuously. No deadline applies in this phase; wake() or a hang-up ends it.
        watch(c, 0);
        return;
    }
    std::fprintf(stderr, "PROMO: %s %s -> %d\n", c.request.method.c_str(), c.request.path.c_str(),
                 response.status);
    // `answered` counts finished answers, so with 99 behind it the one being built is the 100th
    // and says that the connection closes.
    const bool closeAfter = !c.request.keepAlive || c.answered + 1 >= kMaxRequestsPerConnection || stopping_;
    startAnswer(c, std::move(response), closeAfter);
}

void HttpServer::answerFailure(Connection& c, int status, const std::string& reason) {
    std::fprintf(stderr, "PROMO: a request refused (%s) -> %d\n", reason.c_str(), status);
    // Clears what the previous request left: after a HEAD, for example, a refusal would otherwise
    // go out without its body.
    c.request = HttpRequest{};
    startAnswer(c, HttpResponse::text(status, std::string(reasonPhrase(status)) + "\n"), true);
}

void HttpServer::startAnswer(Connection& c, HttpResponse response, bool closeAfter) {
    const bool head = c.request.method == "HEAD";
    const bool body = hasBody(response.status);
    // HEAD still gets the length the body would have; only the body itself is left out below.
    const unsigned long long length = response.file ? response.fileLength : response.body.size();
    std::string& out = c.out;
    out = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    out += "Date: " + httpDate() + "\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    if (body) out += "Content-Length: " + std::to_string(length) + "\r\n";
    if (closeAfter)
        out += "Connection: close\r\n";
    else if (c.request.minorVersion == 0)
        out += "Connection: keep-alive\r\n";
    out += "\r\n";
    if (body && !head) {
        if (response.file) {
            c.file = std::move(response.file);
            c.fileOffset = static_cast<off_t>(response.fileOffset);
            c.fileLeft = response.fileLength;
        } else {
            out += response.body;
        }
    }
    c.outSent = 0;
    c.status = response.status;
    c.closeAfter = closeAfter;
    c.phase = Connection::Phase::Writing;
    c.deadline = Clock::now() + kWriteStallTimeout;
    // Tries to send right away; a small answer usually fits the socket buffer and needs no
    // EPOLLOUT round.
    writeTo(c);
}

void HttpServer::writeTo(Connection& c) {
    for (int i = 0; i < kSendsPerEvent; ++i) {
        ssize_t n = 0;
        // The head, with any text body, goes out in full before the first file slice; sendfile()
        // moves fileOffset on by itself.
        if (c.outSent < c.out.size()) {
            n = ::send(c.socket.get(), c.out.data() + c.outSent, c.out.size() - c.outSent, MSG_NOSIGNAL);
            if (n > 0) c.outSent += static_cast<size_t>(n);
        } else if (c.fileLeft > 0) {
            n = ::sendfile(c.socket.get(), c.file.get(), &c.fileOffset,
                           static_cast<size_t>(std::min<unsigned long long>(c.fileLeft, kSendSlice)));
            if (n > 0) c.fileLeft -= static_cast<unsigned long long>(n);
            if (n == 0) {
                // The file shrank under the answer: its promised length cannot be kept.
                std::fprintf(stderr, "PROMO: %s changed while it was sent; the connection is closed\n",
                             c.request.path.c_str());
                return close(c);
            }
        } else {
            return finishAnswer(c);
        }
        if (n < 0) {
            // Leaves the loop before the deadline is renewed, so only bytes actually taken count
            // as progress.
            if (errno == EAGAIN || errno == EINTR) break;
            return close(c);
        }
        c.deadline = Clock::now() + kWriteStallTimeout;
    }
    // The last permitted send may have completed the answer; finishing here saves waiting for
    // another event.
    if (c.outSent == c.out.size() && c.fileLeft == 0) return finishAnswer(c);
    watch(c, EPOLLOUT);
}

void HttpServer::finishAnswer(Connection& c) {
    ++c.answered;
    // clear() alone would keep the capacity, and an idle connection would hold on to the memory of
    // its last answer.
    c.out.clear();
    c.out.shrink_to_fit();
    c.file.reset();
    // While stopping, what the client still sends is not waited for.
    if (c.closeAfter) return stopping_ ? close(c) : linger(c);
    // The reader and the phase must be reset before advance(), which runs only in Reading and
    // feeds this same reader.
    c.reader.reset();
    c.phase = Connection::Phase::Reading;
    c.since = Clock::now();
    c.deadline = c.since + kIdleTimeout;
    watch(c, EPOLLIN);
    advance(c);  // a request the client sent behind the last one
}

void HttpServer::linger(Connection& c) {
    ::shutdown(c.socket.get(), SHUT_WR);
    // Requests sent behind the closing answer get none, so their bytes are dropped.
    c.in.clear();
    c.in.shrink_to_fit();
    c.phase = Connection::Phase::Lingering;
    c.deadline = Clock::now() + kLingerTimeout;
    watch(c, EPOLLIN);
}

void HttpServer::sweep(Clock::time_point now) {
    if (acceptPaused_ && listenFd_ >= 0 && now >= acceptResumeAt_) {
        epoll_event event{EPOLLIN, {.fd = listenFd_}};
        ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &event);
        acceptPaused_ = false;
    }
    std::vector<Connection*> late;
    for (auto& [fd, c] : connections_)
        if (c->phase != Connection::Phase::Waiting && c->phase != Connection::Phase::Closed &&
            now >= c->deadline)
            late.push_back(c.get());
    for (Connection* c : late) {
        // Only a request that has begun is owed a 408; an idle, stalled or lingering connection is
        // closed without a further answer.
        if (c->phase == Connection::Phase::Reading && c->reader.started()) {
            answerFailure(*c, 408, "not complete within " + std::to_string(kRequestTimeout.count()) + " s");
        } else {
            if (c->phase == Connection::Phase::Writing)
                std::fprintf(stderr, "PROMO: %s: the client took nothing for %lld s; closed\n",
                             c->request.path.c_str(), static_cast<long long>(kWriteStallTimeout.count()));
            close(*c);
        }
    }
}

}  // namespace promo
