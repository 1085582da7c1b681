// fezzy-headless: runs a script of input on the virtual clock and writes state dumps and screenshots.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/headless/Runner.h"

// The exit code tells a calling script what went wrong: 2 for a bad command line or settings, 1
// when the runner can't start or the script fails, 0 on success.
int main(int argc, char** argv) {
    const char* usage =
        "Usage: fezzy-headless [--assets DIR] [--data-dir DIR] [--frame WxH] [--seed N] [--settings FILE] "
        "[--promo-url URL] SCRIPT";
    CLI::App app{"Runs Fezzy Doctor headless from a script on the virtual clock (1/60 s a frame)."};
    app.footer(usage);
    stage::SettingsOptions settingsOptions;
    settingsOptions.addTo(app);
    std::string script;
    app.add_option("SCRIPT", script, "script file, or - for standard input")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Caught before ParseError, its base class, or a request for help would be reported as an
        // error with code 2.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "fezzy-headless: %s\n%s\n", e.what(), usage);
        return 2;
    }

    hosts::RunnerOptions options;
    std::vector<std::string> errors;
    // All collected messages are printed, so several bad settings show up in one run.
    if (!settingsOptions.resolve(options.settings, errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    hosts::Runner runner(options);
    if (!runner.start()) return 1;
    if (!runner.runFile(script)) return 1;
    return 0;
}
