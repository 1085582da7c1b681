// stage-demo: builds a small scene, runs it for a number of frames on the virtual clock (1/60 s each),
// taps it, changes scene through a transition half-way, and prints what the engine did.
//
//   stage-demo [--frames N]     N frames, 180 by default (3 s)

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DemoLayer.h"
#include "stage/actions/ActionManager.h"
#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/core/Scheduler.h"
#include "stage/core/TransitionScene.h"
#include "stage/nodes/Scene.h"
#include "stage/render/Renderer.h"

using namespace stage;

namespace {

// Leaves frames at the caller's default when no option is given. An unknown argument, or --frames
// as the last word with no number after it, ends in the usage line.
bool parseFrames(int argc, char** argv, long& frames) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            char* end = nullptr;
            frames = std::strtol(argv[++i], &end, 10);
            // *end is non-zero when text follows the number, so "12x" is refused; an empty
            // argument parses as 0 and falls to the lower limit.
            if (!end || *end || frames < 1 || frames > 1000000) {
                std::fprintf(stderr, "stage-demo: --frames takes a number 1..1000000\n");
                return false;
            }
        } else {
            std::fprintf(stderr, "usage: stage-demo [--frames N]\n");
            return false;
        }
    }
    return true;
}

// The layer is the first child that scene() added. The cast gives null for a scene of another
// make, and a null scene is accepted too, so main() can pass its pointers on unchecked.
demo::DemoLayer* layerOf(Scene* scene) {
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<demo::DemoLayer*>(scene->getChildren().front());
}

}  // namespace

int main(int argc, char** argv) {
    long frames = 180;
    if (!parseFrames(argc, argv, frames)) return 2;
    LogTail::instance().setMinimumEchoLevel(LogLevel::Warning);

    Director* d = Director::getInstance();
    d->getClock().setMode(Clock::Mode::Virtual);
    d->setFrameSize(640, 960);
    d->setDesignResolutionSize(320, 480);
    d->setAnimationInterval(1.0 / 60);

    Scene* first = demo::DemoLayer::scene();
    // The replace below takes this scene off the stage, but its counters are printed after the
    // loop, so a reference is held until then.
    RefPtr<Scene> keepFirst(first);
    d->runWithScene(first);
    Scene* second = nullptr;
    RefPtr<Scene> keepSecond;
    uint64_t maxQuads = 0;
    for (long f = 0; f < frames; ++f) {
        // Runs of 10 frames or fewer end before this tap. With 11 to 19 frames the scene change
        // comes first, as with 12, where it falls on frame 6.
        if (f == 10) {
            d->handleTouch(TouchPhase::Began, 1, {320, 480});  // the middle of the frame
            d->handleTouch(TouchPhase::Ended, 1, {320, 480});
            d->handleBackKey();
        }
        // With the default 180 frames this is frame 90, and the transition's 0.5 s take about 30
        // more. A very short run ends inside the transition, which the report then says.
        if (f == frames / 2) {
            second = demo::DemoLayer::scene();
            keepSecond = second;
            d->replaceScene(TransitionScene::create(0.5f, second));
        }
        d->mainLoopStep();
        const RenderStats s = d->getRenderer()->stats();
        if (s.quads > maxQuads) maxQuads = s.quads;
    }

    const demo::DemoLayer* a = layerOf(first);
    const demo::DemoLayer* b = layerOf(second);
    std::printf("stage-demo: %llu frames, %.3f s on the virtual clock\n",
                static_cast<unsigned long long>(d->getTotalFrames()), d->getClock().now());
    std::printf("  running scene: %s%s\n", d->getRunningScene() ? d->getRunningScene()->typeName() : "none",
                d->isInTransition() ? " (in transition)" : "");
    std::printf("  first scene: %u timer steps, %u touches, %u back keys, %s\n", a ? a->steps() : 0,
                a ? a->touches() : 0, a ? a->backKeys() : 0, first->isRunning() ? "running" : "gone");
    if (b) std::printf("  second scene: %u timer steps, %.3f s updated\n", b->steps(), b->elapsed());
    std::printf("  live timers: %zu, running actions: %zu, most quads in a frame: %llu\n",
                d->getScheduler()->timerCount(), d->getActionManager()->totalRunningActions(),
                static_cast<unsigned long long>(maxQuads));
    // The reset comes last because the report above still reads the director, its timers and its
    // actions.
    Director::resetForTests();
    return 0;
}
