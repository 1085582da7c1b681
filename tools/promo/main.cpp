// fezzy-promo: serves the promotion offer on 127.0.0.1 until SIGINT or SIGTERM.
//
//   fezzy-promo [--settings FILE] [--port N]
//
// Once listening it prints "PROMO: serving http://127.0.0.1:PORT/TolvanService.aspx" on standard output,
// so a script can wait for that line (and learn the port picked for --port 0).

#include <httplib.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "tools/promo/PromoService.h"
#include "tools/promo/SiteFolder.h"

#ifndef FEZZY_PROMO_DEFAULT_SETTINGS
#define FEZZY_PROMO_DEFAULT_SETTINGS "promo.json"
#endif
// Where `cmake --install` puts the settings, relative to the installed program's folder.
#ifndef FEZZY_PROMO_INSTALLED_SETTINGS
#define FEZZY_PROMO_INSTALLED_SETTINGS "../share/fezzy-promo/promo.json"
#endif

namespace {

// How long a stop waits for the requests in hand before it cuts their connections.
constexpr std::chrono::milliseconds kStopGrace{250};
constexpr time_t kReadTimeoutSeconds = 1;

// The settings installed beside the program, else the source tree's.
std::string defaultSettingsFile() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed = exe.parent_path() / FEZZY_PROMO_INSTALLED_SETTINGS;
        if (std::filesystem::is_regular_file(installed, ec)) return installed.lexically_normal().string();
    }
    return FEZZY_PROMO_DEFAULT_SETTINGS;
}

// Answers a request for one of the site's files, whole and as it is: the page is a few MB sent over
// loopback, where compressing it (the library would, for a browser, on every request) costs seconds.
// The body goes through a provider of known length, which the library sends without compressing.
void serveFile(const promo::SiteFolder& site, const httplib::Request& req, httplib::Response& res) {
    const std::filesystem::path file = site.resolve(req.path);
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (file.empty() || !in) {
        res.status = 404;
        res.set_content("not found\n", "text/plain; charset=utf-8");
        return;
    }
    auto body = std::make_shared<std::string>(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    if (!in.read(body->data(), static_cast<std::streamsize>(body->size()))) {
        std::fprintf(stderr, "PROMO: cannot read %s\n", file.c_str());
        res.status = 500;
        return;
    }
    const char* type = promo::SiteFolder::contentType(file);
    if (body->empty()) {
        res.set_content("", type);
        return;
    }
    res.set_content_provider(body->size(), type,
                             [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                 return sink.write(body->data() + offset, length);
                             });
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"fezzy-promo: the local promotion service of Fezzy Doctor"};
    std::string settingsFile = defaultSettingsFile();
    std::optional<int> port;
    app.add_option("--settings", settingsFile, "Settings file (JSON: port, body)");
    app.add_option("--port", port, "Port on 127.0.0.1, over the settings file's (0: any free port)")
        ->check(CLI::Range(0, 65535));
    std::string site;
    app.add_option("--site", site,
                   "Also serve this folder's files (the web build's page) from the same origin")
        ->check(CLI::ExistingDirectory);
    CLI11_PARSE(app, argc, argv);

    promo::PromoSettings settings;
    std::vector<std::string> errors;
    if (!promo::loadPromoSettings(settingsFile, settings, errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    if (port) settings.port = *port;

    // The signals are taken by a thread of their own, so stopping the server never runs in a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server server;
    const std::string body = settings.body;
    server.Get(promo::kServicePath, [&body](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "text/plain; charset=utf-8");
    });
    // The web build's page from the offer's origin, so the page needs no cross-origin rules.
    std::optional<promo::SiteFolder> siteFolder;
    if (!site.empty()) {
        siteFolder.emplace(site);
        server.Get(R"(/.*)", [&siteFolder](const httplib::Request& req, httplib::Response& res) {
            serveFile(*siteFolder, req, res);
        });
    }
    // Headers and body leave at once instead of the body waiting for the headers' acknowledgement.
    server.set_tcp_nodelay(true);
    // One request per connection: the game sends one request and a stop never waits on an idle client.
    server.set_keep_alive_max_count(1);
    // A loopback client sends its request at once; one that stays silent gives its worker back soon.
    server.set_read_timeout(kReadTimeoutSeconds, 0);
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::fprintf(stderr, "PROMO: %s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
    });

    const char* host = "127.0.0.1";
    int bound = settings.port;
    if (settings.port == 0) {
        bound = server.bind_to_any_port(host);
    } else if (!server.bind_to_port(host, settings.port)) {
        bound = -1;
    }
    if (bound <= 0) {
        std::fprintf(stderr, "PROMO: cannot listen on %s:%d\n", host, settings.port);
        return 1;
    }

    std::atomic<bool> signalled{false};
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool done = false;
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        signalled = true;
        server.stop();
        // The stop waits for the connections in hand; one a client keeps silent would hold it for the read
        // timeout. After a short grace such connections are cut.
        std::unique_lock<std::mutex> lock(doneMutex);
        if (!doneCv.wait_for(lock, kStopGrace, [&] { return done; })) {
            std::fprintf(stderr, "PROMO: stopped (open connections cut)\n");
            std::fflush(nullptr);
            std::_Exit(0);
        }
    });
    std::printf("PROMO: serving http://%s:%d%s\n", host, bound, promo::kServicePath);
    if (!site.empty()) std::printf("PROMO: page http://%s:%d/ from %s\n", host, bound, site.c_str());
    std::fflush(stdout);
    const bool clean = server.listen_after_bind();
    {
        std::lock_guard<std::mutex> lock(doneMutex);
        done = true;
    }
    doneCv.notify_all();
    // A listen that ended by itself leaves the stopper waiting: wake it.
    if (!signalled) pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    std::fprintf(stderr, "PROMO: stopped\n");
    return clean ? 0 : 1;
}
