#pragma once
// ZavNavigation: how the running scene is replaced, with or without an animated transition.
// Static operations only; every scene change takes effect at the director's next scene-change step.

#include "stage/base/Log.h"
#include "stage/nodes/Scene.h"

class ZavNavigation {
  public:
    // Replaces the running scene through the transition of that ZavTransition code (0..33) lasting
    // duration seconds. A code outside 0..33 does nothing at all. A kind the engine does not draw (15, or
    // one not built) replaces at once, with a log line.
    static void presentView(stage::Scene* scene, int transition, float duration);
    // Replaces the running scene with this one at once.
    static void presentView(stage::Scene* scene);
    static void pushView(stage::Scene* scene);  // the running scene is suspended, not destroyed
    static void popView();
    static void popToRootView();
    static void end();    // stops the engine
    static void pause();  // callbacks and actions stop; drawing goes on
    static void resume();
};

// A new scene holding a new layer of that kind (its create()), the way every scene of the game is made; null,
// with a log line naming what, when either cannot be built.
template <class Layer>
stage::Scene* sceneWithLayer(const char* what) {
    stage::Scene* scene = stage::Scene::create();
    Layer* layer = Layer::create();
    if (!scene || !layer) {
        stage::logError("%s could not be built", what);
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}
