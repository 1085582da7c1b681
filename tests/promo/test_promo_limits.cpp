// fezzy-promo under clients that trickle, flood or stay: normal requests are still answered, memory stays
// bounded, connections are closed when they run out of time or requests. Every loop here is bounded in count
// and time; bounds on time are generous (the answer arriving is what counts, not its speed).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/promo/PromoTestClient.h"
#include "tools/promo/HttpServer.h"

namespace {

namespace fs = std::filesystem;
using promotest::fetch;
using promotest::PromoProcess;
using promotest::RawConnection;
using promotest::Reply;
using Clock = std::chrono::steady_clock;

long long millisSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// 50 clients each sending a byte of a request every 0.5 s: the offer is still answered at once, and each slow
// client is answered 408 and closed when its request runs out of time.
TEST(PromoLimits, SlowClientsDoNotHoldNormalRequests) {
    PromoProcess server;
    ASSERT_TRUE(server.start());
    const std::optional<Reply> unhindered = fetch(server.port(), "GET", "/TolvanService.aspx");
    ASSERT_TRUE(unhindered);
    const std::string expected = unhindered->body;
    ASSERT_FALSE(expected.empty());
    const std::string trickle = "GET /TolvanService.aspx HTTP/1.1\r\nX-Slow: " + std::string(200, 'a');
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 50; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(slow.back()->ok());
    }
    std::atomic<bool> allDone{false};
    std::thread dripper([&] {
        std::vector<bool> done(slow.size(), false);
        // At most 80 rounds of 0.5 s; each client stops once it has an answer or the server closed it.
        for (size_t step = 0; step < 80 && !allDone; ++step) {
            bool any = false;
            for (size_t i = 0; i < slow.size(); ++i) {
                if (done[i]) continue;
                if (!slow[i]->poll() || !slow[i]->received().empty()) {
                    done[i] = true;
                    continue;
                }
                any = true;
                slow[i]->send(trickle.substr(step % trickle.size(), 1));
            }
            if (!any) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        allDone = true;
    });
    // Past the first second, the slow clients are all mid-request.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    long long slowest = 0;
    for (int i = 0; i < 10; ++i) {
        const Clock::time_point start = Clock::now();
        const std::optional<Reply> reply = fetch(server.port(), "GET", "/TolvanService.aspx");
        slowest = std::max(slowest, millisSince(start));
        if (!reply) {
            ADD_FAILURE() << "no answer to request " << i << " within " << promotest::kIoLimitSeconds << " s";
            break;
        }
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->body, expected);
    }
    EXPECT_LT(slowest, 5000) << "an answer held up by the slow clients";
    std::printf("the offer with 50 slow clients connected: slowest of 10 answers %lld ms\n", slowest);
    dripper.join();
    for (const auto& c : slow) EXPECT_EQ(c->received().substr(0, 12), "HTTP/1.1 408");
}

// Past the bound on open connections, the server drops the ones waiting longest: it holds no more than its
// bound and the newest client is answered.
TEST(PromoLimits, SilentConnectionsBeyondTheBoundAreDropped) {
    PromoProcess server;
    ASSERT_TRUE(server.start());
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (size_t i = 0; i < promo::kMaxConnections + 40; ++i) {
        silent.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(silent.back()->ok());
    }
    const std::optional<Reply> reply = fetch(server.port(), "GET", "/TolvanService.aspx");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // The offer's client connected last, so every silent one had been taken by then.
    size_t sockets = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(server.pid()) + "/fd", ec))
        sockets +=
            fs::read_symlink(entry.path(), ec).string().rfind("socket:", 0) == 0;  // one closed meanwhile: ""
    EXPECT_LE(sockets, promo::kMaxConnections + 1);
}

struct Oversized {
    const char* name;
    int status;
};

void PrintTo(const Oversized& kind, std::ostream* os) {
    *os << kind.name;
}

class OversizedRequests : public testing::TestWithParam<Oversized> {};

// Four at once of each: the refusal or the file arrives, and the service's peak resident memory stays
// under 100 MB.
TEST_P(OversizedRequests, StayUnder100MB) {
    const Oversized& kind = GetParam();
    // A folder of each kind's own: ctest runs them side by side.
    const fs::path site = fs::path(FEZZY_TEST_BINARY_DIR) / (std::string("limits_site_") + kind.name);
    const unsigned long long gib = 1ULL << 30;
    fs::create_directories(site);
    {
        // Sparse: no disk space and no time to write it.
        const int fd = ::open((site / "big.data").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(gib)), 0);
        ::close(fd);
    }
    PromoProcess server;
    ASSERT_TRUE(server.start({"--site", site.string()}));
    const std::string which = kind.name;
    std::vector<int> statuses(4, 0);
    std::vector<unsigned long long> lengths(4, 0);
    std::vector<std::thread> clients;
    for (size_t i = 0; i < 4; ++i) {
        clients.emplace_back([&, i] {
            RawConnection c(server.port());
            if (!c.ok()) return;
            // Sends `piece` up to `count` times, stopping as soon as an answer arrives (at most 120 s).
            auto flood = [&c](const std::string& head, const std::string& piece, size_t count) {
                if (!c.send(head)) return;
                const Clock::time_point start = Clock::now();
                for (size_t n = 0; n < count && millisSince(start) < 120000; ++n) {
                    pollfd p{c.fd(), POLLIN, 0};
                    if (::poll(&p, 1, 0) > 0 || !c.send(piece)) break;
                }
            };
            if (which == "chunked") {
                const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
                flood("POST /TolvanService.aspx HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
                      chunk,
                      200 * 16);  // 200 MB
            } else if (which == "headers") {
                std::string lines;
                for (int n = 0; n < 1000; ++n) lines += "X-A: b\r\n";
                flood("GET /TolvanService.aspx HTTP/1.1\r\nHost: x\r\n", lines, 400);  // 400,000 lines
            } else {
                c.send("GET /big.data HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
            }
            const std::optional<Reply> reply = c.read(false, 0, &lengths[i]);
            if (reply) statuses[i] = reply->status;
        });
    }
    for (std::thread& t : clients) t.join();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(statuses[i], kind.status) << "client " << i;
        if (which == "file") {
            EXPECT_EQ(lengths[i], gib) << "client " << i;
        }
    }
    const long peakKb = server.statusKb("VmHWM");
    std::printf("four %s: peak resident %ld kB\n", kind.name, peakKb);
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, 100 * 1024);
    const std::optional<Reply> after = fetch(server.port(), "GET", "/TolvanService.aspx");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
    server.stop();
    fs::remove(site / "big.data");
}

INSTANTIATE_TEST_SUITE_P(FourAtOnce, OversizedRequests,
                         testing::Values(Oversized{"chunked", 413}, Oversized{"headers", 431},
                                         Oversized{"file", 200}),
                         [](const testing::TestParamInfo<Oversized>& param) {
                             return std::string(param.param.name);
                         });

// One connection answers at most kMaxRequestsPerConnection requests; the last says so and the connection
// closes.
TEST(PromoLimits, KeepAliveIsLimited) {
    PromoProcess server;
    ASSERT_TRUE(server.start());
    RawConnection c(server.port());
    for (size_t i = 1; i <= promo::kMaxRequestsPerConnection; ++i) {
        ASSERT_TRUE(c.send("GET /TolvanService.aspx HTTP/1.1\r\nHost: x\r\n\r\n")) << i;
        const std::optional<Reply> reply = c.read();
        ASSERT_TRUE(reply) << i;
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->header("connection"), i == promo::kMaxRequestsPerConnection ? "close" : "") << i;
    }
    EXPECT_TRUE(c.closedWithin(30));
}

// A connection that never sends a request, or sends none after its last answer, is closed.
TEST(PromoLimits, IdleConnectionsAreClosed) {
    PromoProcess server;
    ASSERT_TRUE(server.start());
    RawConnection silent(server.port());
    RawConnection answered(server.port());
    ASSERT_TRUE(answered.send("GET /TolvanService.aspx HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_TRUE(answered.read());
    EXPECT_TRUE(silent.closedWithin(30));
    EXPECT_TRUE(answered.closedWithin(30));
    EXPECT_TRUE(silent.received().empty());
}

// SIGTERM stops it with status 0 while a client trickles, another stays silent and a third does not read the
// large file it asked for.
TEST(PromoLimits, StopsWithClientsInHand) {
    const fs::path site = fs::path(FEZZY_TEST_BINARY_DIR) / "stop_site";
    fs::create_directories(site);
    std::ofstream(site / "large.data", std::ios::binary) << std::string(64 * 1024 * 1024, 'z');
    PromoProcess server;
    ASSERT_TRUE(server.start({"--site", site.string()}));
    RawConnection silent(server.port()), slow(server.port()), reader(server.port());
    ASSERT_TRUE(slow.send("GET /TolvanService.aspx HTTP/1.1\r\n"));
    ASSERT_TRUE(reader.send("GET /large.data HTTP/1.1\r\nHost: x\r\n\r\n"));
    pollfd p{reader.fd(), POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 30000), 0) << "the file's answer began";
    EXPECT_EQ(server.stop(), 0);
    fs::remove(site / "large.data");
}

// Clients that go away in the middle of a large file (the kernel refusing the rest) leave the service
// serving.
TEST(PromoLimits, ClientsLeavingMidFileLeaveItServing) {
    const fs::path site = fs::path(FEZZY_TEST_BINARY_DIR) / "leave_site";
    fs::create_directories(site);
    std::ofstream(site / "large.data", std::ios::binary) << std::string(64 * 1024 * 1024, 'z');
    PromoProcess server;
    ASSERT_TRUE(server.start({"--site", site.string()}));
    for (int i = 0; i < 4; ++i) {
        RawConnection c(server.port());
        ASSERT_TRUE(c.send("GET /large.data HTTP/1.1\r\nHost: x\r\n\r\n"));
        pollfd p{c.fd(), POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, 30000), 0) << "the file's answer began";
        // Closed with unread bytes the connection ends with a reset; drained first, with an end of stream, so
        // that the service learns of it only by sending on.
        if (i % 2) {
            ::shutdown(c.fd(), SHUT_RD);
            c.poll();
        }
    }
    const std::optional<Reply> reply = fetch(server.port(), "GET", "/TolvanService.aspx");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(server.stop(), 0);
    fs::remove(site / "large.data");
}

// Every usage error, a flag or a file, exits with status 2 and says why; a port taken exits with 1.
TEST(PromoLimits, UsageErrorsShareOneStatus) {
    const fs::path dir = fs::path(FEZZY_TEST_BINARY_DIR) / "usage";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "bad.json") << "{ not json";
    std::ofstream(dir / "unknown.json") << R"({"body": "x", "colour": 1})";
    std::ofstream(dir / "large.json") << std::string(2 * 1024 * 1024, ' ');
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0644), 0);
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--port", "99999"}, "--port"},
        {{"--port", "x"}, "--port"},
        {{"--site", (dir / "missing").string()}, "--site"},
        {{"--settings", (dir / "missing.json").string()}, "cannot read settings file"},
        {{"--settings", dir.string()}, "not a regular file"},
        {{"--settings", (dir / "fifo.json").string()}, "not a regular file"},
        {{"--settings", (dir / "large.json").string()}, "larger than"},
        {{"--settings", (dir / "bad.json").string()}, "not valid JSON"},
        {{"--settings", (dir / "unknown.json").string()}, "unknown key \"colour\""},
    };
    for (const auto& c : cases) {
        const auto [status, err] = promotest::runPromo(c.args);
        EXPECT_EQ(status, 2) << c.args.back() << ": " << err;
        EXPECT_NE(err.find("PROMO: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    EXPECT_EQ(promotest::runPromo({"--help"}).first, 0);
    PromoProcess first;
    ASSERT_TRUE(first.start());
    const auto [status, err] = promotest::runPromo(
        {"--settings", promotest::sampleSettings(), "--port", std::to_string(first.port())});
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find("cannot listen"), std::string::npos) << err;
}

}  // namespace
