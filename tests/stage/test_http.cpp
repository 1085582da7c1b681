/*
 * Sends requests through stage::HttpClient to a loopback server and checks what its callbacks
 * receive. A request leaves the test thread and its result comes back as a queued completion,
 * which runs when the test pumps the queue, steps the Director or calls waitForIdle. The fixture
 * owns the server, the queue and the list of recorded completions that the local clients share.
 * Tests call release() on the server to unblock routes that hold their answer, so a stall ends
 * when the test wants it to.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "stage/core/Director.h"
#include "stage/core/MainThreadQueue.h"
#include "stage/net/HttpClient.h"
#include "test_http_server.h"

namespace {

using fezzytest::TestHttpServer;
using Clock = std::chrono::steady_clock;

struct Completion {
    stage::HttpResponse response;
    std::thread::id thread;
    int frame;  // the frame it ran in
};

class HttpTest : public ::testing::Test {
  protected:
    // Runs frames (the queue, as Director::mainLoopStep does first) until `done` or 10 s of real time.
    template <typename Done>
    void runFramesUntil(Done done) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!done() && Clock::now() < deadline) {
            // The counter moves before the queue runs, so a completion delivered in this pass
            // records this pass's number.
            ++frame_;
            queue_.runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));  // real I/O on the other side
        }
    }

    stage::HttpCallback recorder() {
        return [this](const stage::HttpResponse& r) {
            completions_.push_back({r, std::this_thread::get_id(), frame_});
        };
    }

    // A client declared in a test body is destroyed before these fixture members, so the server,
    // the queue and the list that recorder() writes to outlive it.
    TestHttpServer server_;
    stage::MainThreadQueue queue_;
    std::vector<Completion> completions_;
    int frame_ = 0;
};

TEST_F(HttpTest, EveryOutcomeArrivesOnTheMainThreadWithTheRightFields) {
    struct Case {
        std::string url;
        std::function<void(stage::HttpLimits&)> limit;
        bool success;
        long status;
        std::string error;  // fragment; "" for none
        std::optional<std::string> body;
    };
    const std::string refused = "http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort()) + "/ok";
    auto cap64k = [](stage::HttpLimits& l) { l.maxBodyBytes = 65536; };
    // In `error`, "onnect" matches both "Connect" and "connect". In `body`, std::nullopt leaves
    // the body unchecked, while an empty string demands that the body be empty. A failed case can
    // still carry status 200: the status line had arrived before the size or speed limit ended the
    // transfer. The two big routes send 2 MiB against a cap of 65536 bytes, once with a declared
    // length and once without, so the cap must hold for both.
    const std::vector<Case> cases = {
        {server_.url("/ok"), nullptr, true, 200, "", fezzytest::kOkBody},
        {server_.url("/missing"), nullptr, false, 404, "HTTP status 404", std::string("not here")},
        {refused, nullptr, false, 0, "onnect", std::string()},
        {server_.url("/stall"), [](stage::HttpLimits& l) { l.totalTimeoutMs = 300; }, false, 0, "timed out",
         std::string()},
        {server_.url("/big"), cap64k, false, 200, "larger than 65536 bytes", std::string()},
        {server_.url("/big-unsized"), cap64k, false, 200, "larger than 65536 bytes", std::string()},
        {server_.url("/slow-drip"),
         [](stage::HttpLimits& l) {
             // The route sends one byte every 200 ms, about 5 bytes a second. That is far under
             // 100, so the one-second limit trips long before the 50 bytes are through.
             l.lowSpeedBytesPerSecond = 100;
             l.lowSpeedSeconds = 1;
         },
         false, 200, "too slow", std::nullopt},
        {server_.url("/redirect/3"), nullptr, true, 200, "", std::string("arrived")},
        {server_.url("/redirect/4"), nullptr, false, 302, "redirect", std::nullopt},
        {server_.url("/to-file"), nullptr, false, 302, "file", std::nullopt},
        {"file:///etc/passwd", nullptr, false, 0, "only http and https", std::string()},
        {"ftp://127.0.0.1/", nullptr, false, 0, "only http and https", std::string()},
        {"", nullptr, false, 0, "only http and https", std::string()},
    };
    stage::HttpClient client(&queue_);
    for (size_t i = 0; i < cases.size(); ++i) {
        stage::HttpLimits limits;
        // A std::function built from nullptr is empty and would throw if called, so cases without
        // a limit keep the defaults.
        if (cases[i].limit) cases[i].limit(limits);
        // Limits are set anew before each send, and the expectations hold only if a request keeps
        // the limits in force when it was sent: the loop goes on to change them while earlier
        // requests still wait.
        client.setLimits(limits);
        client.send(cases[i].url, "case " + std::to_string(i), recorder());
    }
    // The queue has not run yet, so even a request that has already finished on the worker still
    // counts as pending.
    EXPECT_EQ(client.pendingCount(), cases.size());
    runFramesUntil([&] { return completions_.size() == cases.size(); });
    // This must be an ASSERT: the loop below indexes completions_ by case number.
    ASSERT_EQ(completions_.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const stage::HttpResponse& r = completions_[i].response;  // one worker: answers come in sending order
        SCOPED_TRACE(c.url);
        EXPECT_EQ(r.tag, "case " + std::to_string(i));
        EXPECT_EQ(r.url, c.url);
        EXPECT_EQ(r.success, c.success) << r.error;
        EXPECT_EQ(r.status, c.status);
        if (c.error.empty())
            EXPECT_EQ(r.error, "");
        else
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        if (c.body) {
            EXPECT_EQ(std::string(r.body.begin(), r.body.end()), *c.body);
        }
        EXPECT_EQ(completions_[i].thread, std::this_thread::get_id());
    }
    EXPECT_EQ(client.pendingCount(), 0u);
    const auto list = client.requests();
    ASSERT_EQ(list.size(), cases.size());
    EXPECT_EQ(list[0].state, "completed");
    EXPECT_EQ(list[1].state, "failed");
    // The /stall handler may still sit in its wait of up to 20 s although the client timed out
    // long ago; this lets it return now.
    server_.release();
}

TEST_F(HttpTest, AStalledServerNeverHoldsUpAFrame) {
    // The process-wide client delivers through the Director's main loop.
    stage::Director::resetForTests();
    stage::Director* director = stage::Director::getInstance();
    stage::HttpClient* client = stage::HttpClient::getInstance();
    std::vector<Completion> got;
    int frames = 0;
    client->send(server_.url("/gate"), "GET test1", [&](const stage::HttpResponse& r) {
        got.push_back({r, std::this_thread::get_id(), frames});
    });
    // The service holds its answer until released: frames go on meanwhile.
    const auto until = [&](auto done) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!done() && Clock::now() < deadline) {
            director->mainLoopStep();
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    // Waiting for "running" makes sure the 30 frames below pass while a transfer is really in
    // flight, not while it is still queued. The newest request is back(), as the process-wide
    // client can list others before it.
    until([&] { return client->requests().back().state == "running"; });
    for (int i = 0; i < 30; ++i) {
        director->mainLoopStep();
        ++frames;
    }
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(client->pendingCount(), 1u);
    // `frames` goes up after mainLoopStep returns, so a completion run by the very next step still
    // sees this value. That is why the check below is "at least" and not "greater than".
    const int releasedAt = frames;
    server_.release();
    until([&] { return !got.empty(); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].response.success);
    EXPECT_EQ(std::string(got[0].response.body.begin(), got[0].response.body.end()), "opened");
    EXPECT_EQ(got[0].thread, std::this_thread::get_id());
    EXPECT_GE(got[0].frame, releasedAt);
    EXPECT_EQ(client->pendingCount(), 0u);
    EXPECT_EQ(client->requests().back().tag, "GET test1");
    EXPECT_EQ(client->requests().back().state, "completed");
}

TEST_F(HttpTest, WaitForIdleRunsTheCompletionsIncludingOnesTheySend) {
    stage::HttpClient client(&queue_);
    int seen = 0;
    client.send(server_.url("/missing"), "first", [&](const stage::HttpResponse&) {
        ++seen;
        client.send(server_.url("/ok"), "second", recorder());  // sending from a completion is fine
    });
    // Waiting covers the request sent from the first completion too.
    EXPECT_TRUE(client.waitForIdle(5));
    EXPECT_EQ(seen, 1);
    ASSERT_EQ(completions_.size(), 1u);
    EXPECT_EQ(completions_[0].response.tag, "second");
    EXPECT_EQ(client.pendingCount(), 0u);
    queue_.runPending();  // the frame's own delivery finds nothing left to run
    EXPECT_EQ(completions_.size(), 1u);

    // A stalled service makes waitForIdle give up after its time, with the request still pending.
    client.setLimits({});
    client.send(server_.url("/stall"), "stalled", recorder());
    // The server holds /stall for up to 20 s, so 0.2 s is sure to run out first.
    EXPECT_FALSE(client.waitForIdle(0.2));
    EXPECT_EQ(client.pendingCount(), 1u);
    server_.release();
    // Once released, the /stall handler returns without sending a response, and that ending too
    // must bring the client back to idle.
    EXPECT_TRUE(client.waitForIdle(5));
}

TEST_F(HttpTest, ShutdownAbortsTheRunningTransferAndDropsQueuedOnes) {
    stage::HttpClient client(&queue_);
    client.send(server_.url("/stall"), "stalled", recorder());
    client.send(server_.url("/ok"), "queued", recorder());
    // With the first request running and one worker, the second is still queued, so shutdown meets
    // one of each.
    runFramesUntil([&] { return client.requests().front().state == "running"; });
    client.shutdown();  // must not wait for the 15 s timeout
    client.send(server_.url("/ok"), "late", recorder());
    queue_.runPending();
    EXPECT_TRUE(completions_.empty());
    // Dropped requests get no callback; the request list is where their failure shows.
    for (const auto& r : client.requests()) EXPECT_EQ(r.state, "failed") << r.tag;
    server_.release();
}

TEST_F(HttpTest, ACompletionForAClientThatIsGoneIsSkipped) {
    {
        stage::HttpClient client(&queue_);
        client.send(server_.url("/ok"), "orphan", recorder());
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        // The queue is watched but not run, so the finished completion stays in it while the
        // client is destroyed at the end of this block.
        while (queue_.pendingCount() == 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(queue_.pendingCount(), 1u);
    }
    // The completion now runs with its client gone: it must notice that and leave the callback
    // uncalled.
    queue_.runPending();
    EXPECT_TRUE(completions_.empty());
}

}  // namespace
