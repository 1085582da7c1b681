/*
 * Plays a scene change as a scene of its own. onEnter starts the incoming scene and the frame
 * updates, update turns elapsed time into progress, and finish hands the incoming scene to the
 * Director. finished_ then tells onExit and cleanup whether that scene lives on or is torn down
 * with the transition.
 */
#include "stage/core/TransitionScene.h"

#include "stage/base/Log.h"
#include "stage/core/Director.h"

namespace stage {

TransitionScene* TransitionScene::create(float duration, Scene* inScene) {
    auto* t = new TransitionScene();
    if (t->initWithDuration(duration, inScene)) {
        t->autorelease();
        return t;
    }
    t->release();
    return nullptr;
}

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    if (!inScene) {
        logError("TRANSITION: no incoming scene");
        return false;
    }
    if (dynamic_cast<TransitionScene*>(inScene)) {
        logError("TRANSITION: the incoming scene is itself a transition");
        return false;
    }
    if (!Scene::init()) return false;
    duration_ = duration > 0 ? duration : 0;
    // Retained before the old one is released, so passing the same scene again cannot destroy it;
    // setOutScene keeps the same order.
    inScene->retain();
    if (in_) in_->release();
    in_ = inScene;
    return true;
}

TransitionScene::~TransitionScene() {
    if (in_) in_->release();
    if (out_) out_->release();
}

void TransitionScene::setOutScene(Scene* out, bool cleanupOut) {
    cleanupOut_ = cleanupOut;
    if (out) out->retain();
    if (out_) out_->release();
    out_ = out;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (out_) out_->onExitTransitionDidStart();
    in_->onEnter();
    scheduleUpdate();
    onProgress(0);
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // Frame times are floats: thirty frames of 1/60 s must end a 0.5 s transition.
    const bool done = elapsed_ + 1e-5f >= duration_;
    // 0.125 s into a 0.5 s transition gives 0.25; a zero duration goes straight to 1 without
    // dividing.
    onProgress(done || duration_ <= 0 ? 1.0f : elapsed_ / duration_);
    if (done) finish();
}

void TransitionScene::finish() {
    if (finished_) return;
    // Set before replaceScene, because onExit and cleanup read it when the transition leaves the
    // stage.
    finished_ = true;
    unscheduleUpdate();
    Director::getInstance()->replaceScene(in_);
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (out_ && out_->isRunning()) out_->onExit();
    // The incoming scene has been running since onEnter, so on a normal end it is only told that
    // the transition is over.
    if (finished_)
        in_->onEnterTransitionDidFinish();
    else if (in_->isRunning())
        in_->onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // cleanupOut_ is false after a push, where the outgoing scene is to return later.
    if (out_ && cleanupOut_) out_->cleanup();
    if (!finished_) in_->cleanup();
}

void TransitionScene::drawOutScene(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (out_) out_->visit(renderer, nodeToWorld);
}

void TransitionScene::drawInScene(Renderer& renderer, const AffineTransform& nodeToWorld) {
    in_->visit(renderer, nodeToWorld);
}

void TransitionScene::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (inSceneOnTop_) {
        drawOutScene(renderer, nodeToWorld);
        drawInScene(renderer, nodeToWorld);
    } else {
        drawInScene(renderer, nodeToWorld);
        drawOutScene(renderer, nodeToWorld);
    }
}

}  // namespace stage
