#pragma once
// HttpClient: asynchronous GET requests. Transfers run one after another on a single worker thread (libcurl);
// each completion is handed to the main thread through a MainThreadQueue and runs there at the start of a
// frame, so game code never locks anything and no frame ever waits for the network.
//
// Safe by default (HttpLimits): http and https only, also for redirects; connect and total timeouts; a
// low-speed abort; a cap on the body counted as it arrives; a few redirects at most. A failure is a response
// with success false and a clear error text, never a hang or a crash. A non-2xx answer is a failure that
// keeps its status and body.

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "stage/net/HttpResponse.h"

namespace stage {

// True for an http:// or https:// URL (the scheme in any case): the only ones the client sends.
inline bool isHttpUrl(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        for (size_t i = 0; prefix[i]; ++i)
            if (i >= url.size() || std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
                return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

class MainThreadQueue;

class HttpClient {
  public:
    struct RequestInfo {
        unsigned id;
        std::string url;
        std::string tag;
        std::string
            state;  // "queued", "running", "finished" (waiting for the main thread), "completed", "failed"
    };

    // The process-wide client, delivering through the Director's main-thread queue. Owned by this class.
    static HttpClient* getInstance();

    // A client of its own (tests): completions go to `queue`, which must outlive the client's last delivery.
    explicit HttpClient(MainThreadQueue* queue);
    ~HttpClient();  // shutdown()
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET of `url`; the callback runs later on the main thread with the response. Returns the
    // request id.
    unsigned send(const std::string& url, const std::string& tag, HttpCallback callback);

    void setLimits(const HttpLimits& limits);  // for requests sent from now on
    HttpLimits limits() const;

    // Requests whose completion has not run yet.
    size_t pendingCount() const;
    // The latest requests (at most 256), oldest first, for state dumps.
    std::vector<RequestInfo> requests() const;

    // Main thread: waits up to `seconds` in real time until every transfer is over, then runs the waiting
    // completions at once. True when nothing is pending afterwards.
    bool waitForIdle(double seconds);
    // Main thread: runs the completions of finished transfers now (a frame does this through the queue).
    size_t deliverFinished();

    // Stops the worker: aborts the running transfer, drops queued ones (their completions never run) and
    // joins.
    void shutdown();

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace stage
