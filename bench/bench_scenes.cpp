// bench_scenes: the frame cost of every scene of the game, at rest and at its heaviest moment, next to the
// same frame drawn as one prebuilt batch (its floor); start-up to the first title frame; memory through the
// whole-game tour, against two floors: the same textures alone, and the same textures with the scene's frame
// drawn as one batch.
//
//   bench_scenes [--frames N] [--tour FILE] [--assets DIR] [--only LABEL] [--promo-url URL]
//   bench_scenes --startup [--no-prefetch] | --memory [--tour FILE] [--assets DIR]   (one figure; the
//   table runs these itself)
//   bench_scenes --before BIN --memory   (the memory table alone, of the build BIN and this one)
//   bench_scenes --startups N   (start-up alone: N fresh processes with the title's pictures prefetched and
//   N without, taking turns)
//
// Each measurement starts a fresh in-process runner (640 x 960 headless EGL frame, seed 1, muted) and plays
// the whole-game tour (scripts/tour.txt) up to its point, so measuring never changes what the tour does
// next. Then N frames (default 300) of 1/60 s are timed one by one, each with its touches and up to
// glFinish: median and 90th percentile, and the median of the part before glFinish. The last frame's draw
// calls and texture switches come from the renderer, resident texture bytes from the textures on the GPU.
// The floor is the geometry of one frame of the scene (every quad and triangle submitted for it, its touches'
// drawing included, into the frame and into its render textures, with atlas coordinates; render-texture
// geometry scaled to cover as many frame pixels as it covered texture pixels) prebuilt in one vertex buffer
// and drawn with one texture (the picture that covers the most of it, the others' coordinates scaled to a
// region of it of their own size) in one draw call, in a GL context of its own, timed the same way.
//
// Over the title: the offer alert, and the parental gate (run with the parental_gate setting on). Heaviest
// moments: the sixth-star celebration of phase 1 (the frames right after the last tool), the x-ray screen
// steered over the monster with the joystick held (turning every 20 frames so it keeps moving), a stroke of
// 500 stamps a frame in the studio (the finger going back and forth across the canvas).

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/SceneBench.h"
#include "bench/SceneMemory.h"

using namespace bench;

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--frames") {
            o.frames = std::max(10, std::atoi(next().c_str()));
        } else if (a == "--tour") {
            o.tour = next();
        } else if (a == "--assets") {
            o.assets = next();
        } else if (a == "--only") {
            o.only = next();
        } else if (a == "--startup" || a == "--memory") {
            o.mode = a.substr(2);
        } else if (a == "--startups") {
            o.mode = "startups";
            o.startups = std::max(1, std::atoi(next().c_str()));
        } else if (a == "--promo-url") {
            o.promoUrl = next();
        } else if (a == "--no-prefetch") {
            o.prefetch = false;
        } else if (a == "--before") {
            o.before = next();
        } else if (a == "--row") {
            o.mode = "row";
            o.only = next();
        } else if (a == "--memory-floor") {
            o.mode = "memory-floor";
            o.textures = next();
        } else if (a == "--floor-flushed") {
            o.floorFlushed = true;
        } else if (a == "--floor-frame") {
            o.floorFrame = next();
        } else {
            std::fprintf(
                stderr,
                "usage: bench_scenes [--frames N] [--tour FILE] [--assets DIR] [--only LABEL] "
                "[--promo-url URL] [--before BIN] [--startup [--no-prefetch] | --startups N | --memory | "
                "--row LABEL | --memory-floor SIZES [--floor-frame FILE [--floor-flushed]]]\n");
            return 2;
        }
    }
    if (o.mode == "memory-floor") {
        std::printf("%ld\n", memoryFloor(o.textures, o.floorFrame, !o.floorFlushed));
        return 0;
    }
    if (o.tour.empty()) o.tour = std::string(FEZZY_SOURCE_DIR) + "/scripts/tour.txt";
    std::ifstream in(o.tour);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", o.tour.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    Script script;
    hosts::ParseError bad;
    if (!hosts::parseScript(text.str(), script.commands, bad)) {
        std::fprintf(stderr, "%s\n", bad.message.c_str());
        return 1;
    }
    std::istringstream lines(text.str());
    for (std::string l; std::getline(lines, l);) script.lines.push_back(l);

    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("bench-scenes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir);

    if (o.mode == "startup") {
        std::printf("%.3f\n", startUp(o, dataDir.string()));
        std::filesystem::remove_all(dataDir);
        return 0;
    }
    // Start-up and the tour's memory each in a fresh process: nothing of an earlier run is warm or held.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string passOn = " --tour '" + o.tour + "'";
    if (!o.assets.empty()) passOn += " --assets '" + o.assets + "'";
    if (!o.promoUrl.empty()) passOn += " --promo-url '" + o.promoUrl + "'";
    if (o.mode == "memory") {
        // With --before: only the two builds' memory tables side by side, each tour in a process of its own.
        if (!o.before.empty())
            memoryTable({{"before", o.before}, {"after", self}}, passOn);
        else
            tourMemory(o, script, dataDir.string());
        std::filesystem::remove_all(dataDir);
        return 0;
    }
    if (o.mode != "row") startUps(o, self, passOn);
    if (o.mode == "startups") {
        std::filesystem::remove_all(dataDir);
        return 0;
    }

    bool ok = true;
    const std::vector<Point> all = points(script, ok);
    if (o.mode == "row") {
        // One row, machine-readable, for a parent running two builds side by side.
        for (const Point& p : all) {
            if (p.label != o.only) continue;
            Row r;
            if (!measure(o, script, p, dataDir.string(), r)) break;
            std::printf("ROW\t%s\t%.3f\t%.3f\t%.3f\t%.3f\t%u\t%u\t%u\t%.1f\t%zu\t%.2f\t%s\n", r.label.c_str(),
                        r.median, r.p90, r.submit, r.floorMedian, r.stats.drawCalls, r.stats.textureSwitches,
                        r.stats.quads, r.resident.bytes / (1024.0 * 1024.0), r.resident.count, r.overdraw,
                        r.note.c_str());
        }
        std::filesystem::remove_all(dataDir);
        return 0;
    }
    if (!o.before.empty()) {
        // Each row in fresh processes of both builds, taking turns (which one goes first alternates).
        std::printf("\n%-40s | %s | %s\n", "scene (640 x 960)", "before: ratio  draws  overdraw  tex MB",
                    "after: ratio  draws  overdraw  tex MB   (ms med / floor)");
        int turn = 0;
        for (const Point& p : all) {
            if (!o.only.empty() && p.label.find(o.only) == std::string::npos) continue;
            std::vector<std::string> f[2];
            for (int k = 0; k < 2; ++k) {
                const int which = (k + turn) % 2;
                const std::string bin = which == 0 ? o.before : self;
                const auto rows =
                    tabbedLines(output("'" + bin + "' --row '" + p.label + "'" + passOn + " --frames " +
                                       std::to_string(o.frames) + " 2>/dev/null"),
                                "ROW");
                if (!rows.empty()) f[which] = rows[0];
            }
            ++turn;
            auto cells = [](const std::vector<std::string>& r) {
                if (r.size() < 12) return std::string("failed");
                const double med = std::atof(r[2].c_str()), fl = std::atof(r[5].c_str());
                char buf[160];
                std::snprintf(buf, sizeof buf, "%5.2fx %5s %8s %7s   (%s / %s)", fl > 0 ? med / fl : 0.0,
                              r[6].c_str(), r[11].c_str(), r[9].c_str(), r[2].c_str(), r[5].c_str());
                return std::string(buf);
            };
            std::printf("%-40s | %s | %s\n", p.label.c_str(), cells(f[0]).c_str(), cells(f[1]).c_str());
            std::fflush(stdout);
            if (f[0].size() < 12 || f[1].size() < 12) ok = false;
        }
        if (o.only.empty()) memoryTable({{"before", o.before}, {"after", self}}, passOn);
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        return ok ? 0 : 1;
    }
    std::printf("\n%-40s %8s %8s %8s %8s %8s %7s %7s %7s %9s %8s %8s\n", "scene (640 x 960)", "ms med",
                "ms p90", "submit", "floor", "ratio", "draws", "switch", "quads", "tex MB", "textures",
                "overdraw");
    for (const Point& p : all) {
        if (!o.only.empty() && p.label.find(o.only) == std::string::npos) continue;
        Row r;
        if (!measure(o, script, p, dataDir.string(), r)) {
            std::printf("%-40s failed\n", p.label.c_str());
            ok = false;
            continue;
        }
        std::printf("%-40s %8.3f %8.3f %8.3f %8.3f %7.2fx %7u %7u %7u %9.1f %8zu %8.2f%s%s\n",
                    r.label.c_str(), r.median, r.p90, r.submit, r.floorMedian,
                    r.floorMedian > 0 ? r.median / r.floorMedian : 0.0, r.stats.drawCalls,
                    r.stats.textureSwitches, r.stats.quads, r.resident.bytes / (1024.0 * 1024.0),
                    r.resident.count, r.overdraw, r.note.empty() ? "" : "  ", r.note.c_str());
        std::fflush(stdout);
    }
    if (o.only.empty()) {
        std::fflush(stdout);
        memoryTable({{"now", self}}, passOn);
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return ok ? 0 : 1;
}
