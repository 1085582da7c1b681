#include "stage/net/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <cassert>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/core/MainThreadQueue.h"

namespace stage {
namespace {

constexpr size_t kRequestHistory = 256;

// A job goes through Queued, Running and Finished and, after its callback, to Completed or Failed,
// so a failed transfer still reads as finished until it is delivered. Shutdown, or a send after
// it, leads straight to Failed.
enum class RequestState { Queued, Running, Finished, Completed, Failed };

const char* stateName(RequestState s) {
    switch (s) {
        case RequestState::Queued:
            return "queued";
        case RequestState::Running:
            return "running";
        case RequestState::Finished:
            return "finished";
        case RequestState::Completed:
            return "completed";
        case RequestState::Failed:
            return "failed";
    }
    return "?";
}

struct Job {
    unsigned id = 0;
    HttpLimits limits;
    HttpCallback callback;
    HttpResponse response;  // url and tag filled at send; the rest by the worker
};

// Per-transfer context for curl's callbacks.
struct Transfer {
    Job* job;
    const std::atomic<bool>* stopping;
    bool overCap = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::vector<uint8_t>& body = t->job->response.body;
    // Exactly reaching the cap still passes. With the default of 1048576, 1048000 bytes held plus
    // a chunk of 1000 make 1049000, so the whole chunk is refused.
    if (body.size() + n > t->job->limits.maxBodyBytes) {
        t->overCap = true;
        return 0;  // curl stops the transfer with a write error
    }
    body.insert(body.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + n);
    return n;
}

// A non-zero return makes curl abort. curl calls this regularly even when no data arrives, so a
// stalled transfer notices the shutdown too.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

}  // namespace

struct HttpClient::Shared : std::enable_shared_from_this<HttpClient::Shared> {
    MainThreadQueue* queue = nullptr;
    mutable std::mutex mutex;
    std::condition_variable wake;  // the worker waits for jobs
    std::condition_variable idle;  // waitForIdle waits for the worker
    std::deque<std::unique_ptr<Job>> queued;
    std::deque<std::unique_ptr<Job>> finished;
    std::deque<std::pair<unsigned, RequestInfo>> history;
    std::atomic<bool> stopping{false};
    bool running = false;  // the worker holds a job
    size_t pending = 0;    // sent, completion not yet run
    HttpLimits limits;
    unsigned nextId = 1;
    std::thread worker;
    // The worker's transfer loop, while the worker runs (mutex held to read or change it): shutdown()
    // wakes it out of its wait for the socket, so a stalled transfer never holds up a quit.
    CURLM* multi = nullptr;

    void setState(unsigned id, RequestState s) {  // mutex held
        for (auto& [hid, info] : history)
            if (hid == id) info.state = stateName(s);
    }
    void work();
    void perform(CURL* curl, Job& job);
    CURLcode runTransfer(CURL* curl);
    size_t deliver();
};

void HttpClient::Shared::perform(CURL* curl, Job& job) {
    HttpResponse& r = job.response;
    if (!isHttpUrl(r.url)) {
        r.error = "only http and https URLs are fetched";
        return;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    Transfer transfer{&job, &stopping};
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, job.limits.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.limits.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.limits.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, job.limits.lowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, job.limits.lowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.limits.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts must not raise signals in a threaded process
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "fezzy-doctor/0.1");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode code = runTransfer(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    if (transfer.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "response body larger than " + std::to_string(job.limits.maxBodyBytes) + " bytes";
        r.body.clear();
    } else if (code == CURLE_ABORTED_BY_CALLBACK && stopping) {
        r.error = "cancelled at shutdown";
    } else if (code != CURLE_OK) {
        r.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    } else if (status < 200 || status > 299) {
        r.error = "HTTP status " + std::to_string(status);
    } else {
        r.success = true;
    }
}

CURLcode HttpClient::Shared::runTransfer(CURL* curl) {
    CURLM* loop = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        loop = multi;
    }
    if (!loop) return curl_easy_perform(curl);
    if (curl_multi_add_handle(loop, curl) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode code = CURLE_OK;
    for (;;) {
        int active = 0;
        if (curl_multi_perform(loop, &active) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (active == 0) {
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(loop, &left))
                if (m->msg == CURLMSG_DONE && m->easy_handle == curl) code = m->data.result;
            break;
        }
        if (stopping) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Returns on socket activity, curl's own timers, or shutdown()'s wake-up.
        if (curl_multi_poll(loop, nullptr, 0, 1000, nullptr) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
    }
    curl_multi_remove_handle(loop, curl);
    return code;
}

void HttpClient::Shared::work() {
    CURL* curl = curl_easy_init();
    CURLM* loop = curl_multi_init();
    std::unique_lock<std::mutex> lock(mutex);
    multi = loop;
    for (;;) {
        wake.wait(lock, [&] { return stopping || !queued.empty(); });
        if (stopping) break;
        std::unique_ptr<Job> job = std::move(queued.front());
        queued.pop_front();
        running = true;
        setState(job->id, RequestState::Running);
        lock.unlock();
        if (curl)
            perform(curl, *job);
        else
            job->response.error = "cannot start a transfer (curl_easy_init failed)";
        if (!job->response.success)
            logWarning("HTTP: GET %s failed: %s", job->response.url.c_str(), job->response.error.c_str());
        lock.lock();
        running = false;
        // Even at shutdown the job goes to `finished`: its callback may hold game objects, which must only be
        // released on the main thread.
        setState(job->id, RequestState::Finished);
        finished.push_back(std::move(job));
        if (stopping) break;
        idle.notify_all();
        // The task holds the client's state weakly: a client gone before the frame runs is simply skipped.
        if (queue)
            queue->post([weak = weak_from_this()] {
                if (auto self = weak.lock()) self->deliver();
            });
    }
    running = false;
    multi = nullptr;
    idle.notify_all();
    lock.unlock();
    if (curl) curl_easy_cleanup(curl);
    if (loop) curl_multi_cleanup(loop);
}

HttpClient* HttpClient::getInstance() {
    static HttpClient client(&Director::getInstance()->getMainThreadQueue());
    return &client;
}

HttpClient::HttpClient(MainThreadQueue* queue) : shared_(std::make_shared<Shared>()) {
    // libcurl's global setup is done once per process, before the first handle is made, however
    // many clients there are.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    shared_->queue = queue;
}

HttpClient::~HttpClient() {
    shutdown();
}

void HttpClient::setLimits(const HttpLimits& limits) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->limits = limits;
}

HttpLimits HttpClient::limits() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->limits;
}

unsigned HttpClient::send(const std::string& url, const std::string& tag, HttpCallback callback) {
    Shared& s = *shared_;
    std::lock_guard<std::mutex> lock(s.mutex);
    auto job = std::make_unique<Job>();
    job->id = s.nextId++;
    job->limits = s.limits;
    job->callback = std::move(callback);
    job->response.url = url;
    job->response.tag = tag;
    const unsigned id = job->id;
    s.history.push_back({id, {id, url, tag, stateName(RequestState::Queued)}});
    // The 257th request pushes out the first entry; only its record goes, the job itself is not
    // affected.
    if (s.history.size() > kRequestHistory) s.history.pop_front();
    // The caller still gets an id, but the callback never runs and pending is not raised.
    if (s.stopping) {
        logWarning("HTTP: client shut down; GET %s not sent", url.c_str());
        s.setState(id, RequestState::Failed);
        return id;
    }
    ++s.pending;
    s.queued.push_back(std::move(job));
    // Started by the first request. The reference to Shared stays valid because the destructor
    // calls shutdown, which joins the thread.
    if (!s.worker.joinable()) s.worker = std::thread([&s] { s.work(); });
    s.wake.notify_one();
    return id;
}

// Takes the whole list in one swap and runs the callbacks unlocked, so a callback may call send
// without deadlock. Each transfer posts a task, but the first to run takes everything finished; a
// later one may find the list empty and return 0.
size_t HttpClient::Shared::deliver() {
    std::deque<std::unique_ptr<Job>> ready;
    {
        std::lock_guard<std::mutex> lock(mutex);
        ready.swap(finished);
    }
    for (std::unique_ptr<Job>& job : ready) {
        if (job->callback) job->callback(job->response);
        std::lock_guard<std::mutex> lock(mutex);
        setState(job->id, job->response.success ? RequestState::Completed : RequestState::Failed);
        assert(pending > 0);
        // Lowered only after the callback, so a request sent from inside it is counted before this
        // one is taken off.
        --pending;
    }
    return ready.size();
}

size_t HttpClient::deliverFinished() {
    return shared_->deliver();
}

size_t HttpClient::pendingCount() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->pending;
}

std::vector<HttpClient::RequestInfo> HttpClient::requests() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    std::vector<RequestInfo> out;
    out.reserve(shared_->history.size());
    for (const auto& entry : shared_->history) out.push_back(entry.second);
    return out;
}

// If the callback of A sends B, deliver leaves pending at 1 and the loop waits for B under the
// same deadline. After a timeout, transfers that did finish are still delivered before the result
// is decided.
bool HttpClient::waitForIdle(double seconds) {
    Shared& s = *shared_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // A completion may send a new request; the wait covers those too.
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            s.idle.wait_until(lock, deadline, [&] { return s.stopping || (s.queued.empty() && !s.running); });
        }
        s.deliver();
        if (pendingCount() == 0) return true;
        if (std::chrono::steady_clock::now() >= deadline || s.stopping) return false;
    }
}

void HttpClient::shutdown() {
    Shared& s = *shared_;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.stopping && !s.worker.joinable()) return;
        s.stopping = true;
        s.wake.notify_all();
        if (s.multi) curl_multi_wakeup(s.multi);
    }
    if (s.worker.joinable()) s.worker.join();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto& job : s.queued) s.setState(job->id, RequestState::Failed);
    for (auto& job : s.finished) s.setState(job->id, RequestState::Failed);
    s.queued.clear();
    s.finished.clear();
}

}  // namespace stage
