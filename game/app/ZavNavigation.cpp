/*
 * Forwards scene changes and engine control to the shared director. Calls that take a scene first
 * refuse a bad argument with a warning, then drop unclaimed prefetched pictures, and only then
 * hand the scene over, so a refused call changes nothing. Pops, pause, resume and end go straight
 * to the director without that cleanup.
 */
#include "game/app/ZavNavigation.h"

#include "game/app/ZavTransition.h"
#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/core/TransitionScene.h"
#include "stage/nodes/Scene.h"
#include "stage/render/ImagePrefetch.h"

#if __has_include("stage/actions/transitions/Transitions.h")
#include "stage/actions/transitions/Transitions.h"
#define ZAV_HAVE_TRANSITIONS 1
#else
// With 0, buildTransition gives null for every kind, so timed changes become immediate ones.
#define ZAV_HAVE_TRANSITIONS 0
#endif

namespace {

stage::Director* director() {
    return stage::Director::getInstance();
}

// Pictures decoded ahead for the first scene that it never took (the offer's alert when no offer came) are
// no use once the game moves on.
void leavingScene() {
    stage::ImagePrefetch::instance().discardUnclaimed();
}

stage::TransitionScene* buildTransition(int kind, float duration, stage::Scene* scene) {
#if ZAV_HAVE_TRANSITIONS
    return stage::createTransition(kind, duration, scene);
#else
    (void)kind, (void)duration, (void)scene;
    return nullptr;
#endif
}

}  // namespace

void ZavNavigation::presentView(stage::Scene* scene, int transition, float duration) {
    // Both ends are valid: 0 and 33 pass, while -1 and 34 stop here before the scene is checked.
    if (transition < kZavTransitionFirst || transition > kZavTransitionLast) {
        stage::logWarning("ZavNavigation: unknown transition %d, scene not changed", transition);
        return;
    }
    if (!scene) {
        stage::logWarning("ZavNavigation: null scene, scene not changed");
        return;
    }
    leavingScene();
    if (stage::TransitionScene* t = buildTransition(transition, duration, scene)) {
        director()->replaceScene(t);
        return;
    }
    // Reached when a code in range has no animation, such as 15; the duration then has no effect.
    stage::logWarning("ZavNavigation: transition %d not available, replacing at once", transition);
    director()->replaceScene(scene);
}

void ZavNavigation::presentView(stage::Scene* scene) {
    if (!scene) {
        stage::logWarning("ZavNavigation: null scene, scene not changed");
        return;
    }
    leavingScene();
    director()->replaceScene(scene);
}

void ZavNavigation::pushView(stage::Scene* scene) {
    if (!scene) {
        stage::logWarning("ZavNavigation: null scene not pushed");
        return;
    }
    // The running scene stays on the stack, but pictures it has not yet claimed are dropped, so it
    // cannot count on them after a pop.
    leavingScene();
    director()->pushScene(scene);
}

void ZavNavigation::popView() {
    director()->popScene();
}
void ZavNavigation::popToRootView() {
    director()->popToRootScene();
}
void ZavNavigation::end() {
    director()->end();
}
void ZavNavigation::pause() {
    director()->pause();
}
void ZavNavigation::resume() {
    director()->resume();
}
