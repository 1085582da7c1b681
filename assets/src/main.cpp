// fezzy-assets: makes the game's asset pack from code.
//
//   fezzy-assets OUTDIR [--only NAME|PREFIX*[,...]] [--jobs N]   write the pack (or a part of it)
//   fezzy-assets --list                                   print every registered name, one a line
//   fezzy-assets --spoken                                 every spoken sound and its words, "NAME<tab>WORDS"
//   fezzy-assets --contact-sheet FILE [--only ...]        one PNG of every picture with its name
//   fezzy-assets --icons DIR                              the desktop icon, fezzy-doctor-N.png and .svg
// Exit status 0 on success, 1 when anything could not be made, 2 for a bad command line.

#include "Atlas.h"
#include "Output.h"
#include "Pack.h"

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: fezzy-assets OUTDIR [--only NAME|PREFIX*[,...]] [--jobs N]\n"
                 "       fezzy-assets --list\n"
                 "       fezzy-assets --spoken\n"
                 "       fezzy-assets --contact-sheet FILE [--only NAME|PREFIX*[,...]] [--jobs N]\n"
                 "       fezzy-assets --icons DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    assets::OutputOptions options;
    std::string sheet;
    std::string iconDir;
    bool list = false, spoken = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (arg == "--only") {
            if (!value(options.only)) return usage();
        } else if (arg == "--contact-sheet") {
            if (!value(sheet)) return usage();
        } else if (arg == "--icons") {
            if (!value(iconDir)) return usage();
        } else if (arg == "--jobs") {
            std::string n;
            if (!value(n)) return usage();
            char* end = nullptr;
            const long jobs = std::strtol(n.c_str(), &end, 10);
            if (*end != '\0' || jobs < 1 || jobs > 64) return usage();
            options.jobs = static_cast<int>(jobs);
        } else if (arg == "--list") {
            list = true;
        } else if (arg == "--spoken") {
            spoken = true;
        } else if (!arg.empty() && arg[0] != '-' && options.outDir.empty()) {
            options.outDir = arg;
        } else {
            return usage();
        }
    }
    if (!list && !spoken && sheet.empty() && options.outDir.empty() && iconDir.empty()) return usage();

    assets::Pack pack;
    assets::registerScreens(pack);
    assets::registerMonsters(pack);
    assets::registerTreatment(pack);
    assets::registerSounds(pack);
    assets::registerParticles(pack);
    assets::registerFonts(pack);

    // A name registered twice would make one drawing silently replace another.
    std::set<std::string> seen;
    int duplicates = 0;
    auto check = [&](const std::string& name) {
        if (!seen.insert(name).second) {
            std::fprintf(stderr, "PACK: %s is registered more than once\n", name.c_str());
            ++duplicates;
        }
    };
    for (const auto& p : pack.pictures()) check(p.name);
    for (const auto& f : pack.files()) check(f.name);

    if (list) {
        for (const auto& p : pack.pictures()) std::printf("%s\n", p.name.c_str());
        for (const auto& f : pack.files()) std::printf("%s\n", f.name.c_str());
        return duplicates ? 1 : 0;
    }
    if (spoken) {
        for (const auto& line : pack.spokenLines()) std::printf("%s\t%s\n", line.name.c_str(), line.words.c_str());
        return 0;
    }
    // Duplicates fail only the listing (the tests read it), so one slip never blocks everyone's build.
    int status = 0;
    if (!sheet.empty() && !assets::writeContactSheet(pack, options.only, sheet, options.jobs)) status = 1;
    if (!options.outDir.empty()) {
        const auto start = std::chrono::steady_clock::now();
        assets::OutputReport report = assets::writePack(pack, options);
        assets::writeAtlases(pack, options, report);  // the scenes' sheets, for a whole pack
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "PACK: %d written, %d unchanged, %d failed in %.1f s into %s\n", report.written,
                     report.unchanged, report.failed, seconds, options.outDir.c_str());
        if (report.failed) status = 1;
    }
    if (!iconDir.empty()) {
        assets::Pack icons;
        assets::registerIcons(icons);
        assets::OutputOptions iconOptions;
        iconOptions.outDir = iconDir;
        iconOptions.jobs = options.jobs;
        const assets::OutputReport report = assets::writePack(icons, iconOptions);
        std::fprintf(stderr, "PACK: %d icons written, %d unchanged, %d failed into %s\n", report.written,
                     report.unchanged, report.failed, iconDir.c_str());
        if (report.failed) status = 1;
    }
    // Frees Cairo's font and pattern caches, so leak checkers see only what the drawing leaked.
    cairo_debug_reset_static_data();
    return status;
}
