// HttpClient in the browser: each GET is an emscripten_fetch (the page's own fetch machinery); its completion
// arrives on the main thread between frames and is handed on through the MainThreadQueue, so the game sees
// the same order of events as with the native worker. Only http and https URLs are fetched, under the same
// total timeout and body cap; redirects are the browser's (same origin rules apply). waitForIdle cannot block
// a browser's only thread: it delivers what has arrived and says whether anything is still pending.
#include <emscripten/fetch.h>

#include <cctype>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/core/MainThreadQueue.h"
#include "stage/net/HttpClient.h"

namespace stage {
namespace {

constexpr size_t kRequestHistory = 256;

struct Job {
    unsigned id = 0;
    HttpLimits limits;
    HttpCallback callback;
    HttpResponse response;
};

}  // namespace

struct HttpClient::Shared : std::enable_shared_from_this<HttpClient::Shared> {
    MainThreadQueue* queue = nullptr;
    mutable std::mutex mutex;  // the header's const members lock; one thread here
    std::map<unsigned, std::unique_ptr<Job>> running;
    std::deque<std::unique_ptr<Job>> finished;
    std::deque<std::pair<unsigned, RequestInfo>> history;
    bool stopping = false;
    size_t pending = 0;
    HttpLimits limits;
    unsigned nextId = 1;

    void setState(unsigned id, const char* state) {
        for (auto& [hid, info] : history)
            if (hid == id) info.state = state;
    }
    void finish(unsigned id) {
        auto it = running.find(id);
        if (it == running.end()) return;
        std::unique_ptr<Job> job = std::move(it->second);
        running.erase(it);
        if (!job->response.success)
            logWarning("HTTP: GET %s failed: %s", job->response.url.c_str(), job->response.error.c_str());
        setState(job->id, "finished");
        finished.push_back(std::move(job));
        if (queue)
            queue->post([weak = weak_from_this()] {
                if (auto self = weak.lock()) self->deliver();
            });
    }
    size_t deliver() {
        std::deque<std::unique_ptr<Job>> ready;
        ready.swap(finished);
        for (std::unique_ptr<Job>& job : ready) {
            if (job->callback) job->callback(job->response);
            setState(job->id, job->response.success ? "completed" : "failed");
            if (pending > 0) --pending;
        }
        return ready.size();
    }
};

HttpClient* HttpClient::getInstance() {
    static HttpClient client(&Director::getInstance()->getMainThreadQueue());
    return &client;
}

HttpClient::HttpClient(MainThreadQueue* queue) : shared_(std::make_shared<Shared>()) {
    shared_->queue = queue;
}

HttpClient::~HttpClient() {
    shutdown();
}

void HttpClient::setLimits(const HttpLimits& limits) {
    shared_->limits = limits;
}

HttpLimits HttpClient::limits() const {
    return shared_->limits;
}

unsigned HttpClient::send(const std::string& url, const std::string& tag, HttpCallback callback) {
    Shared& s = *shared_;
    auto job = std::make_unique<Job>();
    job->id = s.nextId++;
    job->limits = s.limits;
    job->callback = std::move(callback);
    job->response.url = url;
    job->response.tag = tag;
    const unsigned id = job->id;
    s.history.push_back({id, {id, url, tag, "queued"}});
    if (s.history.size() > kRequestHistory) s.history.pop_front();
    if (s.stopping) {
        logWarning("HTTP: client shut down; GET %s not sent", url.c_str());
        s.setState(id, "failed");
        return id;
    }
    ++s.pending;
    if (!isHttpUrl(url)) {
        job->response.error = "only http and https URLs are fetched";
        s.running[id] = std::move(job);
        s.finish(id);
        return id;
    }
    const long timeoutMs = job->limits.totalTimeoutMs;
    s.running[id] = std::move(job);
    s.setState(id, "running");

    // The fetch's userData: the client's state, held weakly (a client gone before the answer is skipped),
    // and the request id. Declared here, where the client's private state may be named.
    struct FetchContext {
        std::weak_ptr<Shared> shared;
        unsigned id;
    };
    auto done = [](emscripten_fetch_t* fetch) {
        std::unique_ptr<FetchContext> context(static_cast<FetchContext*>(fetch->userData));
        if (auto shared = context->shared.lock()) {
            auto it = shared->running.find(context->id);
            if (it != shared->running.end()) {
                Job& job = *it->second;
                HttpResponse& r = job.response;
                r.status = fetch->status;
                const size_t n = static_cast<size_t>(fetch->numBytes);
                if (n > job.limits.maxBodyBytes) {
                    r.error =
                        "response body larger than " + std::to_string(job.limits.maxBodyBytes) + " bytes";
                } else {
                    if (fetch->data && n > 0)
                        r.body.assign(reinterpret_cast<const uint8_t*>(fetch->data),
                                      reinterpret_cast<const uint8_t*>(fetch->data) + n);
                    if (fetch->status == 0)
                        r.error =
                            fetch->statusText[0] ? fetch->statusText : "no answer (network error or timeout)";
                    else if (fetch->status < 200 || fetch->status > 299)
                        r.error = "HTTP status " + std::to_string(fetch->status);
                    else
                        r.success = true;
                }
                shared->finish(context->id);
            }
        }
        emscripten_fetch_close(fetch);
    };

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = timeoutMs > 0 ? static_cast<unsigned long>(timeoutMs) : 0;
    attr.userData = new FetchContext{shared_, id};
    attr.onsuccess = done;
    attr.onerror = done;
    emscripten_fetch(&attr, url.c_str());
    return id;
}

size_t HttpClient::deliverFinished() {
    return shared_->deliver();
}

size_t HttpClient::pendingCount() const {
    return shared_->pending;
}

std::vector<HttpClient::RequestInfo> HttpClient::requests() const {
    std::vector<RequestInfo> out;
    out.reserve(shared_->history.size());
    for (const auto& entry : shared_->history) out.push_back(entry.second);
    return out;
}

bool HttpClient::waitForIdle(double) {
    shared_->deliver();
    return shared_->pending == 0;
}

void HttpClient::shutdown() {
    Shared& s = *shared_;
    if (s.stopping) return;
    s.stopping = true;
    // Running fetches complete into a client that no longer delivers: their context holds it weakly and
    // the jobs are dropped here.
    for (auto& [id, job] : s.running) s.setState(id, "failed");
    for (auto& job : s.finished) s.setState(job->id, "failed");
    s.running.clear();
    s.finished.clear();
}

}  // namespace stage
