// fezzy-web: the game in a browser. The page script (fezzy-web.js) passes the settings from the address's
// query string as the desktop's flags (?seed=3&mute=1 -> --seed 3 --mute), mounts the persistent folder and
// preloads the pack before main runs. With --test the page runs the test hook instead of the real-time host.
#include <emscripten/emscripten.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/web/WebHost.h"
#include "hosts/web/WebTestHook.h"
#include "stage/base/Log.h"

namespace {

// The page's loading screen says why the game did not start (and the console has the lines).
void showError(const std::string& text) {
    EM_ASM(
        {
            if (Module.showError) Module.showError(UTF8ToString($0));
        },
        text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Fezzy Doctor in a browser"};
    stage::SettingsOptions settingsOptions;
    settingsOptions.addTo(app);
    bool test = false;
    app.add_flag("--test", test, "run the test hook (headless runner on the canvas)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "[error] fezzy-web: %s\n", e.what());
        showError(std::string("Bad setting: ") + e.what());
        return 2;
    }
    stage::Settings settings;
    std::vector<std::string> errors;
    if (!settingsOptions.resolve(settings, errors, [](const char*) -> const char* { return nullptr; })) {
        for (const std::string& e : errors) std::fprintf(stderr, "[error] %s\n", e.c_str());
        showError(errors.empty() ? "Bad settings" : errors.front());
        return 2;
    }
    // The page's folders unless the address named others.
    if (settings.assetDir.empty()) settings.assetDir = "/pack";
    if (settings.dataDir == stage::Settings::defaultDataDir()) settings.dataDir = "/data";
    // The browser's console shows information and up; the state dump keeps every line.
    stage::LogTail::instance().setMinimumEchoLevel(stage::LogLevel::Info);
    const bool ok = test ? hosts::startTestHook(settings) : hosts::startWebHost(settings);
    if (!ok) showError("The game could not start in this browser (see the console).");
    return ok ? 0 : 1;
}
