#pragma once
// The command line both game programs (fezzy, fezzy-headless) share: CLI11's parse with the program's
// usage line on a mistake, then the settings resolved and the writable folder made and checked now, not
// found missing at the first save. Every problem goes to standard error; the caller exits with the status.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "stage/core/Settings.h"

namespace hosts {

// The exit status of a bad command line or bad settings.
constexpr int kUsageStatus = 2;

// Parses the command line; nothing when the program goes on, else the status to exit with (after --help,
// 0; after a mistake, kUsageStatus with the reason and `usage` printed as "PROGRAM: reason").
inline std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv, const char* program,
                                           const char* usage) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "%s: %s\n%s\n", program, e.what(), usage);
        return kUsageStatus;
    }
    return std::nullopt;
}

// The settings from every source, with the writable folder ready; false when they cannot be used (every
// reason printed).
inline bool settingsForRun(const stage::SettingsOptions& options, stage::Settings& settings) {
    std::vector<std::string> errors;
    if (!options.resolve(settings, errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return false;
    }
    if (std::string why; !stage::prepareDataDir(settings.dataDir, why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return false;
    }
    return true;
}

}  // namespace hosts
