#pragma once
// Director: the one object that runs the engine: the logical screen, the scene stack and the main loop.
//
// Logical screen: the window is the design resolution (320 x 480 points) whatever the frame (the
// surface, in pixels). The no-border policy scales both axes by one factor, the larger of
// frameWidth / designWidth and frameHeight / designHeight, centres the scaled window on the frame and
// crops what overflows. The show-all policy takes the smaller factor instead: the whole window is seen,
// centred, and the bands beside or above and below it show the running scene's backdrop (its first
// sprite that covers the whole window, drawn again beyond the window and mirrored across its edges, so
// the bands join the window without a seam); touches that
// begin in a band reach nobody, and a touch that began on the window and wanders into a band is followed
// at the nearest point of the window's edge. The auto policy is no-border while the cropped view still
// shows the whole touch-safe area (setTouchSafeArea), otherwise show-all, decided again at every frame
// size. View coordinates are frame pixels with the origin top-left; GL coordinates are window points
// with the origin bottom-left.
//
// One mainLoopStep(), in order: run the tasks posted to the main-thread queue; unless paused, run the
// scheduler (timers) and then the actions; apply a pending scene change; draw the running scene through
// the renderer; drain the autorelease pool. While animation is stopped a step only runs the queued tasks
// and drains the pool.
//
// Scene changes (run, replace, push, pop) take effect at the scene-change step of the next frame. A
// replaced or popped scene is exited and cleaned up (its actions and callbacks stop); a pushed-over scene
// is only exited. Replacing with a TransitionScene runs it first (see TransitionScene).

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "stage/base/Clock.h"
#include "stage/base/Color.h"
#include "stage/base/Geometry.h"
#include "stage/core/MainThreadQueue.h"
#include "stage/input/Touch.h"

namespace stage {

class ActionManager;
class KeypadDispatcher;
class NullRenderer;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

enum class ResolutionPolicy { NoBorder, ShowAll, Auto };

// "crop", "show-all" and "auto" (the names of the fit setting), and back; false for any other name.
const char* resolutionPolicyName(ResolutionPolicy policy);
bool parseResolutionPolicy(const std::string& name, ResolutionPolicy& policy);

class Director {
  public:
    static Director* getInstance();       // created on first use, lives for the process
    static Director* existingInstance();  // null before the first getInstance()
    // Back to the state of a fresh process: no scenes, no timers, actions, delegates or queued tasks,
    // virtual clock at 0, frame and design 320 x 480, 60 frames a second, animating, not paused.
    static void resetForTests();

    // --- Logical screen ---
    void setFrameSize(float width, float height);  // pixels; the host's surface
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height,
                                 ResolutionPolicy policy = ResolutionPolicy::NoBorder);
    Size getDesignResolutionSize() const { return designSize_; }
    void setResolutionPolicy(ResolutionPolicy policy);
    ResolutionPolicy getResolutionPolicy() const { return policy_; }  // as set (Auto stays Auto)
    ResolutionPolicy getPolicyInForce() const { return inForce_; }    // NoBorder or ShowAll
    // Window points Auto must keep on the surface (the outermost controls); default the whole window.
    void setTouchSafeArea(Rect points);
    Rect getTouchSafeArea() const { return safeArea_; }
    Size getWinSize() const { return designSize_; }  // points (320 x 480)
    Size getWinSizeInPixels() const { return designSize_ * scale_; }
    Size getVisibleSize() const;                        // points of the window that the frame shows
    Vec2 getVisibleOrigin() const;                      // points; bottom-left of the visible part
    Rect getVisibleRect() const { return {getVisibleOrigin(), getVisibleSize()}; }
    Rect getSurfaceRect() const;  // the whole frame in window points (beyond the window with show-all)
    float getContentScale() const { return scale_; }    // frame pixels per window point
    Rect getViewportRect() const { return viewport_; }  // the window on the frame, pixels (may overhang)
    Vec2 convertToGL(Vec2 viewPoint) const;             // view pixels (top-left) -> window points
    Vec2 convertToUI(Vec2 glPoint) const;               // window points -> view pixels (top-left)
    void setProjection2D() { projection2D_ = true; }    // the only projection; kept for the call
    bool isProjection2D() const { return projection2D_; }

    // --- Main loop ---
    void setAnimationInterval(double seconds);  // 1/60 by default; hosts pace frames by it
    double getAnimationInterval() const { return animationInterval_; }
    void stopAnimation();   // no more frames drawn (background)
    void startAnimation();  // frames again; the next frame time restarts
    bool isAnimating() const { return animating_; }
    void mainLoopStep();                                      // one frame (see above)
    uint64_t getTotalFrames() const { return totalFrames_; }  // frames drawn since the start or reset
    float getDeltaTime() const { return deltaTime_; }         // seconds of the current / last frame
    Clock& getClock() { return Clock::instance(); }
    MainThreadQueue& getMainThreadQueue() { return mainThreadQueue_; }
    void setClearColor(Color4F color) { clearColor_ = color; }

    // --- Scenes ---
    Scene* getRunningScene() const { return runningScene_; }
    void runWithScene(Scene* scene);  // the first scene; refused when one already runs
    void replaceScene(Scene* scene);  // the top of the stack; a TransitionScene animates it
    void pushScene(Scene* scene);
    void popScene();  // with one scene left: ends the director
    void popToRootScene();
    void end();  // at the next step: every scene exits, the director stops
    bool isEnded() const { return ended_; }
    void pause();  // timers and actions stand still; drawing continues
    void resume();
    bool isPaused() const { return paused_; }
    bool isInTransition() const;
    size_t getSceneStackSize() const { return sceneStack_.size(); }

    // --- Subsystems (owned by the director) ---
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_.get(); }
    KeypadDispatcher* getKeypadDispatcher() const { return keypadDispatcher_.get(); }
    Renderer* getRenderer() const { return renderer_; }
    void setRenderer(Renderer* renderer);  // not owned; null restores the built-in NullRenderer

    // --- Host input ---
    // Touches of one phase: ids and points in view coordinates (frame pixels, top-left origin).
    // Dropped while a transition runs.
    void handleTouches(TouchPhase phase, const std::vector<int>& ids, const std::vector<Vec2>& viewPoints);
    void handleTouch(TouchPhase phase, int id, Vec2 viewPoint) { handleTouches(phase, {id}, {viewPoint}); }
    // The platform back key, to the key-enabled layers of the running scene; false when nobody took it.
    bool handleBackKey();
    bool handleMenuKey();
    bool handleSelectKey();  // Enter or Space on a keyboard: the scene's main button

  private:
    Director();
    ~Director();
    void updateViewport();
    void drawBackdrop();
    bool filterBandTouches(TouchPhase phase, std::vector<int>& ids, std::vector<Vec2>& viewPoints);
    void applyNextScene();
    void drawScene();
    void purge();
    void setNextScene(Scene* scene, bool cleanupOld);

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::unique_ptr<KeypadDispatcher> keypadDispatcher_;
    std::unique_ptr<NullRenderer> nullRenderer_;
    Renderer* renderer_ = nullptr;
    MainThreadQueue mainThreadQueue_;

    Size frameSize_{320, 480};
    Size designSize_{320, 480};
    float scale_ = 1;
    Rect viewport_{0, 0, 320, 480};
    ResolutionPolicy policy_ = ResolutionPolicy::NoBorder;
    ResolutionPolicy inForce_ = ResolutionPolicy::NoBorder;
    Rect safeArea_{0, 0, 320, 480};
    bool safeAreaSet_ = false;   // unset: the whole design window
    std::set<int> bandTouches_;  // touches that began in a band (show-all); they reach nobody
    bool projection2D_ = true;

    double animationInterval_ = 1.0 / 60;
    bool animating_ = true;
    bool paused_ = false;
    bool ended_ = false;
    bool purgePending_ = false;
    uint64_t totalFrames_ = 0;
    float deltaTime_ = 0;
    Color4F clearColor_{0, 0, 0, 1};

    std::vector<Scene*> sceneStack_;  // retained; the back is the top
    Scene* runningScene_ = nullptr;   // retained
    Scene* nextScene_ = nullptr;      // retained
    bool cleanupRunningScene_ = false;
};

}  // namespace stage
