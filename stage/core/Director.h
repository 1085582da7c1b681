#pragma once
// Director: the one object that runs the engine: the logical screen, the scene stack and the main loop.
//
// Logical screen: the window is the design resolution (320 x 480 points) whatever the frame (the
// surface, in pixels). Four fit policies place it on the frame:
// - NoBorder ("crop") scales both axes by one factor, the larger of frameWidth / designWidth and
//   frameHeight / designHeight, centres the scaled window on the frame and crops what overflows.
// - ShowAll ("show-all") takes the smaller factor instead: the whole window is seen, centred, and the
//   bands beside or above and below it show the running scene's backdrop (its first sprite that covers
//   the whole window, drawn again beyond the window and mirrored across its edges).
// - Expand ("expand") takes the smaller factor too, so the whole window stays on the surface, centred,
//   with every control in it; but the scene itself is drawn across the whole surface: the visible
//   rectangle (getVisibleRect) grows to the surface's shape and reaches beyond the window, and the
//   scene's art simply goes on there. Scenes paint their art past the window as far as the painted
//   rectangle (getPaintedRect: the window grown to the widest and tallest shapes of setBleedShapes, 3:4
//   and 9:21 unless told, within the surface). Where the surface reaches beyond that (landscape and
//   square windows), the scene is clipped to the painted rectangle, except nodes that cover the surface
//   (Node::setCoversSurface, the dimmings), and beyond it the Director draws a calm surround: the edge
//   rows and columns of the scene's backdrop drawn out to the surface's edges.
// - Auto ("auto", the default) is Expand on every shape.
// With ShowAll and Expand, touches that begin outside the window reach nobody, and a touch that began on
// the window and wanders out of it is followed at the nearest point of the window's edge (Expand on a frame
// of the window's own shape has nothing beyond the window and passes touches on as NoBorder does).
// View coordinates are frame pixels with the origin top-left; GL coordinates are window points with the
// origin bottom-left.
//
// For a scene that draws past the window: getVisibleRect() is the rectangle of window points the player
// sees (a picture meant to cover the screen, such as a dimming, is stretched over it and marked with
// setCoversSurface); getPaintedRect() is the part of it the scene's art must cover; the window
// (0, 0, 320, 480) is where every control stays. Both rectangles change when the frame or the policy
// changes, so a scene reads them when it lays out, not once for the process.
//
// One mainLoopStep(), in order: run the tasks posted to the main-thread queue; unless paused, run the
// scheduler (timers) and then the actions; apply a pending scene change; draw the running scene through
// the renderer; drain the autorelease pool. While animation is stopped a step only runs the queued tasks
// and drains the pool.
//
// Scene changes (run, replace, push, pop) take effect at the scene-change step of the next frame. A
// replaced or popped scene is exited and cleaned up (its actions and callbacks stop); a pushed-over scene
// is only exited. Replacing with a TransitionScene runs it first (see TransitionScene). Touches are not
// dispatched while a transition runs; a back key pressed then is held and delivered once it has ended.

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
class Sprite;
class TouchDispatcher;

enum class ResolutionPolicy { NoBorder, ShowAll, Expand, Auto };

// "crop", "show-all", "expand" and "auto" (the names of the fit setting), and back; false for any other
// name.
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
    ResolutionPolicy getPolicyInForce() const { return inForce_; }    // NoBorder, ShowAll or Expand
    // Window points that must stay on the surface (the outermost controls); default the whole window.
    // Every policy but NoBorder keeps the whole window on the surface, so it is for callers to check.
    void setTouchSafeArea(Rect points);
    Rect getTouchSafeArea() const { return safeArea_; }
    Size getWinSize() const { return designSize_; }  // points (320 x 480)
    Size getWinSizeInPixels() const { return designSize_ * scale_; }
    // The window points the player sees: with NoBorder the part of the window the frame shows, with
    // ShowAll the window, with Expand the whole surface (beyond the window).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;  // points; bottom-left of the visible part
    Rect getVisibleRect() const { return {getVisibleOrigin(), getVisibleSize()}; }
    Rect getSurfaceRect() const;  // the whole frame in window points (beyond the window with show-all)
    // Expand: the part of the visible rectangle the scene's art covers (see above); else the visible one.
    Rect getPaintedRect() const;
    // The widest and the tallest shapes (width / height) the scenes' art is painted for: 3 / 4 and 9 / 21
    // by default. Both must be positive, widest >= tallest.
    void setBleedShapes(float widest, float tallest);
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
    // During a transition it waits (one press; more are dropped) and goes to the incoming scene's layers
    // at the scene-change step that ends the transition; true then, so the host does not act on it itself.
    bool handleBackKey();
    bool isBackKeyWaiting() const { return backKeyWaiting_; }
    bool handleMenuKey();
    bool handleSelectKey();  // Enter or Space on a keyboard: the scene's main button

  private:
    Director();
    ~Director();
    void updateViewport();
    void drawBackdrop();
    void drawSurround();
    const Sprite* sceneBackdrop(AffineTransform& toWorld) const;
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
    float bleedWidest_ = 3.f / 4, bleedTallest_ = 9.f / 21;
    std::set<int> bandTouches_;  // touches that began beyond the window (show-all, expand); reach nobody
    bool projection2D_ = true;

    double animationInterval_ = 1.0 / 60;
    bool animating_ = true;
    bool paused_ = false;
    bool ended_ = false;
    bool purgePending_ = false;
    bool backKeyWaiting_ = false;  // pressed during a transition; delivered once it has ended
    uint64_t totalFrames_ = 0;
    float deltaTime_ = 0;
    Color4F clearColor_{0, 0, 0, 1};

    std::vector<Scene*> sceneStack_;  // retained; the back is the top
    Scene* runningScene_ = nullptr;   // retained
    Scene* nextScene_ = nullptr;      // retained
    bool cleanupRunningScene_ = false;
};

}  // namespace stage
