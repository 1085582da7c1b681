#include "hosts/web/WebHost.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "game/app/GameApplication.h"
#include "game/scenes/title/PromotionEndpoint.h"
#include "game/toolkit/ZavParentalGate.h"
#include "hosts/headless/Runner.h"
#include "hosts/headless/StateDump.h"
#include "hosts/web/WebAudioBackend.h"
#include "hosts/web/WebGlSurface.h"
#include "hosts/web/WebPlatform.h"
#include "stage/audio/Audio.h"
#include "stage/base/Clock.h"
#include "stage/base/Log.h"
#include "stage/base/Random.h"
#include "stage/core/Director.h"
#include "stage/core/PackArrival.h"
#include "stage/input/Touch.h"
#include "stage/platform/Services.h"
#include "stage/render/GLES2Renderer.h"

namespace hosts {

namespace {

constexpr const char* kCanvas = "#canvas";
// Touch ids: the mouse has 0, its mirrored partner 1, and fingers count up from 2, so a mouse and
// a finger used together never share an id.
constexpr int kMouseTouch = 0;
constexpr int kMirrorTouch = 1;
constexpr int kFirstFingerTouch = 2;

struct Host {
    std::unique_ptr<WebGlSurface> surface;
    std::unique_ptr<stage::GLES2Renderer> renderer;
    bool background = false;
    bool lost = false;
    bool firstFrameShown = false;
    bool packWaitShown = false;
    bool mouseDown = false;
    bool mirrored = false;
    std::map<long, int> fingers;  // the browser's touch identifier -> touch id
    int nextFinger = kFirstFingerTouch;
};

// Made on first use and kept until the program ends, because the callbacks and the page's entries
// use it after startWebHost() has returned.
Host& host() {
    static Host h;
    return h;
}

// The canvas's size on screen in CSS pixels, and the drawing buffer that matches it.
void canvasCssSize(double& w, double& h) {
    // A canvas that cannot be measured or has no area gets a stand-by size, so w and h are above
    // zero for the divisions in cssToView().
    if (emscripten_get_element_css_size(kCanvas, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w <= 0 || h <= 0) {
        w = 320;
        h = 480;
    }
}

}  // namespace

// The canvas's pixels per CSS pixel: the device pixel ratio, but no more than the pictures hold. The art is
// drawn for the 768 x 1024 reference frame, 768 / 320 = 2.4 pixels per window point across (2.13 up); past
// that a frame only costs more and shows nothing sharper, so the browser scales the canvas up instead.
double drawingRatio(double cssWidth, double cssHeight, double devicePixelRatio, stage::Size window,
                    stage::ResolutionPolicy policy) {
    constexpr double kReferenceWidth = 768;
    const double packPixelsPerPoint = kReferenceWidth / window.width;
    // Window points per CSS pixel as the fit draws them: crop scales the window to cover the canvas (the
    // larger of the two axes' scales); show-all and expand (and auto, which is expand) keep it whole on the
    // canvas (the smaller one), so a point is drawn smaller and needs more pixels per CSS pixel.
    const double sx = cssWidth / window.width, sy = cssHeight / window.height;
    const double cssPerPoint = policy == stage::ResolutionPolicy::NoBorder ? std::max(sx, sy) : std::min(sx, sy);
    if (cssPerPoint <= 0) return devicePixelRatio;
    return std::clamp(packPixelsPerPoint / cssPerPoint, std::min(1.0, devicePixelRatio), devicePixelRatio);
}

namespace {

void fitDrawingBuffer() {
    Host& H = host();
    double cw = 0, ch = 0;
    canvasCssSize(cw, ch);
    stage::Director* director = stage::Director::getInstance();
    const double ratio = drawingRatio(cw, ch, emscripten_get_device_pixel_ratio(), director->getWinSize(),
                                     director->getResolutionPolicy());
    const int w = static_cast<int>(cw * ratio + 0.5), h = static_cast<int>(ch * ratio + 0.5);
    if (w != H.surface->width() || h != H.surface->height()) H.surface->setSize(w, h);
    const stage::Size frame = director->getFrameSize();
    if (static_cast<int>(frame.width) != H.surface->width() ||
        static_cast<int>(frame.height) != H.surface->height()) {
        director->setFrameSize(static_cast<float>(H.surface->width()),
                               static_cast<float>(H.surface->height()));
        stage::logInfo("WEB: frame %d x %d (%.2f pixels per CSS pixel)", H.surface->width(),
                       H.surface->height(), ratio);
    }
}

// CSS pixels relative to the canvas -> view pixels of the frame (origin top-left).
stage::Vec2 cssToView(double x, double y) {
    Host& H = host();
    double cw = 0, ch = 0;
    canvasCssSize(cw, ch);
    // Scales by buffer size over CSS size: with a canvas 400 CSS pixels wide and a buffer of 800,
    // x = 100 becomes 200. The result is not clamped to the frame.
    return {static_cast<float>(x * H.surface->width() / cw),
            static_cast<float>(y * H.surface->height() / ch)};
}

// ids and view run in parallel: view[i] is the position of touch ids[i].
void sendTouches(stage::TouchPhase phase, const std::vector<int>& ids, const std::vector<stage::Vec2>& view) {
    if (host().background || host().lost || ids.empty()) return;
    stage::Director::getInstance()->handleTouches(phase, ids, view);
}

void mouse(stage::TouchPhase phase, double x, double y, bool ctrl) {
    Host& H = host();
    if (phase == stage::TouchPhase::Began) {
        H.mouseDown = true;
        // Ctrl counts only at the press. Moves and the release pass false, and this flag keeps the
        // second touch going until the button is up.
        H.mirrored = ctrl;
    } else if (!H.mouseDown) {
        return;  // plain mouse motion is no touch
    }
    const stage::Vec2 p = cssToView(x, y);
    std::vector<int> ids{kMouseTouch};
    std::vector<stage::Vec2> points{p};
    // A point mirrored through the centre: in a frame of 800 x 600, (100, 50) gives (700, 550).
    if (H.mirrored) {
        ids.push_back(kMirrorTouch);
        points.push_back(
            {static_cast<float>(H.surface->width()) - p.x, static_cast<float>(H.surface->height()) - p.y});
    }
    sendTouches(phase, ids, points);
    // Cleared only after sending, so that the mirrored touch ends together with the mouse's own.
    if (phase == stage::TouchPhase::Ended || phase == stage::TouchPhase::Cancelled) {
        H.mouseDown = false;
        H.mirrored = false;
    }
}

void liftEverything() {
    Host& H = host();
    // A cancelled touch has no position of its own to report, so zeros are passed.
    if (H.mouseDown) mouse(stage::TouchPhase::Cancelled, 0, 0, false);
    std::vector<int> ids;
    std::vector<stage::Vec2> points;
    for (const auto& [identifier, id] : H.fingers) {
        ids.push_back(id);
        points.push_back({0, 0});
    }
    H.fingers.clear();
    H.nextFinger = kFirstFingerTouch;
    // Calls the Director directly, past the checks in sendTouches(), so fingers are cancelled even
    // when onContextLost() has already set the lost flag.
    if (!ids.empty())
        stage::Director::getInstance()->handleTouches(stage::TouchPhase::Cancelled, ids, points);
}

void goBackground() {
    Host& H = host();
    // A repeated hidden event stops here, so the game gets one enterBackground() for each
    // enterForeground().
    if (H.background) return;
    // Must come before the flag is set: with background true, sendTouches() would drop the mouse's
    // cancellation and the game would keep a touch that never ends.
    liftEverything();
    H.background = true;
    game::enterBackground();
    EM_ASM({
        if (Module.fezzySync) Module.fezzySync();
    });
}

void goForeground() {
    Host& H = host();
    if (!H.background) return;
    H.background = false;
    game::enterForeground();
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    // Only button 0 presses and releases count. Motion passes whatever its button field says, and
    // mouse() drops it when no press is under way.
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    // Positions relative to the canvas, whichever element the event came from.
    const double x = static_cast<double>(e->targetX), y = static_cast<double>(e->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            mouse(stage::TouchPhase::Began, x, y, e->ctrlKey);
            // EM_TRUE suppresses the browser's default action for the press; moves and releases,
            // heard on the whole document, are left to the page.
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            mouse(stage::TouchPhase::Moved, x, y, false);
            return EM_FALSE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            mouse(stage::TouchPhase::Ended, x, y, false);
            return EM_FALSE;
        default:
            return EM_FALSE;
    }
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    Host& H = host();
    stage::TouchPhase phase = stage::TouchPhase::Moved;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) phase = stage::TouchPhase::Began;
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) phase = stage::TouchPhase::Ended;
    if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) phase = stage::TouchPhase::Cancelled;
    std::vector<int> ids;
    std::vector<stage::Vec2> points;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event also lists fingers that are down but did not change; those are skipped.
        if (!t.isChanged) continue;
        auto it = H.fingers.find(t.identifier);
        int id = 0;
        if (phase == stage::TouchPhase::Began) {
            if (it != H.fingers.end()) continue;
            // Ids are not reused while a finger is down: with 2 and 3 down, lifting 2 and touching
            // again gives 4. Counting restarts at 2 once all fingers are up.
            id = H.nextFinger++;
            H.fingers[t.identifier] = id;
        } else {
            // A finger that liftEverything() has already cancelled is unknown here, so its later
            // moves and its end are ignored.
            if (it == H.fingers.end()) continue;
            id = it->second;
            if (phase == stage::TouchPhase::Ended || phase == stage::TouchPhase::Cancelled)
                H.fingers.erase(it);
        }
        ids.push_back(id);
        points.push_back(cssToView(static_cast<double>(t.targetX), static_cast<double>(t.targetY)));
    }
    if (H.fingers.empty()) H.nextFinger = kFirstFingerTouch;
    // The finger map is already updated at this point, so it stays right even when sendTouches()
    // drops the event.
    sendTouches(phase, ids, points);
    return EM_TRUE;  // no emulated mouse events, no scrolling or zooming of the page
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) {
    if (e->repeat) return EM_FALSE;
    const std::string key = e->key;
    if (key == "Escape" || key == "Backspace" || key == "GoBack") {
        if (!host().background) stage::Director::getInstance()->handleBackKey();
        return EM_TRUE;
    }
    if (key == "Enter" || key == " ") {
        if (!host().background) stage::Director::getInstance()->handleSelectKey();
        return EM_TRUE;
    }
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden)
        goBackground();
    else
        goForeground();
    return EM_FALSE;
}

EM_BOOL onContextLost(int, const void*, void*) {
    stage::logWarning("WEB: the WebGL context was lost");
    // From here frame() does nothing and sendTouches() drops input until onContextRestored()
    // clears the flag.
    host().lost = true;
    liftEverything();
    return EM_TRUE;  // preventDefault: the browser may restore it
}

EM_BOOL onContextRestored(int, const void*, void*) {
    Host& H = host();
    stage::logInfo("WEB: the WebGL context was restored");
    // On failure lost stays true, so no frame is drawn without a context.
    if (!H.surface->recreate()) {
        stage::logError("WEB: cannot make the WebGL context again");
        return EM_TRUE;
    }
    H.lost = false;
    // Sizes the buffer first, since surfaceReady() is given its width and height.
    fitDrawingBuffer();
    game::surfaceReady(H.surface->width(), H.surface->height());
    return EM_TRUE;
}

void frame() {
    Host& H = host();
    if (H.background || H.lost) return;
    if (H.surface->isLost()) return;  // the event follows
    fitDrawingBuffer();
    stage::Director::getInstance()->mainLoopStep();
    if (stage::PackArrival::waiting() && !H.packWaitShown) {
        H.packWaitShown = true;
        EM_ASM({
            if (Module.fezzyShowPackWait) Module.fezzyShowPackWait();
        });
    }
    if (!H.firstFrameShown) {
        H.firstFrameShown = true;
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    }
}

}  // namespace

bool startWebHost(const stage::Settings& input) {
    const stage::Settings& s = input;
    stage::Clock::instance().setMode(stage::Clock::Mode::Real);
    // The shared set-up with the browser's links and sound.
    stage::setUpServices(s, std::make_unique<WebPlatform>(s.storeWebUrl),
                         std::make_unique<WebAudioBackend>());
    if (!game::setPromotionEndpoint(s.promoUrl)) {
        stage::logError("WEB: bad promotion endpoint %s", s.promoUrl.c_str());
        return false;
    }
    ZavParentalGate::applyRequired(s.parentalGate);
    // The page fetches the rest of the pack once the game runs; play waits for it.
    stage::PackArrival::setArriving(
        EM_ASM_INT({ return Module.fezzyRestPending && Module.fezzyRestPending() ? 1 : 0; }) != 0);
    if (!s.seed) stage::Random::instance().seed(static_cast<uint32_t>(emscripten_get_now() * 1000.0));

    Host& H = host();
    H.surface = WebGlSurface::create(kCanvas);
    if (!H.surface) return false;
    H.renderer = std::make_unique<stage::GLES2Renderer>(H.surface.get());
    if (!H.renderer->init()) {
        stage::logError("WEB: the GL ES 2 renderer could not be set up");
        return false;
    }
    stage::Director* director = stage::Director::getInstance();
    director->setRenderer(H.renderer.get());
    fitDrawingBuffer();
    stage::logInfo("WEB: canvas %d x %d pixels", H.surface->width(), H.surface->height());
    game::surfaceReady(H.surface->width(), H.surface->height());
    if (!game::application()) {
        stage::logError("WEB: the game did not launch");
        return false;
    }

    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onMouse);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_TRUE, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_TRUE, onContextRestored);
    emscripten_set_main_loop(frame, 0, false);
    return true;
}

}  // namespace hosts

// The browser's back button (the page script calls this on popstate): 1 when the game took it as its back
// key, 0 on the title, where the back button leaves the page as it leaves an app from its first screen.
extern "C" EMSCRIPTEN_KEEPALIVE int fezzy_back() {
    stage::Director* director = stage::Director::existingInstance();
    if (!director || hosts::host().background) return 1;
    if (!director->isInTransition() && hosts::sceneClassName(director->getRunningScene()) == "MainView")
        return 0;
    director->handleBackKey();
    return 1;
}

// The rest of the pack is in (the page script calls this when its loader is done).
extern "C" EMSCRIPTEN_KEEPALIVE void fezzy_pack_arrived() {
    stage::PackArrival::setArriving(false);
}

// Design units (768 x 1024, origin bottom-left) to CSS pixels of the canvas, "x y", for the browser test's
// real mouse and touch events.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fezzy_design_to_css(double x, double y) {
    // Static, so the returned pointer stays valid after the return; the next call overwrites the
    // text, so the page must copy it first.
    static std::string text;
    hosts::Host& H = hosts::host();
    if (!H.surface || !stage::Director::existingInstance()) return "";
    const stage::Vec2 view = hosts::Runner::designToView(x, y);
    double cw = 0, ch = 0;
    hosts::canvasCssSize(cw, ch);
    // The reverse of cssToView(): view x = 200 in a buffer 800 wide on a canvas of 400 CSS pixels
    // gives 100.
    text = std::to_string(view.x * cw / H.surface->width()) + " " +
           std::to_string(view.y * ch / H.surface->height());
    return text.c_str();
}

// The game's state as the headless runner dumps it (JSON), for the browser test of the real-time page.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fezzy_state() {
    static std::string text;
    static uint64_t logMark = 0;
    if (!stage::Director::existingInstance()) return "{}";
    nlohmann::json state = hosts::dumpState(logMark);
    // The music the page really plays (the real-time host has no recording backend to ask).
    if (!hosts::host().surface) {
        text = hosts::jsonText(state);
        return text.c_str();
    }
    std::string music(1024, '\0');
    EM_ASM({ stringToUTF8(Module.fezzyMusicState ? Module.fezzyMusicState() : "{}", $0, $1); }, music.data(),
           static_cast<int>(music.size()));
    music.resize(std::strlen(music.c_str()));
    nlohmann::json playing = nlohmann::json::parse(music, nullptr, false);
    if (playing.is_object() && playing.contains("state")) state["audio"]["music"] = playing;
    text = hosts::jsonText(state);
    return text.c_str();
}
