// fezzy-web: the game in a browser. The page script (fezzy-web.js) passes the settings from the address's
// query string as the desktop's flags (?seed=3&mute=1 -> --seed 3 --mute), mounts the persistent folder and
// preloads the pack before main runs. With --test the page runs the test hook instead of the real-time host.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/web/WebHost.h"
#include "hosts/web/WebTestHook.h"
#include "stage/base/Log.h"

int main(int argc, char** argv) {
    CLI::App app{"Fezzy Doctor in a browser"};
    stage::SettingsOptions settingsOptions;
    settingsOptions.addTo(app);
    bool test = false;
    app.add_flag("--test", test, "run the test hook (headless runner on the canvas)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "fezzy-web: %s\n", e.what());
        return 2;
    }
    stage::Settings settings;
    std::vector<std::string> errors;
    if (!settingsOptions.resolve(settings, errors, [](const char*) -> const char* { return nullptr; })) {
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    // The page's folders unless the address named others.
    if (settings.assetDir.empty()) settings.assetDir = "/pack";
    if (settings.dataDir == stage::Settings::defaultDataDir()) settings.dataDir = "/data";
    // The browser's console shows information and up; the state dump keeps every line.
    stage::LogTail::instance().setMinimumEchoLevel(stage::LogLevel::Info);
    const bool ok = test ? hosts::startTestHook(settings) : hosts::startWebHost(settings);
    return ok ? 0 : 1;
}
