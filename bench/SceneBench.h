#pragma once
// The scene benchmark's shared pieces: its options, the tour script, the points of the tour it measures and
// a measured row, and the runner each measurement starts.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "hosts/headless/Runner.h"
#include "hosts/headless/ScriptParser.h"
#include "stage/render/Renderer.h"
#include "stage/render/Texture2D.h"

namespace bench {

using Clock = std::chrono::steady_clock;
constexpr int kFrameW = 640, kFrameH = 960;

inline double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
// The p-quantile (0..1) of the values, the nearest one.
double percentile(std::vector<double> v, double p);

struct Options {
    std::string mode;  // "" the whole table; "startup" / "memory": one figure, in a process of its own
    int frames = 300;
    std::string tour;
    std::string assets;
    std::string only;
    // --promo-url: the promotion endpoint. By default none answers (a closed local port), so a service that
    // happens to run on this machine cannot change the figures; the offer's rows open the alert themselves.
    std::string promoUrl = "http://127.0.0.1:9/TolvanService.aspx";
    bool prefetch = true;       // --no-prefetch: the title's pictures decode when the launch asks for them
    int startups = 7;           // fresh processes of each start-up variant
    std::string before;         // --before BIN: the same benchmark built on the old tree, run side by side
    std::string textures;       // --memory-floor SIZES: the textures of the floor program
    bool floorFlushed = false;  // --floor-flushed: the floor's frames only flushed, not fenced
    std::string floorFrame;     // --floor-frame FILE: the frame the floor program also draws
};

struct Script {
    std::vector<hosts::Command> commands;
    std::vector<std::string> lines;  // the text, for finding the markers
};

// Index of the first command at or after the given 1-based line; the 1-based line starting with text (-1).
size_t commandAtLine(const Script& s, int line);
int lineOf(const Script& s, const std::string& text);

// Where a measurement starts and what happens in each measured frame.
struct Point {
    std::string label;
    size_t before = 0;                                       // commands run before measuring
    std::function<void(hosts::Runner&, int frame)> input{};  // in frame k (may be empty)
    std::function<std::string()> note{};                     // an extra figure after the frames
    std::function<bool(hosts::Runner&)> setUp{};             // after those commands (may be empty)
    bool parentalGate = false;                               // the parental_gate setting for the run
};

struct Row {
    std::string label;
    double median = 0, p90 = 0, submit = 0, floorMedian = 0, floorP90 = 0;
    stage::RenderStats stats;
    stage::Texture2D::Residency resident;
    size_t floorVertices = 0;
    double overdraw = 0;  // pixels covered by the frame's drawing over the frame's pixels
    std::string note;
};

// The runner of a measurement: the benchmark's frame, seed 1, muted, its data in dataDir.
hosts::RunnerOptions runnerOptions(const Options& o, const std::string& dataDir, bool parentalGate = false);

// The tour's points measured, in order (ok false when the tour lacks one of their markers).
std::vector<Point> points(const Script& s, bool& ok);
// Plays the tour up to the point in a fresh runner and times its frames and its floor's (SceneFrames.cpp).
bool measure(const Options& o, const Script& script, const Point& p, const std::string& dataDir, Row& row);
// Start-up in fresh processes of this program, prefetched and not, taking turns (SceneStartup.cpp).
double startUp(const Options& o, const std::string& dataDir);
void startUps(const Options& o, const std::string& self, const std::string& passOn);
// The whole tour's memory, frame by frame, printed for the parent (SceneMemory.cpp).
void tourMemory(const Options& o, const Script& script, const std::string& dataDir);

}  // namespace bench
