/*
 * Runs the game in this process and drives it by script. start() claims the process, clears what
 * an earlier run left, sets up services, surface and renderer, and launches; runScript() parses
 * the text and passes each command to execute(), whose steps send input to the Director and
 * advance it through frames(). Failures go through fail(), which keeps the message for error(). A
 * stop request is a process-wide flag that the frame loop, the script loop and the HTTP wait poll,
 * and that also shortens the teardown.
 */
#include "hosts/headless/Runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <sstream>

#include "game/app/GameApplication.h"
#include "game/app/Globals.h"
#include "game/scenes/title/PromotionEndpoint.h"
#include "game/toolkit/ZavParentalGate.h"
#include "hosts/headless/StateDump.h"
#include "stage/audio/Audio.h"
#include "stage/base/Clock.h"
#include "stage/base/Log.h"
#include "stage/base/Random.h"
#include "stage/base/Ref.h"
#include "stage/core/Director.h"
#include "stage/core/FileIO.h"
#include "stage/core/FileUtils.h"
#include "stage/net/HttpClient.h"
#include "stage/nodes/RenderTexture.h"
#include "stage/nodes/TextureMemory.h"
#include "stage/platform/Services.h"
#include "stage/platform/gl/EglHeadlessSurface.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/Image.h"
#include "stage/render/ImagePrefetch.h"
#include "stage/render/TextureCache.h"

#ifndef FEZZY_PACK_DIR
#define FEZZY_PACK_DIR ""
#endif
// Where `cmake --install` puts the pack, relative to the installed programs' folder.
#ifndef FEZZY_INSTALLED_PACK_DIR
#define FEZZY_INSTALLED_PACK_DIR "../share/fezzy-doctor"
#endif

namespace hosts {

namespace {

constexpr double kDesignWidth = 768.0;
constexpr double kDesignHeight = 1024.0;
constexpr uint32_t kDefaultSeed = 1;
// A transfer still running when a runner ends would deliver into the next one's fresh state.
constexpr double kTeardownHttpWait = 2.0;

// Written from a signal handler, which may only store to a volatile sig_atomic_t or a lock-free
// atomic. It belongs to the process, not to one runner, and keeps its value until requestStop() is
// called again.
volatile std::sig_atomic_t stopRequest = 0;

const char* signalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "a signal";
    }
}

bool& liveRunner() {
    static bool live = false;
    return live;
}

// Rounds to the nearest frame: 0.02 s is 1.2 frames and gives 1, while 0.008 s is 0.48 and gives
// 0, so a very short wait advances nothing.
long long framesFor(double seconds) {
    return std::llround(seconds * 60.0);
}

}  // namespace

std::string defaultAssetDir() {
    // An installed program uses the pack installed with it; in the build tree there is none, and the
    // programs use the pack this build generated.
    const std::string programDir = stage::FileUtils::executableDir();
    if (!programDir.empty()) {
        const std::filesystem::path installed = std::filesystem::path(programDir) / FEZZY_INSTALLED_PACK_DIR;
        // With an error code, is_directory reports a missing or unreadable folder as false instead
        // of throwing, and the build tree's pack is used.
        std::error_code ec;
        if (std::filesystem::is_directory(installed, ec)) return installed.lexically_normal().string();
    }
    return FEZZY_PACK_DIR;
}

Runner::Runner(RunnerOptions options) : options_(std::move(options)) {}

// Only a runner that claimed the process tears it down. One whose start() was refused because
// another was live must leave that one's Director and services alone. Transfers are dealt with
// first, since their completions would otherwise arrive while the state is being reset.
Runner::~Runner() {
    if (!owner_) return;
    if (stopSignal() != 0) {
        stage::HttpClient::getInstance()->shutdown();  // a stop waits for no transfer
    } else {
        stage::HttpClient::getInstance()->waitForIdle(kTeardownHttpWait);
    }
    resetProcessState();
    liveRunner() = false;
}

// Serves both ends of a run: start() calls it before anything is built, when the three pointers
// are still null, and the destructor calls it with everything alive. The order matters: whatever
// holds GL objects goes first, the context last.
void Runner::resetProcessState() {
    // Textures go while the context that made them is still current.
    if (surface_) surface_->makeCurrent();
    game::willQuit();  // the studio keeps its drawing
    stage::ImagePrefetch::instance().discardUnclaimed();
    game::destroyApplicationForTests();
    stage::Director::resetForTests();
    stage::TextureCache::getInstance()->removeAllTextures();
    stage::Audio::instance().reset();
    game::resetGlobals();
    game::resetPromotionEndpoint();
    ZavParentalGate::applyRequired(false);
    // Draining releases the objects still waiting in the pool, so it comes while the renderer and
    // the surface exist.
    stage::AutoreleasePool::instance().drain();
    // The pacer destroys its remaining fences as it goes, and the renderer was built on a raw
    // pointer to the surface, so both must go before the surface.
    pacer_.reset();
    renderer_.reset();
    surface_.reset();
}

// Puts the script line in front while a command is running (currentLine_ above 0), unless the
// message already starts with one. It returns false so that callers can report and leave in one
// statement.
bool Runner::fail(const std::string& message) {
    error_ = currentLine_ > 0 && message.rfind("RUNNER: line", 0) != 0
                 ? "RUNNER: line " + std::to_string(currentLine_) + ": " + message
                 : message;
    stage::logError("%s", error_.c_str());
    return false;
}

// The checks up to the frame size run before the process is claimed, so failing them changes
// nothing outside this object. After the claim a failure leaves owner_ set: the destructor then
// cleans up, and a second start() on the same runner is refused.
bool Runner::start() {
    if (owner_) return fail("RUNNER: already started");
    if (liveRunner()) return fail("RUNNER: another runner is live in this process");

    stage::Settings& s = options_.settings;
    s.headless = true;
    if (s.assetDir.empty()) s.assetDir = defaultAssetDir();
    std::error_code ec;
    if (s.assetDir.empty() || !std::filesystem::is_directory(s.assetDir, ec))
        return fail("RUNNER: asset folder \"" + s.assetDir +
                    "\" does not exist (build the fezzy-pack target or pass --assets)");
    if (s.frameWidth <= 0 || s.frameHeight <= 0) return fail("RUNNER: bad frame size");
    // Only a missing seed is replaced; a seed of 0 given by the caller is kept.
    if (!s.seed) s.seed = kDefaultSeed;

    liveRunner() = true;
    owner_ = true;
    resetProcessState();
    // Both marks are taken after the reset, so log lines and requests from before this point,
    // including those of the reset itself, stay out of this run's dumps.
    logMark_ = stage::LogTail::instance().lastSequence();
    firstHttpRequest_ = nextHttpRequestId();

    stage::FileUtils::getInstance()->setSearchPaths({""});
    stage::setUpServices(s);
    if (!game::setPromotionEndpoint(s.promoUrl)) return fail("RUNNER: bad promotion endpoint " + s.promoUrl);
    ZavParentalGate::applyRequired(s.parentalGate);
    if (!game::applyFit(s.fit)) return fail("RUNNER: bad fit " + s.fit);
    stage::logInfo("RUNNER: frame %d x %d, seed %u, assets %s", s.frameWidth, s.frameHeight, *s.seed,
                   s.assetDir.c_str());

    // The title's pictures decode on other threads while the GL driver loads.
    if (options_.prefetch) game::prefetchFirstScene();
    if (options_.gl) {
        surface_ = stage::EglHeadlessSurface::create(s.frameWidth, s.frameHeight);
        if (!surface_) return fail("RUNNER: no headless GL ES 2 surface on this machine (EGL surfaceless)");
        renderer_ = std::make_unique<stage::GLES2Renderer>(surface_.get());
        if (!renderer_->init()) return fail("RUNNER: the GL ES 2 renderer could not be set up");
        // The Director gets a plain pointer while renderer_ keeps ownership, which is why the
        // teardown resets the Director before it frees the renderer.
        stage::Director::getInstance()->setRenderer(renderer_.get());
        // headless() looks up the EGL display that is current at the call, so this has to follow
        // the creation of the surface.
        pacer_ = std::make_unique<FramePacer>(FramePacer::headless(options_.fencedFrames));
    }

    game::surfaceReady(s.frameWidth, s.frameHeight);
    if (!game::application()) return fail("RUNNER: the game did not launch");
    started_ = true;
    // The platform draws as soon as its surface is ready.
    frames(1);
    return true;
}

bool Runner::runScript(const std::string& text) {
    if (!started_) return fail("RUNNER: not started");
    std::vector<Command> commands;
    ParseError bad;
    // Nothing runs unless the whole text parses: a typo in the last line stops the script before
    // its first command. The parser's message already carries its line number, so currentLine_ is
    // cleared to keep fail() from adding another.
    if (!parseScript(text, commands, bad)) {
        currentLine_ = 0;
        return fail(bad.message);
    }
    for (const Command& c : commands) {
        if (!execute(c)) return false;
        // Checked after each command because a step cut short by a stop still returns normally.
        // execute() has cleared currentLine_ by now, so the line number comes from the command.
        if (const int signal = stopSignal()) {
            currentLine_ = 0;
            return fail("RUNNER: line " + std::to_string(c.line) + ": stopped by " + signalName(signal));
        }
    }
    return true;
}

void Runner::requestStop(int signal) {
    stopRequest = signal;
}

int Runner::stopSignal() {
    return stopRequest;
}

bool Runner::runFile(const std::string& path) {
    std::string text;
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::vector<uint8_t> bytes;
        std::string why;
        if (stage::readRegularFile(path, stage::kMaxScriptFileBytes, bytes, why) != stage::ReadStatus::Ok)
            return fail("RUNNER: cannot read script " + path + ": " + why);
        text.assign(bytes.begin(), bytes.end());
    }
    return runScript(text);
}

bool Runner::execute(const Command& c) {
    if (!started_) return fail("RUNNER: not started");
    currentLine_ = c.line;
    bool ok = true;
    const std::vector<double>& n = c.numbers;
    switch (c.kind) {
        case CommandKind::Wait:
            wait(n.at(0));
            break;
        case CommandKind::Frames:
            frames(c.count);
            break;
        case CommandKind::Down:
            touches(stage::TouchPhase::Began, c.touchIds, n);
            break;
        case CommandKind::Move:
            touches(stage::TouchPhase::Moved, c.touchIds, n);
            break;
        case CommandKind::Up:
            touches(stage::TouchPhase::Ended, c.touchIds, n);
            break;
        case CommandKind::Tap:
            tap(n.at(0), n.at(1));
            break;
        case CommandKind::Drag:
            drag(n.at(0), n.at(1), n.at(2), n.at(3), n.at(4));
            break;
        case CommandKind::Back:
            back();
            break;
        case CommandKind::Background:
            background();
            break;
        case CommandKind::Foreground:
            foreground();
            break;
        case CommandKind::SurfaceLost:
            ok = surfaceLost();
            break;
        case CommandKind::WaitHttp:
            waitHttp(n.at(0));
            break;  // a timeout is logged, not fatal
        case CommandKind::Shot:
            ok = shot(c.path);
            break;
        case CommandKind::Dump:
            ok = writeDump(c.path);
            break;
        case CommandKind::Stats:
            std::cout << renderStatsLine() << std::endl;
            break;
        case CommandKind::LowMemory:
            stage::ImagePrefetch::instance().discardUnclaimed();
            stage::TextureMemory::releaseUnused("low memory");
            break;
    }
    currentLine_ = 0;
    return ok;
}

// The one place where script steps advance the game. A count of 0 or less does nothing, and a stop
// request ends the loop between frames, leaving the rest undone.
void Runner::frames(long long n) {
    stage::Director* director = stage::Director::getInstance();
    for (long long i = 0; i < n && stopSignal() == 0; ++i) {
        director->mainLoopStep();
        // Handing each frame to the driver, as a display would, keeps it from queueing frame after frame
        // (memory grows otherwise); it draws while the next frame is built, at most two frames in flight.
        if (pacer_ && director->isAnimating()) pacer_->frameDone();
    }
}

void Runner::wait(double seconds) {
    frames(framesFor(seconds));
}

// Scales each axis by itself from the 768 x 1024 reference to the window, then lets the Director
// turn points into view pixels. In a window 640 points wide, x 384 becomes 384 * 640 / 768 = 320,
// the middle.
stage::Vec2 Runner::designToView(double x, double y) {
    stage::Director* director = stage::Director::getInstance();
    const stage::Size win = director->getWinSize();
    const stage::Vec2 points{static_cast<float>(x * win.width / kDesignWidth),
                             static_cast<float>(y * win.height / kDesignHeight)};
    return director->convertToUI(points);
}

// Undoes designToView() in reverse order, view to points and then points to design units. Change
// the two together, or recorded touches will replay in the wrong place.
stage::Vec2 Runner::viewToDesign(stage::Vec2 view) {
    stage::Director* director = stage::Director::getInstance();
    const stage::Size win = director->getWinSize();
    const stage::Vec2 points = director->convertToGL(view);
    return {static_cast<float>(points.x * kDesignWidth / win.width),
            static_cast<float>(points.y * kDesignHeight / win.height)};
}

void Runner::touch(stage::TouchPhase phase, double x, double y, int id) {
    stage::Director::getInstance()->handleTouch(phase, id, designToView(x, y));
}

void Runner::touches(stage::TouchPhase phase, const std::vector<int>& ids, const std::vector<double>& xy) {
    std::vector<stage::Vec2> view;
    // Stops at the last complete x, y pair. With three ids and five numbers, t = 2 would need
    // index 5, so two touches are built, and the id list below is cut to the same length.
    for (size_t t = 0; t < ids.size() && 2 * t + 1 < xy.size(); ++t)
        view.push_back(designToView(xy[2 * t], xy[2 * t + 1]));
    std::vector<int> sent(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(view.size()));
    stage::Director::getInstance()->handleTouches(phase, sent, view);
}

void Runner::tap(double x, double y) {
    touch(stage::TouchPhase::Began, x, y);
    // The frame between the two lets the game update once with the finger down. No frame follows
    // the lift; the next command that advances time supplies it.
    frames(1);
    touch(stage::TouchPhase::Ended, x, y);
}

void Runner::drag(double x1, double y1, double x2, double y2, double seconds) {
    // At least one step, so a drag of 0 s still makes a move and the division below is never by
    // zero. A drag of 0.05 s has 3 steps: from x 100 to 400 the moves go to 200, 300 and 400, one
    // after each frame.
    const long long steps = std::max<long long>(1, framesFor(seconds));
    touch(stage::TouchPhase::Began, x1, y1);
    for (long long i = 1; i <= steps; ++i) {
        frames(1);
        const double t = static_cast<double>(i) / static_cast<double>(steps);
        touch(stage::TouchPhase::Moved, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
    }
    touch(stage::TouchPhase::Ended, x2, y2);
}

void Runner::back() {
    if (!stage::Director::getInstance()->handleBackKey()) stage::logInfo("RUNNER: back key taken by nobody");
}

void Runner::background() {
    game::enterBackground();
}

void Runner::foreground() {
    game::enterForeground();
}

bool Runner::surfaceLost() {
    // A phone pauses the game before it takes the context away, and the pause reads back the render
    // textures that keep their contents; a script that loses the surface without going to the background
    // first keeps them too.
    if (surface_) stage::RenderTexture::keepAllContents();
    // The fences were made in the context about to be replaced, so they are dropped before it
    // goes.
    if (pacer_) pacer_->forget();
    if (surface_ && !surface_->recreateContext())
        return fail("RUNNER: the GL context could not be made again");
    const stage::Settings& s = options_.settings;
    // Runs even without a GL surface, so a runner that draws nothing still takes the game through
    // its init entry again.
    game::surfaceReady(s.frameWidth, s.frameHeight);
    return true;
}

bool Runner::waitHttp(double seconds) {
    stage::HttpClient* http = stage::HttpClient::getInstance();
    // In short slices, so a stop request is seen while a server keeps the runner waiting.
    constexpr double kSlice = 0.05;
    // A wait of 0.12 s is made of slices of 0.05, 0.05 and 0.02 s. One of 0 s still asks once
    // whether the client is idle, then gives up.
    for (double left = seconds; stopSignal() == 0; left -= kSlice) {
        if (http->waitForIdle(std::min(left, kSlice))) return true;
        if (left <= kSlice) break;
    }
    // A stop returns false without the warning, as the time has not run out.
    if (stopSignal() != 0) return false;
    stage::logWarning("RUNNER: %zu HTTP requests still pending after %.1f s", http->pendingCount(), seconds);
    return false;
}

std::string Runner::outputPath(const std::string& path) const {
    if (options_.outputDir.empty() || std::filesystem::path(path).is_absolute()) return path;
    return (std::filesystem::path(options_.outputDir) / path).string();
}

bool Runner::shot(const std::string& path) {
    if (!renderer_) return fail("RUNNER: shot needs a GL surface (the runner was started without one)");
    // The frame as last shown: a frame is drawn at the end of every step, so the framebuffer holds it.
    stage::Image image;
    if (!renderer_->screenshot(image)) return fail("RUNNER: cannot read the frame for " + path);
    const std::string file = outputPath(path);
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    // An error here is not looked at: if the folder is missing, saving the file fails and reports
    // it.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!image.saveToPng(file, false)) return fail("RUNNER: cannot write " + file);
    stage::logInfo("RUNNER: shot %s (%d x %d)", file.c_str(), image.width(), image.height());
    return true;
}

nlohmann::json Runner::dump() {
    return dumpState(logMark_, firstHttpRequest_);
}

bool Runner::writeDump(const std::string& path) {
    const std::string text = jsonText(dump(), 2) + "\n";
    if (path == "-") {
        std::cout << text << std::flush;
        return true;
    }
    const std::string file = outputPath(path);
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // A pipe already waiting at the name (a test or tool that reads the dumps as the script goes) takes the
    // dump as a stream; anything else there is replaced as a whole file.
    struct stat st {};
    // lstat looks at the name itself, so a link to a pipe does not count as one and takes the
    // whole-file way below. O_NOFOLLOW holds the open to the same rule.
    if (::lstat(file.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
        // Opening a pipe for writing blocks until some reader has it open.
        const int fd = ::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        bool written = fd >= 0;
        // A pipe may take only part of the text at a time, so the loop goes on from what was
        // accepted. A write broken off by a signal is tried again; any other error, or a write of
        // nothing, ends it as failed.
        for (size_t done = 0; written && done < text.size();) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            written = n > 0;
            if (written) done += static_cast<size_t>(n);
        }
        if (fd >= 0) ::close(fd);
        if (!written) return fail("RUNNER: cannot write the pipe " + file + ": " + std::strerror(errno));
        return true;
    }
    std::string why;
    if (!stage::writeFileAtomically(file, text, &why))
        return fail("RUNNER: cannot write " + file + ": " + why);
    return true;
}

}  // namespace hosts
