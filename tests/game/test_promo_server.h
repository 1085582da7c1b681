#pragma once
// Servers for the promotion offer's tests.
//
// PromoTestServer: a tiny HTTP/1.1 server on 127.0.0.1 and an ephemeral port. Each path is given an answer
// (status and body) or told to hold its answer until release(); other paths get 404. Every connection gets
// one answer and is closed.
// PromoServiceProcess: the real fezzy-promo of this build tree (or $FEZZY_PROMO_BIN) with its sample
// settings on a free port.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/LoopbackHttpServer.h"

extern char** environ;

namespace promotest {

// The offer line of the sample settings of fezzy-promo, as the service would serve it.
inline std::string sampleBody() {
    std::ifstream in(std::string(FEZZY_TEST_SOURCE_DIR) + "/../tools/promo/promo.json");
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json settings = nlohmann::json::parse(text.str(), nullptr, false);
    return settings.is_object() && settings.contains("body") ? settings["body"].get<std::string>() : "";
}

class PromoTestServer : public fezzytest::LoopbackHttpServer {
  public:
    struct Answer {
        int status = 200;
        std::string body;
        bool hold = false;  // wait for release() (or the server's end) before answering; a stall if never
    };

    PromoTestServer() { start(); }
    ~PromoTestServer() override { stop(); }

    // Set before the request is sent.
    void route(const std::string& path, Answer answer) {
        std::lock_guard<std::mutex> lock(routesMutex_);
        routes_[path] = std::move(answer);
    }
    std::vector<std::string> paths() const {
        std::lock_guard<std::mutex> lock(routesMutex_);
        return paths_;
    }

  private:
    void handle(int fd, const std::string& path) override {
        Answer reply{404, "no route", false};
        {
            std::lock_guard<std::mutex> lock(routesMutex_);
            paths_.push_back(path);
            if (auto it = routes_.find(path); it != routes_.end()) reply = it->second;
        }
        if (reply.hold) waitForRelease(std::chrono::seconds(30));
        if (!stopping()) answer(fd, std::to_string(reply.status) + " Test", reply.body);
    }

    mutable std::mutex routesMutex_;
    std::map<std::string, Answer> routes_;
    std::vector<std::string> paths_;
};

// fezzy-promo started on a free port of 127.0.0.1 with the sample settings; stopped with SIGTERM.
class PromoServiceProcess {
  public:
    static std::string binary() {
        if (const char* path = std::getenv("FEZZY_PROMO_BIN")) return path;
        return std::string(FEZZY_TEST_BINARY_DIR) + "/../../tools/promo/fezzy-promo";
    }

    bool start() {
        int out[2];
        if (::pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string exe = binary();
        const std::string settings = std::string(FEZZY_TEST_SOURCE_DIR) + "/../tools/promo/promo.json";
        std::vector<std::string> args = {exe, "--settings", settings, "--port", "0"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc != 0) {
            ::close(out[0]);
            pid_ = -1;
            return false;
        }
        // The service prints its address once it listens.
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
            char buffer[256];
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, static_cast<size_t>(n));
        }
        ::close(out[0]);
        const std::string prefix = "PROMO: serving ";
        if (line.rfind(prefix, 0) != 0) return false;
        url_ = line.substr(prefix.size(), line.find('\n') - prefix.size());
        return true;
    }

    ~PromoServiceProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

    const std::string& url() const { return url_; }

  private:
    pid_t pid_ = -1;
    std::string url_;
};

}  // namespace promotest
