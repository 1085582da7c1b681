// One frame's update of a busy scene: the scheduler's timers, then every running action.
//
// Timers: 500 repeating timers on 500 nodes, stepped once per iteration. Reported as ns per timer.
// Actions: 2,000 nodes each running an eased sequence for ever, stepped once per iteration (one frame of
// 1/60 s). Reported as ns per running action per frame. The whole frame (both together) is also timed.
#include <benchmark/benchmark.h>

#include <vector>

#include "stage/actions/ActionEase.h"
#include "stage/actions/ActionInterval.h"
#include "stage/actions/ActionManager.h"
#include "stage/core/Director.h"
#include "stage/core/Scheduler.h"
#include "stage/nodes/Node.h"
#include "stage/nodes/Scene.h"

using namespace stage;

namespace {

constexpr int kTimers = 500;
constexpr int kActionNodes = 2000;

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

// One eased sequence for ever: an eased move there and back, then a bouncy scale and a fade. Each node
// starts at another point of the cycle so the frame mixes every part of the sequence.
Action* easedSequence(int i) {
    auto* seq = Sequence::create({EaseInOut::create(MoveBy::create(0.5f, {40, 0}), 2.0f),
                                  EaseBackOut::create(MoveBy::create(0.5f, {-40, 0})),
                                  EaseElasticOut::create(ScaleTo::create(0.4f, 1.5f), 0.3f),
                                  EaseBounceOut::create(ScaleTo::create(0.3f, 1.0f)),
                                  FadeTo::create(0.3f, static_cast<uint8_t>(100 + i % 100))});
    return RepeatForever::create(seq);
}

Scene* sceneWithActions(int count) {
    Director::resetForTests();
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoopStep();
    ActionManager* am = Director::getInstance()->getActionManager();
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        n->setContentSize({20, 20});
        scene->addChild(n);
        // Spread the nodes over the 2 s cycle.
        n->runAction(easedSequence(i))->step(static_cast<float>(i % 120) / 60);
    }
    am->update(1.0f / 60);
    return scene;
}

void BM_EasedActions(benchmark::State& state) {
    sceneWithActions(kActionNodes);
    ActionManager* am = Director::getInstance()->getActionManager();
    const size_t running = am->totalRunningActions();
    for (auto _ : state) am->update(1.0f / 60);
    state.counters["running_actions"] = static_cast<double>(running);
    state.counters["ns_per_action"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(running),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Director::resetForTests();
}
BENCHMARK(BM_EasedActions);

// The whole update half of a frame: 500 timers, then 2,000 running eased sequences.
void BM_FrameUpdate(benchmark::State& state) {
    Scene* scene = sceneWithActions(kActionNodes);
    for (int i = 0; i < kTimers; ++i) {
        Ticker* t = Ticker::create();
        scene->addChild(t);
        t->schedule(schedule_selector(Ticker::tick), (i % 4) / 60.0f);
    }
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    ActionManager* am = Director::getInstance()->getActionManager();
    for (auto _ : state) {
        scheduler->update(1.0f / 60);
        am->update(1.0f / 60);
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Director::resetForTests();
}
BENCHMARK(BM_FrameUpdate);

}  // namespace
