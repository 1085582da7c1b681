// fezzy-headless: runs a script of input on the virtual clock and writes state dumps and screenshots.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/headless/CommandLine.h"
#include "hosts/headless/Runner.h"

namespace {

// SIGINT and SIGTERM stop the script at the end of the frame in hand; the runner then tears down as after
// a finished script. A signal the parent set to be ignored (SIGINT of a background job) stays ignored.
void stopOnSignals() {
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction previous {};
        sigaction(signal, nullptr, &previous);
        if (previous.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = [](int s) { hosts::Runner::requestStop(s); };
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace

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
    if (const auto status = hosts::parseCommandLine(app, argc, argv, "fezzy-headless", usage)) return *status;
    hosts::RunnerOptions options;
    if (!hosts::settingsForRun(settingsOptions, options.settings)) return hosts::kUsageStatus;
    stopOnSignals();
    int status = 0;
    {
        hosts::Runner runner(options);
        if (!runner.start() || !runner.runFile(script)) status = 1;
    }
    // Stopped by a signal: 128 + its number, as a shell reports a program the signal ended.
    if (const int signal = hosts::Runner::stopSignal()) return 128 + signal;
    return status;
}
