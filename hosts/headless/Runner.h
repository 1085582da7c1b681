#pragma once
// Runner: the game in-process on the virtual clock, driven by script commands, for the headless host and
// for scenario tests.
//
//     hosts::RunnerOptions options;                 // the generated asset pack, frame 640 x 960
//     hosts::Runner runner(options);
//     ASSERT_TRUE(runner.start()) << runner.error(); // services, headless GL surface, launch, first frame
//     ASSERT_TRUE(runner.runScript("tap 384 512\nwait 1\n")) << runner.error();
//     nlohmann::json state = runner.dump();         // see StateDump.h
//
// Every frame lasts exactly 1/60 s. Audio goes to the recording backend and the platform bridge records
// URLs and static calls; HTTP is the real client. Script coordinates are design units of the 768 x 1024
// reference frame (origin bottom-left); they reach the Director through the same path as a finger: design
// -> window points -> frame pixels with the no-border fit -> view pixels (origin top-left).
//
// One Runner at a time per process: it owns the Director, the application and the services while it
// lives, and its destructor puts them back to a fresh state so the next Runner launches again.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hosts/headless/FramePacer.h"
#include "hosts/headless/ScriptParser.h"
#include "stage/base/Geometry.h"
#include "stage/core/Settings.h"
#include "stage/input/Touch.h"

namespace stage {
class EglHeadlessSurface;
class GLES2Renderer;
}  // namespace stage

namespace hosts {

// The asset pack installed beside the program (../share/fezzy-doctor from its folder) when there is one,
// else the generated asset pack of this build tree.
std::string defaultAssetDir();

struct RunnerOptions {
    // assetDir (empty: defaultAssetDir()), dataDir, frame size, seed, mute, promo URL, ad request. The
    // runner always runs headless whatever settings.headless says.
    stage::Settings settings;
    // A headless EGL surface to draw into; false draws nothing (no GL needed) and refuses `shot`.
    bool gl = true;
    // The title's pictures decoded on worker threads while the surface comes up (game::prefetchFirstScene);
    // false decodes each when the launch asks for it (the benchmark's comparison).
    bool prefetch = true;
    // Relative shot and dump files are written under this folder (empty: the working directory).
    std::string outputDir;
    // Each frame fenced, the frame before waited for (FramePacer), where the EGL display offers fences;
    // false: each frame only flushed.
    bool fencedFrames = true;
};

class Runner {
  public:
    explicit Runner(RunnerOptions options = {});
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Sets up the services, the surface and the virtual clock, calls the native init entry (launch) and
    // runs the first frame. False (see error()) when the surface or the assets are missing.
    bool start();
    bool isStarted() const { return started_; }
    // Whether the frames are fenced (FramePacer) rather than only flushed.
    bool framesFenced() const { return pacer_ && pacer_->fenced(); }

    // Parses the whole script first, then runs it; false at the first bad or failing line (error() names
    // its number).
    bool runScript(const std::string& text);
    // A script file, or standard input for "-".
    bool runFile(const std::string& path);
    // One command; false when it failed (error()).
    bool execute(const Command& command);

    // --- Steps (what the commands do) ---
    void frames(long long n);                                             // n frames of 1/60 s
    void wait(double seconds);                                            // rounded to whole frames
    void touch(stage::TouchPhase phase, double x, double y, int id = 0);  // design units
    // One event carrying several touches: ids[i] at design (xy[2i], xy[2i + 1]).
    void touches(stage::TouchPhase phase, const std::vector<int>& ids, const std::vector<double>& xy);
    void tap(double x, double y);  // down, one frame, up
    void drag(double x1, double y1, double x2, double y2, double seconds);
    void back();  // the platform back key
    void background();
    void foreground();
    // The render textures that keep their contents read them back, the context is made again, then the
    // native init entry runs again.
    bool surfaceLost();
    bool waitHttp(double seconds);            // real seconds; false (logged) when requests are still pending
    bool shot(const std::string& path);       // PNG of the frame as a player sees it
    nlohmann::json dump();                    // the state; the log part holds the lines since the last dump
    bool writeDump(const std::string& path);  // "-": standard output

    const std::string& error() const { return error_; }
    const RunnerOptions& options() const { return options_; }

    // Async-signal-safe: asks every runner of the process to stop at the end of the frame in hand (a
    // SIGINT or SIGTERM handler calls it with the signal's number). The script then fails with
    // "RUNNER: line N: stopped by SIGTERM" and the teardown cancels HTTP transfers instead of waiting.
    static void requestStop(int signal);
    // The signal requestStop() was given; 0 while none.
    static int stopSignal();

    // Design units (768 x 1024, origin bottom-left) to view pixels of the current frame, and back.
    static stage::Vec2 designToView(double x, double y);
    static stage::Vec2 viewToDesign(stage::Vec2 view);

  private:
    bool fail(const std::string& message);
    std::string outputPath(const std::string& path) const;
    void resetProcessState();

    RunnerOptions options_;
    bool owner_ = false;    // holds the process state (torn down by the destructor)
    bool started_ = false;  // launched
    uint64_t logMark_ = 0;
    unsigned firstHttpRequest_ = 0;  // requests of earlier runs stay out of the dumps
    std::string error_;
    int currentLine_ = 0;
    std::unique_ptr<stage::EglHeadlessSurface> surface_;
    std::unique_ptr<stage::GLES2Renderer> renderer_;
    std::unique_ptr<FramePacer> pacer_;
};

}  // namespace hosts
