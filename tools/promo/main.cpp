// fezzy-promo: serves the promotion offer on 127.0.0.1 until SIGINT or SIGTERM.
//
//   fezzy-promo [--settings FILE] [--port N] [--site DIR]
//
// Once listening it prints "PROMO: serving http://127.0.0.1:PORT/TolvanService.aspx" on standard output,
// so a script can wait for that line (and learn the port picked for --port 0).
// Exit status: 0 after a clean stop, 1 when the port cannot be taken, 2 for any usage error (a bad flag,
// a settings file or site folder that cannot be used).

#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "tools/promo/ContentHashes.h"
#include "tools/promo/HttpServer.h"
#include "tools/promo/PromoService.h"
#include "tools/promo/SiteFolder.h"
#include "tools/promo/SiteResponder.h"

#ifndef FEZZY_PROMO_DEFAULT_SETTINGS
#define FEZZY_PROMO_DEFAULT_SETTINGS "promo.json"
#endif
// Where `cmake --install` puts the settings, relative to the installed program's folder.
#ifndef FEZZY_PROMO_INSTALLED_SETTINGS
#define FEZZY_PROMO_INSTALLED_SETTINGS "../share/fezzy-promo/promo.json"
#endif

namespace {

constexpr int kUsageError = 2;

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
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "PROMO: %s\nRun with --help for the options.\n", e.what());
        return kUsageError;
    }

    promo::PromoSettings settings;
    std::vector<std::string> errors;
    if (!promo::loadPromoSettings(settingsFile, settings, errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return kUsageError;
    }
    if (port) settings.port = *port;

    // The signals are taken by a thread of their own, so stopping the server never runs in a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // The web build's page from the offer's origin, so the page needs no cross-origin rules.
    std::optional<promo::SiteFolder> siteFolder;
    if (!site.empty()) siteFolder.emplace(site);
    std::optional<promo::SiteResponder> siteResponder;
    const std::string body = settings.body;
    promo::HttpServer server([&](const promo::HttpRequest& request) {
        if (request.path == promo::kServicePath) {
            if (request.method == "GET" || request.method == "HEAD")
                return promo::HttpResponse::text(200, body);
            promo::HttpResponse refused = promo::HttpResponse::text(405, "only GET and HEAD\n");
            refused.headers.emplace_back("Allow", "GET, HEAD");
            return refused;
        }
        if (siteResponder) return siteResponder->answer(request);
        return promo::HttpResponse::text(404, "not found\n");
    });
    // Declared after the server, so its hashing thread has stopped before the server it wakes goes.
    std::optional<promo::ContentHashes> hashes;
    if (siteFolder) {
        hashes.emplace([&server] { server.wake(); });
        siteResponder.emplace(*siteFolder, *hashes);
    }

    const char* host = "127.0.0.1";
    if (!server.listen(host, settings.port)) return 1;

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    std::printf("PROMO: serving http://%s:%d%s\n", host, server.port(), promo::kServicePath);
    if (siteFolder) std::printf("PROMO: page http://%s:%d/ from %s\n", host, server.port(), site.c_str());
    std::fflush(stdout);
    const bool clean = server.run();
    // A loop that ended by itself leaves the stopper waiting: wake it.
    if (!clean) pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    std::fprintf(stderr, "PROMO: stopped\n");
    return clean ? 0 : 1;
}
