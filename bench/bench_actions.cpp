// Per-frame cost of running actions, stepped by the action manager alone on the virtual 1/60 s frame.
//
// BM_EasedSequences/N: N nodes, each running an eased sequence for ever (an eased move there and back, a
// springy scale and a bouncy one back, with a call at the end of each round). Reported as ns per running
// action per frame; the aim is under 100 ns.
// BM_ShortLivedActions/N: N nodes, each running a short eased move whose end call runs the next one, so
// actions finish and start every few frames (adding, removing, sweeping and draining the pool included).
// Reported as ns per node per frame.
#include <benchmark/benchmark.h>

#include "stage/actions/ActionEase.h"
#include "stage/actions/ActionInstant.h"
#include "stage/actions/ActionInterval.h"
#include "stage/actions/ActionManager.h"
#include "stage/core/Director.h"
#include "stage/nodes/Node.h"
#include "stage/nodes/Scene.h"

using namespace stage;

namespace {

constexpr float kFrame = 1.0f / 60;

Scene* runningScene() {
    Director::resetForTests();
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoopStep();
    return scene;
}

Action* easedRound(int* rounds) {
    auto* seq = Sequence::create({EaseInOut::create(MoveBy::create(0.4f, {30, 0}), 2.0f),
                                  EaseBackOut::create(MoveBy::create(0.4f, {-30, 0})),
                                  EaseElasticOut::create(ScaleTo::create(0.5f, 1.4f)),
                                  EaseBounceOut::create(ScaleTo::create(0.3f, 1.0f)),
                                  CallFunc::create([rounds] { ++*rounds; })});
    return RepeatForever::create(seq);
}

void BM_EasedSequences(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene* scene = runningScene();
    int rounds = 0;
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        // Nodes start at different points of the 1.6 s round so every part of it is in the mix.
        n->runAction(easedRound(&rounds))->step(static_cast<float>(i % 96) * kFrame);
    }
    Director::getInstance()->mainLoopStep();  // drains the pool: only the manager holds the actions
    ActionManager* am = Director::getInstance()->getActionManager();
    for (auto _ : state) am->update(kFrame);
    benchmark::DoNotOptimize(rounds);
    state.counters["ns_per_action"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Director::resetForTests();
}
BENCHMARK(BM_EasedSequences)->Arg(100)->Arg(2000)->Arg(10000);

// Runs a fresh short move on the node; its end call runs the next one.
void runNext(Node* n) {
    n->runAction(Sequence::createWithTwoActions(EaseOut::create(MoveBy::create(0.05f, {1, 0}), 2.0f),
                                                CallFuncN::create([](Node* self) { runNext(self); })));
}

void BM_ShortLivedActions(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene* scene = runningScene();
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        runNext(n);
    }
    ActionManager* am = Director::getInstance()->getActionManager();
    for (auto _ : state) {
        am->update(kFrame);
        AutoreleasePool::instance().drain();  // the new actions are autoreleased, as in a real frame
    }
    state.counters["ns_per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Director::resetForTests();
}
BENCHMARK(BM_ShortLivedActions)->Arg(2000);

}  // namespace
