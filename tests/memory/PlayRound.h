#pragma once
// A round of play as a headless script, and the runner it is played in, shared by the memory tests.

#include <string>

#include "hosts/headless/Runner.h"

namespace memtest {

// A 320 x 480 frame, seed 1, muted, its data in dataDir, and a promotion address nothing answers.
inline hosts::RunnerOptions roundOptions(const std::string& dataDir) {
    hosts::RunnerOptions options;
    options.settings.frameWidth = 320;
    options.settings.frameHeight = 480;
    options.settings.seed = 1;
    options.settings.mute = true;
    options.settings.dataDir = dataDir;
    options.settings.promoUrl = "http://127.0.0.1:9/TolvanService.aspx";
    options.outputDir = dataDir;
    return options;
}

// One round from the title back to the title, through every scene: play, a monster, phase 1, the pop-up
// menu's next to phase 2 and on to phase 3, the paint button (the snapshot), a pencil and a stroke in the
// studio, and its home button (which reloads the texture cache on the live context).
inline constexpr const char* kRound =
    "wait 1\n"
    "tap 360 225\n"
    "wait 1.5\n"
    "tap 620 630\n"
    "wait 1.5\n"
    "tap 630 880\n"
    "wait 2\n"
    "tap 630 70\n"
    "wait 1\n"
    "tap 650 300\n"
    "wait 1.5\n"
    "tap 630 70\n"
    "wait 1\n"
    "tap 650 300\n"
    "wait 2\n"
    "tap 620 870\n"
    "wait 1\n"
    "tap 459.2 190\n"
    "drag 144 704 600 300 0.5\n"
    "wait 0.5\n"
    "tap 630 750\n"
    "wait 1.5\n";

}  // namespace memtest
