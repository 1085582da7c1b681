// bench_promo_pileup: resident memory after many title/selection round trips while the promotion service
// drips its answer at 40 bytes a second, against the same round trips with the service's port refused.
//
//   bench_promo_pileup [--round-trips N] [--no-gl]        both cases, each in a fresh process of its own
//   bench_promo_pileup --case drip|refused [--round-trips N] [--no-gl]   one case, one line
//   --sample N also prints the resident set every N round trips
//
// Each case starts the in-process runner (640 x 960 headless EGL frame unless --no-gl, muted, seed 1) with
// promo_url at a server of its own on 127.0.0.1, then N times (default 2000) builds a title scene, runs two
// frames, builds the selection scene and runs two frames. The dripping server answers every connection
// with a header and then 40 bytes a second, for at most 20 s a connection (a request gives up after 15 s).
// Printed: resident set (RSS) and peak (VmHWM) after the round trips, the requests sent and still pending,
// and the seconds the round trips took.

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProcStatus.h"
#include "game/scenes/title/MainView.h"
#include "game/scenes/title/SelectView.h"
#include "hosts/headless/Runner.h"
#include "stage/core/Director.h"
#include "stage/net/HttpClient.h"
#include "stage/nodes/Scene.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using bench::procStatus;

// Every connection gets a 200 header and then 40 bytes a second, for at most 20 s or until the server ends.
class DrippingServer : public fezzytest::LoopbackHttpServer {
  public:
    DrippingServer() { start(); }
    ~DrippingServer() override { stop(); }

  protected:
    void handle(int fd, const std::string&) override {
        sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n");
        const std::string chunk(40, 'x');
        for (int second = 0; second < 20 && !stopping(); ++second) {
            for (int tenth = 0; tenth < 10 && !stopping(); ++tenth)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) return;
        }
    }
};

int runCase(const std::string& which, int roundTrips, bool gl, int sample) {
    std::unique_ptr<DrippingServer> server;
    int port = 0;
    if (which == "drip") {
        server = std::make_unique<DrippingServer>();
        port = server->port();
    } else {
        port = fezzytest::LoopbackHttpServer::closedPort();
    }
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("fezzy-pileup-" + std::to_string(::getpid()));
    hosts::RunnerOptions o;
    o.gl = gl;
    o.settings.mute = true;
    o.settings.seed = 1;
    o.settings.dataDir = data.string();
    o.settings.promoUrl = "http://127.0.0.1:" + std::to_string(port) + "/TolvanService.aspx";
    long rss = 0, peak = 0;
    size_t pending = 0;
    unsigned sent = 0;
    double seconds = 0;
    {
        hosts::Runner runner(o);
        if (!runner.start()) {
            std::fprintf(stderr, "bench_promo_pileup: %s\n", runner.error().c_str());
            return 1;
        }
        stage::Director* director = stage::Director::getInstance();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < roundTrips; ++i) {
            director->replaceScene(MainView::scene());
            runner.frames(2);
            director->replaceScene(SelectView::scene());
            runner.frames(2);
            if (sample > 0 && (i + 1) % sample == 0) {
                std::printf("%-8s after %d  rss %.1f MB  pending %zu\n", which.c_str(), i + 1,
                            procStatus("VmRSS") / 1024.0, stage::HttpClient::getInstance()->pendingCount());
                std::fflush(stdout);
            }
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        rss = procStatus("VmRSS");
        peak = procStatus("VmHWM");
        pending = stage::HttpClient::getInstance()->pendingCount();
        for (const auto& r : stage::HttpClient::getInstance()->requests()) sent = std::max(sent, r.id);
    }
    std::filesystem::remove_all(data);
    std::printf("%-8s round_trips %d  rss %.1f MB  peak %.1f MB  requests_sent %u  pending %zu  %.1f s\n",
                which.c_str(), roundTrips, rss / 1024.0, peak / 1024.0, sent, pending, seconds);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string which;
    int roundTrips = 2000;
    bool gl = true;
    int sample = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--case" && i + 1 < argc)
            which = argv[++i];
        else if (a == "--round-trips" && i + 1 < argc)
            roundTrips = std::atoi(argv[++i]);
        else if (a == "--no-gl")
            gl = false;
        else if (a == "--sample" && i + 1 < argc)
            sample = std::atoi(argv[++i]);
        else {
            std::fprintf(
                stderr,
                "usage: bench_promo_pileup [--case drip|refused] [--round-trips N] [--no-gl] [--sample N]\n");
            return 2;
        }
    }
    if (!which.empty()) return runCase(which, roundTrips, gl, sample);
    // Each case in a fresh process, so one's heap never counts in the other's figures.
    int status = 0;
    for (const char* c : {"refused", "drip"}) {
        const pid_t pid = ::fork();
        if (pid == 0) ::_exit(runCase(c, roundTrips, gl, sample));
        int s = 0;
        ::waitpid(pid, &s, 0);
        if (!WIFEXITED(s) || WEXITSTATUS(s) != 0) status = 1;
    }
    return status;
}
