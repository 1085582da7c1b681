#pragma once
// TransitionScene: the base of every animated scene change.
//
// Director::replaceScene(transition) makes the transition the running scene; it holds the incoming scene
// and the outgoing one (the scene that was running when the change was applied) for `duration` seconds,
// then finish() makes the incoming scene the running scene and the outgoing one is exited and cleaned up.
// While a transition runs, no touch is dispatched.
//
// Life of the two scenes:
// - When the transition enters the stage, the outgoing scene gets onExitTransitionDidStart() and the
//   incoming scene onEnter() (its timers and actions start running; its init() has already happened).
//   Both stay running during the transition.
// - When it finishes: the outgoing scene gets onExit() and cleanup(); the incoming scene
//   onEnterTransitionDidFinish(), and becomes the running scene without entering a second time.
// - A transition replaced before it finishes exits and cleans up both scenes.
//
// Subclasses (the concrete effects) override onProgress() to animate and, where they need to, the
// drawing: draw() visits the outgoing scene, then the incoming one on top (setInSceneOnTop(false) swaps
// them); drawOutScene() / drawInScene() visit one scene each, for subclasses that draw in their own way
// (for example through a grid). A subclass driven by its own actions may call finish() itself earlier;
// the base calls it once the duration has passed.

#include "stage/nodes/Scene.h"

namespace stage {

class TransitionScene : public Scene {
  public:
    // The plain kind: the incoming scene drawn over the outgoing one for `duration` seconds. Null when
    // inScene is null or itself a transition.
    static TransitionScene* create(float duration, Scene* inScene);
    // duration in seconds (negative counts as 0); retains inScene.
    virtual bool initWithDuration(float duration, Scene* inScene);

    Scene* getInScene() const { return in_; }
    Scene* getOutScene() const { return out_; }
    float getDuration() const { return duration_; }
    float getElapsed() const { return elapsed_; }
    bool isFinished() const { return finished_; }

    // Ends the transition now: the Director makes the incoming scene the running scene (applied within
    // the same frame's scene-change step). Calling it again does nothing.
    void finish();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    const char* typeName() const override { return "TransitionScene"; }

  protected:
    TransitionScene() = default;
    ~TransitionScene() override;

    // Called every frame of the transition with its progress 0..1 (1 on the last frame).
    virtual void onProgress(float progress) { (void)progress; }
    void drawOutScene(Renderer& renderer, const AffineTransform& nodeToWorld);
    void drawInScene(Renderer& renderer, const AffineTransform& nodeToWorld);
    void setInSceneOnTop(bool onTop) { inSceneOnTop_ = onTop; }
    bool isInSceneOnTop() const { return inSceneOnTop_; }

  private:
    friend class Director;
    // By the Director when the change is applied; cleanupOut: the outgoing scene is cleaned up at the end
    // (a replace), or only exited (a push).
    void setOutScene(Scene* out, bool cleanupOut);

    Scene* in_ = nullptr;   // retained
    Scene* out_ = nullptr;  // retained
    float duration_ = 0;
    float elapsed_ = 0;
    bool finished_ = false;
    bool inSceneOnTop_ = true;
    bool cleanupOut_ = true;
};

}  // namespace stage
