// toolkit-demo: the toolkit's touch menus (ZavMenuPanel, ZavMoveMenu, ZavBeganMenu, MenuPanel) and the
// sliding colour layer in one scene, for trying them by hand.
//
//   toolkit-demo [--assets DIR] [--window] [--frames N] [--shot FILE]
//
// With a display (and without --frames), or with --window, it opens a window: the mouse is the finger,
// Escape quits; --frames N closes it after N frames and --shot FILE then saves the last one.
// Otherwise, or with --frames N alone, it runs N frames (480 by default) on the virtual clock (1/60 s each),
// playing a scripted tour: a tap on each menu, a slide off the touch-began menu, lifts inside and outside
// MenuPanel's band, a tap on a row of the sliding list and two flings past its ends. It prints what each
// piece did, checks it against what the tour must give (exit status 1 when it differs) and, with --shot,
// saves the last frame as a PNG (headless GL permitting).

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ToolkitDemoLayer.h"
#include "game/app/Globals.h"
#include "game/input/SlidingLayer.h"
#include "stage/base/Clock.h"
#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/core/FileUtils.h"
#include "stage/platform/gl/EglHeadlessSurface.h"
#include "stage/platform/gl/SdlGlSurface.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/Image.h"
#include "stage/render/TextureCache.h"

using namespace stage;
using toolkitdemo::ToolkitDemoLayer;

namespace {

struct Options {
    std::string assets = FEZZY_DEFAULT_ASSET_DIR;
    std::string shot;
    long frames = 0;  // 0: not given
    bool window = false;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (!std::strcmp(argv[i], "--assets") && more) {
            o.assets = argv[++i];
        } else if (!std::strcmp(argv[i], "--shot") && more) {
            o.shot = argv[++i];
        } else if (!std::strcmp(argv[i], "--window")) {
            o.window = true;
        } else if (!std::strcmp(argv[i], "--frames") && more) {
            char* end = nullptr;
            o.frames = std::strtol(argv[++i], &end, 10);
            if (!end || *end || o.frames < 1 || o.frames > 1000000) {
                std::fprintf(stderr, "toolkit-demo: --frames takes a number 1..1000000\n");
                return false;
            }
        } else {
            std::fprintf(stderr,
                         "usage: toolkit-demo [--assets DIR] [--window] [--frames N] [--shot FILE]\n");
            return false;
        }
    }
    return true;
}

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

ToolkitDemoLayer* demoOf(Scene* scene) {
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<ToolkitDemoLayer*>(scene->getChildren().front());
}

void setUpDirector(float frameWidth, float frameHeight) {
    Director* d = Director::getInstance();
    d->setFrameSize(frameWidth, frameHeight);
    d->setDesignResolutionSize(320, 480);
    d->setAnimationInterval(1.0 / 60);
}

// --- The scripted tour (window points, y up) ---

struct Event {
    long frame;
    TouchPhase phase;
    float x, y;
};

std::vector<Event> tour() {
    using P = TouchPhase;
    const float* rx = ToolkitDemoLayer::kRowX;
    const float* ry = ToolkitDemoLayer::kRowY;
    const float px = ToolkitDemoLayer::kPanelX;
    const float* py = ToolkitDemoLayer::kPanelY;
    std::vector<Event> e = {
        {10, P::Began, rx[0], ry[0]},      {12, P::Ended, rx[0], ry[0]},       // ZavMenuPanel: fires on lift
        {20, P::Began, rx[0], ry[1]},      {22, P::Moved, rx[0], ry[1] - 60},  // ZavMoveMenu: fires as it
        {24, P::Ended, rx[0], ry[1] - 60},                                     // lands, slid off
        {30, P::Began, rx[1], ry[1]},      {32, P::Ended, rx[1], ry[1]},       // and again
        {40, P::Began, rx[1], ry[2]},      {42, P::Ended, rx[1], ry[2]},       // ZavBeganMenu
        {50, P::Began, px, py[1]},         {52, P::Ended, px, py[1]},          // MenuPanel, inside the band
        {60, P::Began, px, py[0] + 15},    {62, P::Ended, px, py[0] + 15},     // above it: nothing
        {70, P::Began, px, py[2] - 15},    {72, P::Ended, px, py[2] - 15},     // below it: nothing
        {80, P::Began, px, py[1]},         {82, P::Moved, px, py[0] - 5},      // lifted on the top item,
        {84, P::Ended, px, py[0] - 5},                                         // just above the band
        {100, P::Began, 260, 400},         {102, P::Ended, 260, 400},          // a tap on a list row
    };
    // Flung up past the bottom limit, then pulled down past the top one.
    e.push_back({120, P::Began, 260, 300});
    for (int i = 1; i <= 8; ++i) e.push_back({120 + i, P::Moved, 260, 300 + 15.0f * i});
    e.push_back({129, P::Ended, 260, 420});
    e.push_back({250, P::Began, 260, 250});
    for (int i = 1; i <= 8; ++i) e.push_back({250 + i, P::Moved, 260, 250 - 20.0f * i});
    e.push_back({259, P::Ended, 260, 90});
    return e;
}

// What the tour must give once the list has come to rest.
bool checkTour(const ToolkitDemoLayer* demo, int touches) {
    struct Want {
        const char* what;
        int got, want;
    };
    const SlidingLayer* list = demo->slidingLayer();
    const Want wants[] = {
        {"ZavMenuPanel fired", demo->fired(ToolkitDemoLayer::ZavMenuPanelRow), 1},
        {"ZavMoveMenu fired", demo->fired(ToolkitDemoLayer::ZavMoveMenuRow), 2},
        {"ZavBeganMenu fired", demo->fired(ToolkitDemoLayer::ZavBeganMenuRow), 1},
        {"MenuPanel fired", demo->fired(ToolkitDemoLayer::MenuPanelColumn), 1},
        {"touches the scene heard", demo->heard(), touches},
        {"list row taps", demo->slidingRowTaps(), 1},
        {"TAG_IS_TOUCH_ENABLED", TAG_IS_TOUCH_ENABLED, 2},
        {"list still springing", list ? list->bounce : -99, 0},
    };
    bool ok = true;
    for (const Want& w : wants) {
        if (w.got == w.want) continue;
        std::printf("  MISMATCH: %s %d, wanted %d\n", w.what, w.got, w.want);
        ok = false;
    }
    // Pulled past its top limit last: the list's top rests exactly at the top of its rectangle.
    const float rest = list ? list->visibleRect.maxY() - list->getContentSize().height : 0;
    if (!list || list->getPosition().y != rest) {
        std::printf("  MISMATCH: list at y %.4f, wanted %.4f\n", list ? list->getPosition().y : 0.0f, rest);
        ok = false;
    }
    return ok;
}

int runHeadless(const Options& o) {
    const long frames = o.frames > 0 ? o.frames : 480;
    auto surface = EglHeadlessSurface::create(640, 960);
    std::unique_ptr<GLES2Renderer> renderer;
    if (surface) {
        renderer = std::make_unique<GLES2Renderer>(surface.get());
        if (!renderer->init()) renderer.reset();
    }
    if (!renderer) std::printf("toolkit-demo: no headless GL; running without drawing\n");
    Director* d = Director::getInstance();
    d->getClock().setMode(Clock::Mode::Virtual);
    setUpDirector(640, 960);
    if (renderer) d->setRenderer(renderer.get());

    Scene* scene = ToolkitDemoLayer::scene();
    RefPtr<Scene> keep(scene);
    d->runWithScene(scene);
    const std::vector<Event> events = tour();
    size_t next = 0;
    int touches = 0;
    for (long f = 0; f < frames; ++f) {
        for (; next < events.size() && events[next].frame == f; ++next) {
            const Event& e = events[next];
            d->handleTouch(e.phase, 0, d->convertToUI({e.x, e.y}));
            if (e.phase == TouchPhase::Began) ++touches;
        }
        d->mainLoopStep();
    }

    const ToolkitDemoLayer* demo = demoOf(scene);
    const SlidingLayer* list = demo ? demo->slidingLayer() : nullptr;
    std::printf("toolkit-demo: %llu frames, %.3f s on the virtual clock\n",
                static_cast<unsigned long long>(d->getTotalFrames()), d->getClock().now());
    bool ok = demo && list;
    if (ok) {
        std::printf(
            "  ZavMenuPanel fired %d, ZavMoveMenu %d, ZavBeganMenu %d, MenuPanel %d\n",
            demo->fired(ToolkitDemoLayer::ZavMenuPanelRow), demo->fired(ToolkitDemoLayer::ZavMoveMenuRow),
            demo->fired(ToolkitDemoLayer::ZavBeganMenuRow), demo->fired(ToolkitDemoLayer::MenuPanelColumn));
        std::printf("  the scene heard %d of %d touches; list row taps %d; TAG_IS_TOUCH_ENABLED %d\n",
                    demo->heard(), touches, demo->slidingRowTaps(), TAG_IS_TOUCH_ENABLED);
        std::printf("  sliding list at y %.4f, speed %.4f, bounce %d\n", list->getPosition().y,
                    list->velocity, list->bounce);
        if (frames >= 480) {
            ok = checkTour(demo, touches);
            std::printf("  tour %s\n", ok ? "as expected" : "DIFFERS");
        }
    }
    if (!o.shot.empty()) {
        Image shot;
        const bool saved = renderer && renderer->screenshot(shot) && shot.saveToPng(o.shot);
        std::printf("  %s %s\n", saved ? "wrote" : "could not write", o.shot.c_str());
        ok = ok && saved;
    }
    keep = nullptr;
    Director::resetForTests();
    TextureCache::getInstance()->removeAllTextures();
    return ok ? 0 : 1;
}

int runWindow(const Options& o) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "toolkit-demo: cannot start SDL video: %s\n", SDL_GetError());
        return 3;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("Toolkit touch menus and sliding layer", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 480, 720, SDL_WINDOW_OPENGL);
    std::unique_ptr<SdlGlSurface> surface = window ? SdlGlSurface::create(window) : nullptr;
    auto renderer =
        surface && surface->makeCurrent() ? std::make_unique<GLES2Renderer>(surface.get()) : nullptr;
    if (!renderer || !renderer->init()) {
        std::fprintf(stderr, "toolkit-demo: cannot open a GL ES 2 window: %s\n", SDL_GetError());
        renderer.reset();
        surface.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 3;
    }
    surface->setVsync(true);
    Director* d = Director::getInstance();
    d->getClock().setMode(Clock::Mode::Real);
    setUpDirector(static_cast<float>(surface->width()), static_cast<float>(surface->height()));
    d->setRenderer(renderer.get());
    d->runWithScene(ToolkitDemoLayer::scene());

    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const float sx = static_cast<float>(surface->width()) / static_cast<float>(ww);
    const float sy = static_cast<float>(surface->height()) / static_cast<float>(wh);
    bool down = false, quit = false;
    for (long frame = 0; !quit && (o.frames == 0 || frame < o.frames); ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) quit = true;
            const bool press = e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT;
            const bool release = e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT && down;
            const bool drag = e.type == SDL_MOUSEMOTION && down;
            if (!press && !release && !drag) continue;
            const int x = drag ? e.motion.x : e.button.x;
            const int y = drag ? e.motion.y : e.button.y;
            const TouchPhase phase = press     ? TouchPhase::Began
                                     : release ? TouchPhase::Ended
                                               : TouchPhase::Moved;
            d->handleTouch(phase, 0, {static_cast<float>(x) * sx, static_cast<float>(y) * sy});
            down = press || (down && !release);
        }
        d->mainLoopStep();
        surface->swap();
    }
    int status = 0;
    if (!o.shot.empty()) {
        Image shot;
        const bool saved = renderer->screenshot(shot) && shot.saveToPng(o.shot);
        std::printf("toolkit-demo: %s %s\n", saved ? "wrote" : "could not write", o.shot.c_str());
        status = saved ? 0 : 1;
    }
    Director::resetForTests();
    TextureCache::getInstance()->removeAllTextures();
    renderer.reset();
    surface.reset();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return 2;
    LogTail::instance().setMinimumEchoLevel(LogLevel::Warning);
    FileUtils::getInstance()->addSearchPath(o.assets);
    const bool window = o.window || (o.frames == 0 && hasDisplay());
    if (window) return runWindow(o);
    if (o.frames == 0) std::printf("toolkit-demo: no display; playing the scripted tour headless\n");
    return runHeadless(o);
}
