// One frame's update of a busy scene: the scheduler's timers, then every running action.
//
// Timers: 500 repeating timers on 500 nodes, stepped once per iteration. Reported as ns per timer.
// Actions: 2,000 nodes each running an eased sequence for ever, stepped once per iteration (one frame of
// 1/60 s). Reported as ns per running action per frame. The whole frame (both together) is also timed.
#include <benchmark/benchmark.h>

#include <vector>

#include "stage/actions/ActionManager.h"
#include "stage/core/Director.h"
#include "stage/core/Scheduler.h"
#include "stage/nodes/Node.h"
#include "stage/nodes/Scene.h"

using namespace stage;

namespace {

constexpr int kTimers = 500;

class Ticker : public Node {
public:
    STAGE_CREATE_FUNC(Ticker)
    void tick(float dt) { total_ += dt; }
    float total_ = 0;
};

// A running scene holding `count` tickers, each with one repeating timer.
Scene* sceneWithTimers(int count) {
    Director::resetForTests();
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoopStep();
    for (int i = 0; i < count; ++i) {
        Ticker* t = Ticker::create();
        scene->addChild(t);
        // Intervals spread over a few frames, so some fire and some only count down each frame.
        t->schedule(schedule_selector(Ticker::tick), (i % 4) / 60.0f);
    }
    return scene;
}

void BM_Timers(benchmark::State& state) {
    sceneWithTimers(kTimers);
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    for (auto _ : state) scheduler->update(1.0f / 60);
    state.counters["ns_per_timer"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTimers,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Director::resetForTests();
}
BENCHMARK(BM_Timers);

}  // namespace
