// fezzy: the game in a desktop window.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/desktop/DesktopHost.h"
#include "hosts/headless/CommandLine.h"

namespace {
// The exit status when no window can be opened, so scripts can fall back to the headless runner.
constexpr int kNoWindow = 3;
}  // namespace

// Reads the command line, resolves the settings, then opens and runs the host. The exit status is
// 0 after a normal run or --help, 1 when the final screenshot fails, kUsageStatus for bad
// arguments or settings, and kNoWindow when open() fails.
int main(int argc, char** argv) {
    const char* usage =
        "Usage: fezzy [--assets DIR] [--data-dir DIR] [--frame WxH] [--seed N] [--settings FILE] "
        "[--promo-url URL] "
        "[--mute] [--fullscreen] [--record FILE]";
    CLI::App app{
        "Fezzy Doctor in a window. Mouse: touch (Ctrl+drag: pinch with a mirrored second finger); "
        "Escape/Backspace: back; F11: fullscreen; F12: screenshot into the writable folder."};
    app.footer(usage);
    stage::SettingsOptions settingsOptions;
    settingsOptions.addTo(app);
    hosts::DesktopHost::Options options;
    // CLI11 keeps references to these fields and fills them during the parse, so options and
    // settingsOptions must outlive it.
    app.add_option("--record", options.recordPath, "write the session as a fezzy-headless script");
    app.add_flag("--fullscreen", options.fullscreen, "start in fullscreen");
    // The empty group name hides this option and the next from the help text.
    app.add_option("--frames", options.maxFrames, "quit after N frames (for checks)")->group("");
    app.add_option("--shot-at-end", options.shotAtEnd, "save a screenshot when quitting (for checks)")
        ->group("");
    if (const auto status = hosts::parseCommandLine(app, argc, argv, "fezzy", usage)) return *status;
    // Resolving needs the parsed values, so it follows the parse; the reasons for a failure are
    // already printed.
    if (!hosts::settingsForRun(settingsOptions, options.settings)) return hosts::kUsageStatus;
    if (options.settings.headless) {
        std::fprintf(stderr,
                     "fezzy: --headless has no window; run the game headless with: fezzy-headless SCRIPT\n");
        return hosts::kUsageStatus;
    }

    hosts::DesktopHost host(options);
    if (!host.open()) {
        std::fprintf(
            stderr,
            "fezzy: %s.\n"
            "Without a display, run the game from a script instead: fezzy-headless [--frame WxH] SCRIPT\n"
            "(for example: fezzy-headless scripts/tour.txt; scripts/play.sh does this by itself).\n",
            host.error().c_str());
        return kNoWindow;
    }
    // The status is fixed before host is destroyed, so teardown cannot change it.
    return host.run();
}
