#pragma once
// HttpRequest: one HTTP/1.x request of a client of fezzy-promo, read incrementally and within fixed bounds.
//
// RequestReader takes the bytes of a connection as they arrive (feed()) and reports when a whole request has
// been read (its head and any body, which is read and dropped: no route of the service takes one) or why the
// request is refused, as the status to answer:
//   400  a malformed request line, header, Content-Length or chunk
//   413  a body longer than kMaxBodyBytes (refused as soon as its declared length or its chunks pass it)
//   414  a request line longer than kMaxRequestLineBytes
//   431  a head longer than kMaxHeadBytes or with more than kMaxHeaderLines header lines
//   501  a Transfer-Encoding other than chunked
//   505  a version other than HTTP/1.0 and HTTP/1.1
// The reader keeps at most one head (kMaxHeadBytes) in memory, whatever the client sends.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace promo {

constexpr size_t kMaxRequestLineBytes = 8 * 1024;
constexpr size_t kMaxHeadBytes = 32 * 1024;
constexpr size_t kMaxHeaderLines = 100;
constexpr size_t kMaxRequestBodyBytes = 64 * 1024;

struct HttpRequest {
    std::string method;  // "GET"
    std::string target;  // as sent: "/sub/a%20b.js?x=1"
    std::string path;    // percent-decoded, query removed: "/sub/a b.js"
    int minorVersion = 1;
    std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased, values trimmed
    bool keepAlive = true;  // HTTP/1.1 without "Connection: close", or HTTP/1.0 with "keep-alive"
    int attempt = 0;        // how many times a handler has already put this request off (see HttpServer)

    // The first header of that lower-case name; empty when absent.
    std::string_view header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;
};

class RequestReader {
  public:
    enum class State { Head, Body, Done, Failed };

    // Consumes bytes from the front of `data` and returns how many it took; it stops after a whole request
    // (the rest belongs to the next one) or at a failure.
    size_t feed(std::string_view data);
    State state() const { return state_; }
    // Any byte of the request has arrived (a connection between requests has none).
    bool started() const { return started_; }
    // Once Done: the request. Once Failed: the status to answer and the reason for the log.
    const HttpRequest& request() const { return request_; }
    int failStatus() const { return failStatus_; }
    const std::string& failReason() const { return failReason_; }
    // Ready for the next request on the same connection.
    void reset();

  private:
    size_t feedHead(std::string_view data);
    size_t feedBody(std::string_view data);
    bool parseHead();
    bool parseRequestLine(std::string_view line);
    bool fail(int status, std::string reason);
    size_t failAfter(size_t consumed, int status, std::string reason);

    enum class BodyMode { Length, ChunkSize, ChunkData, ChunkDataEnd, Trailer };
    State state_ = State::Head;
    bool started_ = false;
    std::string head_;  // the head so far, then the chunk-size or trailer line being read
    HttpRequest request_;
    BodyMode bodyMode_ = BodyMode::Length;
    unsigned long long remaining_ = 0;  // bytes left in the body or the current chunk
    unsigned long long bodyBytes_ = 0;  // chunk bytes so far
    size_t trailerBytes_ = 0;
    int failStatus_ = 0;
    std::string failReason_;
};

// Percent-decodes a request path; false for a malformed escape.
bool decodePath(std::string_view encoded, std::string& decoded);

}  // namespace promo
