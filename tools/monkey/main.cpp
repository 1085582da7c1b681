// fezzy-monkey: seeded random input over every scene of the game, headless on the virtual clock.
//
//   fezzy-monkey [--seed N] [--seeds K] [--events N] [--frame WxH] [--assets DIR] [--sample N]
//                [--failure-script FILE] [--kept N] [--jump P] [--draw-check N] [--no-gl]
//   fezzy-monkey [--frame WxH] [--seed N] --replay FILE
//
// Runs N events for each of K seeds from --seed on, one after the other, and prints the scene visits of
// each. Exit status: 0 when every run was clean, 1 when one stopped on a fault (the seed, the fault and the
// last events as a replay script are on standard error, and in --failure-script FILE), 2 for a usage error.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "stage/core/FileIO.h"
#include "stage/core/Settings.h"
#include "tools/monkey/Monkey.h"

int main(int argc, char** argv) {
    CLI::App app{"Sends seeded random touches, keys and lifecycle events to the game and stops on a fault."};
    tools::MonkeyOptions o;
    uint32_t seeds = 1;
    std::string frame = "320x480", replayFile;
    app.add_option("--seed", o.seed, "first seed (default 1)");
    app.add_option("--seeds", seeds, "number of seeds, one run each (default 1)");
    app.add_option("--events", o.events, "events per seed (default 10000)");
    app.add_option("--frame", frame, "frame size in pixels, WIDTHxHEIGHT (default 320x480)");
    app.add_option("--assets", o.assetDir, "asset folder (default: the build's pack)");
    app.add_option("--sample", o.sampleEvery, "print a memory sample every N events (default: none)");
    app.add_option("--failure-script", o.failureScript, "also write the replay script of a fault here");
    app.add_option("--kept", o.keptEvents, "events in the replay script of a fault (default 60; 0: all)");
    app.add_option("--jump", o.jumpChance,
                   "chance an event jumps to the least visited scene (default 0.002)");
    app.add_option("--draw-check", o.drawCheckEvery, "events between checks that the frame still draws");
    app.add_option("--replay", replayFile, "run this replay script instead of random events");
    bool noGl = false;
    app.add_flag("--no-gl", noGl, "no GL surface: quicker, without the checks that the frame still draws");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "fezzy-monkey: %s\n", e.what());
        return 2;
    }
    o.gl = !noGl;
    if (!stage::parseFrameSize(frame, o.frameWidth, o.frameHeight)) {
        std::fprintf(stderr, "fezzy-monkey: bad --frame %s (WIDTHxHEIGHT)\n", frame.c_str());
        return 2;
    }

    if (!replayFile.empty()) {
        std::vector<uint8_t> bytes;
        std::string why;
        if (stage::readRegularFile(replayFile, stage::kMaxScriptFileBytes, bytes, why) !=
            stage::ReadStatus::Ok) {
            std::fprintf(stderr, "fezzy-monkey: cannot read %s: %s\n", replayFile.c_str(), why.c_str());
            return 2;
        }
        const std::string script(bytes.begin(), bytes.end());
        tools::Monkey monkey(o);
        if (!monkey.replay(script)) {
            std::fprintf(stderr, "MONKEY: replay stopped after %lld lines: %s\n", monkey.eventsDone(),
                         monkey.failure().c_str());
            return 1;
        }
        std::printf("MONKEY: replay ran clean (%lld lines)\n", monkey.eventsDone());
        return 0;
    }

    const uint32_t first = o.seed;
    for (uint32_t k = 0; k < seeds; ++k) {
        o.seed = first + k;
        tools::Monkey monkey(o);
        const bool clean = monkey.run();
        std::printf("MONKEY: %s%s\n", monkey.summary().c_str(), clean ? ", clean" : "");
        std::fflush(stdout);
        if (!clean) {
            std::fprintf(stderr, "MONKEY: seed %u stopped: %s\n", o.seed, monkey.failure().c_str());
            return 1;
        }
    }
    return 0;
}
