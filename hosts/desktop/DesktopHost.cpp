/*
 * Runs the game in an SDL window with a GL ES 2 context, turning window events into touches, back
 * keys and background or foreground changes. The order is open(), then run() only if open()
 * succeeded, then the destructor, which also cleans up after an open() that stopped halfway. Each
 * turn of run() passes pending events to handleEvent(), steps the Director and swaps the surface.
 * Mouse and finger input meet in sendTouches(), which feeds the Director and the recorder alike.
 * background_ is the shared switch: while it is set, touches are dropped and frames are neither
 * swapped nor counted.
 */
#include "hosts/desktop/DesktopHost.h"

#include "hosts/headless/Runner.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "game/app/GameApplication.h"
#include "game/scenes/title/PromotionEndpoint.h"
#include "game/toolkit/ZavParentalGate.h"
#include "stage/audio/Audio.h"
#include "stage/base/Clock.h"
#include "stage/base/Log.h"
#include "stage/base/Random.h"
#include "stage/base/Ref.h"
#include "stage/core/Director.h"
#include "stage/core/FileUtils.h"
#include "stage/net/HttpClient.h"
#include "stage/platform/Services.h"
#include "stage/platform/gl/SdlGlSurface.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/Image.h"
#include "stage/render/ImagePrefetch.h"
#include "stage/render/TextureCache.h"

namespace hosts {

namespace {

// Ids 0 and 1 are kept for the mouse, which is why nextFingerId_ starts at 2: a finger can never
// share an id with a mouse drag.
constexpr int kMouseTouch = 0;
constexpr int kMirrorTouch = 1;

bool hasDisplay() {
    // An explicit video driver (offscreen, kmsdrm, ...) is the user's choice; otherwise a window needs X11
    // or Wayland.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        // A variable that is set but empty counts as missing, so DISPLAY="" alone does not pass
        // for a display.
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

}  // namespace

DesktopHost::DesktopHost(Options options) : options_(std::move(options)) {}

// Tears down in dependency order. Every step must cope with an open() that failed early, hence the
// null checks, the sdlStarted_ flag and the questions to existingInstance() before the Director is
// used.
DesktopHost::~DesktopHost() {
    // Closed first, while the clock still gives the closing time and before the game is taken
    // apart.
    recorder_.close(now());
    stage::ImagePrefetch::instance().discardUnclaimed();
    if (stage::Director::existingInstance()) stage::HttpClient::getInstance()->shutdown();
    // GL objects go while the window's context is current.
    if (surface_) surface_->makeCurrent();
    game::willQuit();  // the studio keeps its drawing
    game::destroyApplicationForTests();
    if (stage::Director::existingInstance()) stage::Director::resetForTests();
    stage::TextureCache::getInstance()->removeAllTextures();
    // Drained after the application, Director and texture cache let go, so objects waiting in the
    // pool are released while the GL context still exists.
    stage::AutoreleasePool::instance().drain();
    // The renderer was built on a raw pointer to the surface, and the surface on the window, so
    // they go in the reverse order of their making.
    renderer_.reset();
    surface_.reset();
    stage::Audio::instance().shutdown();
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_Quit();
}

// Each failure fills error_ and returns false at once, leaving what was already built to the
// destructor. The display check comes before any service is started, so that failure costs
// nothing.
bool DesktopHost::open() {
    stage::Settings& s = options_.settings;
    if (s.assetDir.empty()) s.assetDir = defaultAssetDir();
    if (!hasDisplay()) {
        error_ = "no display ($DISPLAY and $WAYLAND_DISPLAY are empty)";
        return false;
    }
    // Services first, so the title's pictures decode on worker threads while SDL and the GL driver load.
    stage::Clock::instance().setMode(stage::Clock::Mode::Real);
    stage::setUpServices(s);
    if (!game::setPromotionEndpoint(s.promoUrl)) {
        error_ = "bad promotion endpoint " + s.promoUrl;
        return false;
    }
    ZavParentalGate::applyRequired(s.parentalGate);
    if (!game::applyFit(s.fit)) {
        error_ = "bad fit " + s.fit;
        return false;
    }
    // Without a seed in the settings the performance counter supplies one, so runs differ. The
    // counter can be read before SDL_Init.
    if (!s.seed) stage::Random::instance().seed(SDL_GetPerformanceCounter());
    game::prefetchFirstScene();

    // With both hints off SDL makes no mouse events from fingers and no fingers from the mouse;
    // otherwise one press could reach the game as two touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive once, as fingers
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The context attributes must be set before the window is made.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    window_ = SDL_CreateWindow("Fezzy Doctor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.frameWidth,
                               s.frameHeight, flags);
    if (!window_) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // Any shape goes (auto fits the whole 320 x 480 screen into it); only a sliver is too small to play.
    SDL_SetWindowMinimumSize(window_, 160, 160);
    surface_ = stage::SdlGlSurface::create(window_);
    if (!surface_ || !surface_->makeCurrent()) {
        error_ = "cannot create the window's GL ES 2 context";
        return false;
    }
    surface_->setVsync(true);

    // The renderer compiles and uploads through the current context, so it comes after
    // makeCurrent(), and the Director receives it only once init() has succeeded.
    renderer_ = std::make_unique<stage::GLES2Renderer>(surface_.get());
    if (!renderer_->init()) {
        error_ = "the GL ES 2 renderer could not be set up";
        return false;
    }
    stage::Director* director = stage::Director::getInstance();
    director->setRenderer(renderer_.get());

    if (!options_.recordPath.empty() &&
        !recorder_.open(options_.recordPath, now(), surface_->width(), surface_->height())) {
        error_ = "cannot write the recording " + options_.recordPath;
        return false;
    }

    stage::logInfo("DESKTOP: window %d x %d points, drawable %d x %d pixels", s.frameWidth, s.frameHeight,
                   surface_->width(), surface_->height());
    // The launch comes last, with renderer and recorder in place. It gets the drawable's size in
    // pixels, which on a high-density screen exceeds the window size asked for. A null
    // application() afterwards means the launch failed.
    game::surfaceReady(surface_->width(), surface_->height());
    if (!game::application()) {
        error_ = "the game did not launch";
        return false;
    }
    return true;
}

double DesktopHost::now() const {
    return stage::Clock::instance().now();
}

// Returns 0 when the loop ends normally and 1 only when the closing screenshot was asked for and
// could not be saved. Frames stepped in the background do not count towards maxFrames.
int DesktopHost::run() {
    stage::Director* director = stage::Director::getInstance();
    long long frames = 0;
    while (!quit_ && !director->isEnded()) {
        SDL_Event e;
        if (background_) {
            // Nothing is drawn in the background; wake for events and the queued tasks only.
            if (SDL_WaitEventTimeout(&e, 100)) handleEvent(e);
        }
        while (SDL_PollEvent(&e)) handleEvent(e);
        if (quit_) break;

        const Uint64 start = SDL_GetPerformanceCounter();
        // The step also runs in the background, at least about every 100 ms because of the wait's
        // timeout, so queued tasks still move on; the continue below then skips swap and pacing.
        director->mainLoopStep();
        if (background_) continue;
        surface_->swap();
        ++frames;
        if (options_.maxFrames > 0 && frames >= options_.maxFrames) break;

        // Vsync paces most displays; without it (or faster than the animation interval) wait out the rest.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                             static_cast<double>(SDL_GetPerformanceFrequency());
        // The time spent includes the swap, so a vsync wait is not added twice. With an interval
        // of 1/60 s and 4 ms spent, about 12.67 ms remain and the cast cuts the delay to 12 ms.
        // Remainders of 1 ms or less are not slept.
        const double rest = director->getAnimationInterval() - spent;
        if (rest > 0.001) SDL_Delay(static_cast<Uint32>(rest * 1000.0));
    }
    if (!options_.shotAtEnd.empty() && !saveScreenshot(options_.shotAtEnd)) return 1;
    return 0;
}

stage::Vec2 DesktopHost::windowToView(int x, int y) const {
    // Mouse positions are in window coordinates; the frame is the drawable, larger on high-density screens.
    int ww = 0, wh = 0;
    // In a window 480 wide with a drawable 960 wide the scale is 2, so x = 100 becomes 200. A
    // window reported with zero size uses scale 1 instead of dividing by zero.
    SDL_GetWindowSize(window_, &ww, &wh);
    const float sx = ww > 0 ? static_cast<float>(surface_->width()) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(surface_->height()) / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

void DesktopHost::sendTouches(stage::TouchPhase phase, const std::vector<int>& ids,
                              const std::vector<stage::Vec2>& view) {
    // Dropped touches are not recorded either, so a replay sees what the game saw. The ids and
    // points are parallel lists, matched by index.
    if (background_) return;
    stage::Director::getInstance()->handleTouches(phase, ids, view);
    // One event, one line: the mirrored finger replays moving together with the mouse.
    recorder_.touches(now(), phase, view, ids);
}

// Turns a left-button drag into touch 0, plus touch 1 when mirrored. ctrl is read only at Began,
// so pressing or releasing the key during a drag changes nothing.
void DesktopHost::mouse(stage::TouchPhase phase, int x, int y, bool ctrl) {
    const stage::Vec2 p = windowToView(x, y);
    if (phase == stage::TouchPhase::Began) {
        mouseDown_ = true;
        mirrored_ = ctrl;
        // Capture keeps motion and the button's release coming when the drag leaves the window;
        // without it the touch could miss its end.
        SDL_CaptureMouse(SDL_TRUE);
    } else if (!mouseDown_) {
        return;  // plain mouse motion is no touch
    }
    std::vector<int> ids{kMouseTouch};
    std::vector<stage::Vec2> points{p};
    if (mirrored_) {
        // The second finger mirrors the first through the frame's centre: a pinch about the centre.
        ids.push_back(kMirrorTouch);
        // In a frame 640 x 960, a mouse at (200, 300) puts the second finger at (440, 660).
        points.push_back(
            {static_cast<float>(surface_->width()) - p.x, static_cast<float>(surface_->height()) - p.y});
    }
    sendTouches(phase, ids, points);
    // Cleared only after sending, so the mirrored finger gets its Ended together with the mouse.
    if (phase == stage::TouchPhase::Ended) {
        mouseDown_ = false;
        mirrored_ = false;
        SDL_CaptureMouse(SDL_FALSE);
    }
}

// Maps SDL's finger ids to small touch ids. A second Began for a known finger is ignored, as are
// moves and ends of unknown ones.
void DesktopHost::finger(stage::TouchPhase phase, long long fingerId, float nx, float ny) {
    int id = 0;
    auto it = fingers_.find(fingerId);
    if (phase == stage::TouchPhase::Began) {
        if (it != fingers_.end()) return;
        id = nextFingerId_++;
        fingers_[fingerId] = id;
    } else {
        if (it == fingers_.end()) return;
        id = it->second;
        if (phase == stage::TouchPhase::Ended) fingers_.erase(it);
    }
    // Numbering restarts once no finger is down. With 2 and 3 down, lifting 2 and adding a finger
    // gives 4; after all are lifted the next is 2 again.
    if (fingers_.empty()) nextFingerId_ = 2;
    // Finger positions are fractions of the window.
    const stage::Vec2 p{nx * static_cast<float>(surface_->width()),
                        ny * static_cast<float>(surface_->height())};
    sendTouches(phase, {id}, {p});
}

void DesktopHost::goBackground() {
    if (background_) return;
    // Touches still down are lifted first, so no layer waits for an end that never comes.
    if (mouseDown_) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        // Must run before background_ is set, since sendTouches() would then drop this Ended.
        mouse(stage::TouchPhase::Ended, x, y, false);
    }
    fingers_.clear();
    background_ = true;
    recorder_.command(now(), CommandKind::Background);
    game::enterBackground();
}

void DesktopHost::goForeground() {
    if (!background_) return;
    background_ = false;
    recorder_.command(now(), CommandKind::Foreground);
    game::enterForeground();
}

void DesktopHost::updateFrameSize() {
    const int w = surface_->width(), h = surface_->height();
    if (w <= 0 || h <= 0) return;
    stage::Director* director = stage::Director::getInstance();
    const stage::Size frame = director->getFrameSize();
    // SDL can report one resize with two events; the second finds the size unchanged and stops
    // here, so the frame is set and noted once.
    if (static_cast<int>(frame.width) == w && static_cast<int>(frame.height) == h) return;
    director->setFrameSize(static_cast<float>(w), static_cast<float>(h));
    stage::logInfo("DESKTOP: frame %d x %d", w, h);
    recorder_.comment("the frame became " + std::to_string(w) + "x" + std::to_string(h));
}

void DesktopHost::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        stage::logWarning("DESKTOP: cannot toggle fullscreen: %s", SDL_GetError());
    updateFrameSize();
}

// Takes the first free number, counting from 1 each time, so gaps are filled: screenshot-007.png,
// later screenshot-1000.png. If all 99999 are taken the unnumbered name is used, even when it
// exists.
std::string DesktopHost::nextScreenshotPath() const {
    const std::string dir = stage::FileUtils::getInstance()->getWritablePath();
    for (int i = 1; i < 100000; ++i) {
        char name[64];
        SDL_snprintf(name, sizeof name, "screenshot-%03d.png", i);
        std::error_code ec;
        if (!std::filesystem::exists(dir + name, ec)) return dir + name;
    }
    return dir + "screenshot.png";
}

bool DesktopHost::saveScreenshot(const std::string& path) {
    stage::Image image;
    if (!renderer_->screenshot(image) || !image.saveToPng(path, false)) {
        stage::logError("SCREENSHOT: cannot save %s", path.c_str());
        return false;
    }
    stage::logInfo("SCREENSHOT: saved %s (%d x %d)", path.c_str(), image.width(), image.height());
    return true;
}

void DesktopHost::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_HIDDEN:
                    // Minimising often brings several of these events; goBackground() acts on the
                    // first alone.
                    goBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_SHOWN:
                    // A window can be shown or focused while still minimised; the flag check keeps
                    // the game in the background until it is really visible.
                    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) goForeground();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    updateFrameSize();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN: {
            // A held key repeats its event; skipping repeats makes one press one back step or one
            // fullscreen toggle.
            if (e.key.repeat) break;
            const SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) {
                recorder_.command(now(), CommandKind::Back);
                stage::Director::getInstance()->handleBackKey();
            } else if (key == SDLK_F11 || (key == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                toggleFullscreen();
            } else if (key == SDLK_F12) {
                const std::string path = nextScreenshotPath();
                // Only a saved picture is recorded, by file name without its folder, so the script
                // does not depend on this machine's paths.
                if (saveScreenshot(path))
                    recorder_.command(now(), CommandKind::Shot,
                                      std::filesystem::path(path).filename().string());
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL derives from touches are skipped here as well, since finger()
            // already handles those; other buttons are no touch.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouse(stage::TouchPhase::Began, e.button.x, e.button.y, (SDL_GetModState() & KMOD_CTRL) != 0);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            mouse(stage::TouchPhase::Moved, e.motion.x, e.motion.y, false);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouse(stage::TouchPhase::Ended, e.button.x, e.button.y, false);
            break;
        case SDL_FINGERDOWN:
            finger(stage::TouchPhase::Began, static_cast<long long>(e.tfinger.fingerId), e.tfinger.x,
                   e.tfinger.y);
            break;
        case SDL_FINGERMOTION:
            finger(stage::TouchPhase::Moved, static_cast<long long>(e.tfinger.fingerId), e.tfinger.x,
                   e.tfinger.y);
            break;
        case SDL_FINGERUP:
            finger(stage::TouchPhase::Ended, static_cast<long long>(e.tfinger.fingerId), e.tfinger.x,
                   e.tfinger.y);
            break;
        default:
            break;
    }
}

}  // namespace hosts
