/*
 * Drives the frame loop, maps the fixed window onto whatever surface the host gives, and changes
 * scenes. Scene calls edit the stack and leave one pending scene; applyNextScene() later swaps it
 * in, between the frame's updates and its drawing, so a scene is not torn down while its own timer
 * or action runs. The stack, the running scene and the pending scene each hold their own
 * reference. Frame size, design size and policy feed updateViewport(), whose scale and viewport
 * serve drawing, the visible rectangles and touch conversion alike, so every change to those
 * inputs must go through it.
 */
#include "stage/core/Director.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "stage/actions/ActionManager.h"
#include "stage/base/Log.h"
#include "stage/base/Ref.h"
#include "stage/core/NotificationCenter.h"
#include "stage/core/Scheduler.h"
#include "stage/core/TransitionScene.h"
#include "stage/input/KeypadDispatcher.h"
#include "stage/input/TouchDispatcher.h"
#include "stage/nodes/Scene.h"
#include "stage/nodes/TextureMemory.h"
#include "stage/render/Renderer.h"

namespace stage {

namespace {
// Never destroyed: nodes released during static destruction must still find (or safely miss) it.
Director* gDirector = nullptr;
}  // namespace

// parseResolutionPolicy() compares against these strings, so a new policy needs a case here and an
// entry in the list there. Without the case it would report itself as "crop".
const char* resolutionPolicyName(ResolutionPolicy policy) {
    switch (policy) {
        case ResolutionPolicy::NoBorder:
            return "crop";
        case ResolutionPolicy::ShowAll:
            return "show-all";
        case ResolutionPolicy::Expand:
            return "expand";
        case ResolutionPolicy::Auto:
            return "auto";
    }
    return "crop";
}

// Matching is exact, case included. On an unknown name policy keeps its old value, so a caller can
// preset a fallback and ignore the result.
bool parseResolutionPolicy(const std::string& name, ResolutionPolicy& policy) {
    for (ResolutionPolicy p : {ResolutionPolicy::NoBorder, ResolutionPolicy::ShowAll, ResolutionPolicy::Expand,
                               ResolutionPolicy::Auto}) {
        if (name == resolutionPolicyName(p)) {
            policy = p;
            return true;
        }
    }
    return false;
}

// gDirector is set only once the constructor has returned, so nothing that runs inside the
// constructor may call getInstance(): it would start building a second Director.
Director* Director::getInstance() {
    if (!gDirector) gDirector = new Director();
    return gDirector;
}

Director* Director::existingInstance() {
    return gDirector;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()),
      keypadDispatcher_(std::make_unique<KeypadDispatcher>()),
      nullRenderer_(std::make_unique<NullRenderer>()) {
    // The null renderer must be in place before updateViewport(), which passes the viewport on to
    // the current renderer. From here on renderer_ is never null, and drawScene() relies on that.
    renderer_ = nullRenderer_.get();
    updateViewport();
}

// Defaulted here and not in the header because the unique_ptr members need the complete subsystem
// types, which the header only forward-declares.
Director::~Director() = default;

void Director::resetForTests() {
    Director* d = getInstance();
    // Purging comes first so that scenes exit while the scheduler, actions and dispatchers still
    // hold their entries. It also leaves animating_ false, which is why the flag is set again
    // further down.
    d->purge();
    d->scheduler_->unscheduleAll();
    d->actionManager_->removeAllActions();
    d->touchDispatcher_->removeAllDelegates();
    d->touchDispatcher_->setDispatchEvents(false);
    d->touchDispatcher_->cancelAllTouches();
    d->touchDispatcher_->setDispatchEvents(true);
    d->keypadDispatcher_->removeAllDelegates();
    d->mainThreadQueue_.clear();
    NotificationCenter::instance().clear();
    Clock::instance().reset();
    d->renderer_ = d->nullRenderer_.get();
    d->frameSize_ = {320, 480};
    d->designSize_ = {320, 480};
    d->policy_ = ResolutionPolicy::NoBorder;
    d->safeAreaSet_ = false;
    d->bleedWidest_ = 3.f / 4;
    d->bleedTallest_ = 9.f / 21;
    d->bandTouches_.clear();
    // Runs after the sizes, the policy and safeAreaSet_ are restored, since it derives the scale,
    // the viewport and the default safe area from them.
    d->updateViewport();
    d->projection2D_ = true;
    d->animationInterval_ = 1.0 / 60;
    d->animating_ = true;
    d->paused_ = false;
    d->ended_ = false;
    d->purgePending_ = false;
    d->backKeyWaiting_ = false;
    d->totalFrames_ = 0;
    d->deltaTime_ = 0;
    d->clearColor_ = {0, 0, 0, 1};
    // Last, so that autoreleased objects dropped by the steps above are gone before the next test
    // counts live ones.
    AutoreleasePool::instance().drain();
}

// --- Logical screen ---

void Director::setFrameSize(float width, float height) {
    // Written as !(x > 0) so that NaN is refused along with zero and negatives; either would spoil
    // the divisions in updateViewport().
    if (!(width > 0) || !(height > 0)) {
        logError("DIRECTOR: frame size %.1f x %.1f refused; it stays %.1f x %.1f", width, height,
                 frameSize_.width, frameSize_.height);
        return;
    }
    frameSize_ = {width, height};
    updateViewport();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0) || !(height > 0)) {
        logError("DIRECTOR: design resolution %.1f x %.1f refused", width, height);
        return;
    }
    designSize_ = {width, height};
    policy_ = policy;
    updateViewport();
}

void Director::setResolutionPolicy(ResolutionPolicy policy) {
    policy_ = policy;
    updateViewport();
}

void Director::setTouchSafeArea(Rect points) {
    if (!(points.size.width > 0) || !(points.size.height > 0)) {
        logError("DIRECTOR: touch-safe area %.1f x %.1f refused", points.size.width, points.size.height);
        return;
    }
    safeArea_ = points;
    safeAreaSet_ = true;
    updateViewport();
}

// No updateViewport() is needed: getPaintedRect() reads both shapes each time it is called. Equal
// shapes are accepted.
void Director::setBleedShapes(float widest, float tallest) {
    if (!(tallest > 0) || !(widest >= tallest)) {
        logError("DIRECTOR: bleed shapes %.3f .. %.3f refused", widest, tallest);
        return;
    }
    bleedWidest_ = widest;
    bleedTallest_ = tallest;
}

// Example with a 640 x 1136 frame and the 320 x 480 window: the ratios are 2 and about 2.37.
// Expand and show-all take 2, giving a 640 x 960 viewport at (0, 88). Crop takes 2.37, giving
// about 757 x 1136 at x = -58.7, so the sides overhang the frame.
void Director::updateViewport() {
    const float cover =
        std::max(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
    const float fit = std::min(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
    // Until a caller sets its own area, the safe area follows the design size. It has no influence
    // on the scale.
    if (!safeAreaSet_) safeArea_ = {0, 0, designSize_.width, designSize_.height};
    inForce_ = policy_ == ResolutionPolicy::Auto ? ResolutionPolicy::Expand : policy_;
    scale_ = inForce_ == ResolutionPolicy::NoBorder ? cover : fit;
    const float w = designSize_.width * scale_, h = designSize_.height * scale_;
    viewport_ = {(frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h};
    if (renderer_)
        renderer_->setViewport(static_cast<int>(frameSize_.width), static_cast<int>(frameSize_.height),
                               viewport_, designSize_);
}

// On a 640 x 1136 frame with expand the scale is 2, so this gives 320 x 568, and
// getVisibleOrigin() gives (0, -44): 44 points beyond the window below and as many above.
Size Director::getVisibleSize() const {
    // With show-all the frame shows the whole window (and bands); crop and expand show the whole frame.
    if (inForce_ == ResolutionPolicy::ShowAll) return designSize_;
    return {frameSize_.width / scale_, frameSize_.height / scale_};
}

// The view's bottom-left corner is (0, frame height), because view y runs downwards. Unlike
// getVisibleRect(), this includes the bands of show-all: 640 x 1136 gives (0, -44, 320, 568)
// there, while the visible rectangle stays the window.
Rect Director::getSurfaceRect() const {
    const Vec2 bottomLeft = convertToGL({0, frameSize_.height});
    return {bottomLeft, {frameSize_.width / scale_, frameSize_.height / scale_}};
}

Vec2 Director::getVisibleOrigin() const {
    const Size v = getVisibleSize();
    return {(designSize_.width - v.width) / 2, (designSize_.height - v.height) / 2};
}

// The default shapes allow max(320, 480 * 3/4) = 360 points of width and max(480, 320 * 21/9),
// about 747, of height, centred on the window and cut to the visible rectangle. A 1920 x 1080
// frame shows x from about -267 to 587, but art only from -20 to 340. A 640 x 1136 frame lies
// within the limits, so painted and visible are the same.
Rect Director::getPaintedRect() const {
    const Rect visible = getVisibleRect();
    if (inForce_ != ResolutionPolicy::Expand) return visible;
    const float w = std::max(designSize_.width, designSize_.height * bleedWidest_);
    const float h = std::max(designSize_.height, designSize_.width / bleedTallest_);
    const float x0 = std::max(visible.minX(), (designSize_.width - w) / 2);
    const float x1 = std::min(visible.maxX(), (designSize_.width + w) / 2);
    const float y0 = std::max(visible.minY(), (designSize_.height - h) / 2);
    const float y1 = std::min(visible.maxY(), (designSize_.height + h) / 2);
    return {x0, y0, x1 - x0, y1 - y0};
}

// With expand on 640 x 1136, the view's top-left (0, 0) becomes yUp 1136 and then (1136 - 88) / 2
// = 524, which is 44 points above the window's top edge. convertToUI() is the exact inverse, apart
// from rounding.
Vec2 Director::convertToGL(Vec2 viewPoint) const {
    // The viewport is given bottom-up; flip the view's y first.
    const float yUp = frameSize_.height - viewPoint.y;
    return {(viewPoint.x - viewport_.origin.x) / scale_, (yUp - viewport_.origin.y) / scale_};
}

Vec2 Director::convertToUI(Vec2 glPoint) const {
    const float x = glPoint.x * scale_ + viewport_.origin.x;
    const float yUp = glPoint.y * scale_ + viewport_.origin.y;
    return {x, frameSize_.height - yUp};
}

// --- Main loop ---

void Director::setAnimationInterval(double seconds) {
    if (!(seconds > 0)) {
        logError("DIRECTOR: animation interval %f refused", seconds);
        return;
    }
    animationInterval_ = seconds;
}

void Director::stopAnimation() {
    animating_ = false;
}

void Director::startAnimation() {
    // Returning early keeps a repeated call from resyncing the clock in the middle of normal
    // running.
    if (animating_) return;
    animating_ = true;
    // The time spent stopped is not a frame: the next real-time frame starts from now.
    Clock& c = Clock::instance();
    if (!c.isVirtual()) c.resync();
}

// Sends the viewport at once, since a new renderer has not received the one computed earlier.
void Director::setRenderer(Renderer* renderer) {
    renderer_ = renderer ? renderer : nullRenderer_.get();
    updateViewport();
}

void Director::mainLoopStep() {
    // A pending end takes the whole step: no queued task runs and no frame is drawn or counted.
    // Tasks still queued stay there for a later step.
    if (purgePending_) {
        purge();
        AutoreleasePool::instance().drain();
        return;
    }
    // Runs before the animating_ check, so posted work is still carried out while the app is in
    // the background.
    mainThreadQueue_.runPending();
    if (!animating_) {
        AutoreleasePool::instance().drain();
        return;
    }
    deltaTime_ = Clock::instance().nextFrame();
    if (!paused_) {
        scheduler_->update(deltaTime_);
        actionManager_->update(deltaTime_);
    }
    // Outside the paused_ check, so a scene change requested during a pause still takes effect.
    if (nextScene_) applyNextScene();
    // Checked after the scene change, so the press reaches the incoming scene in the very step
    // that ends the transition. The flag is cleared before dispatching: if the handler acts on the
    // press, it is not delivered again on the next frame.
    if (backKeyWaiting_ && !isInTransition() && runningScene_) {
        // The press made during the transition, for the scene the child saw coming in.
        backKeyWaiting_ = false;
        if (!keypadDispatcher_->dispatchKey(KeypadKey::Back))
            logInfo("KEYPAD: the back key held over the transition was taken by nobody");
    }
    drawScene();
    ++totalFrames_;
    // Drained after drawing, so objects autoreleased during this step's updates live until its
    // frame is finished.
    AutoreleasePool::instance().drain();
}

// Order matters: backdrop or surround first, then the scene over it. The clip is set after the
// surround, which lies outside the painted rectangle, and is lifted before endFrame() so that it
// does not carry over into the next frame.
void Director::drawScene() {
    renderer_->beginFrame(clearColor_);
    if (inForce_ == ResolutionPolicy::ShowAll) drawBackdrop();
    bool clipped = false;
    if (inForce_ == ResolutionPolicy::Expand) {
        renderer_->setWholeSurface(true);
        // Beyond the art (a landscape or square window): the calm surround, the scene kept within its art.
        const Rect painted = getPaintedRect(), visible = getVisibleRect();
        constexpr float kSlack = 0.5f;  // points; rounding of the frame's pixels
        if (painted.minX() > visible.minX() + kSlack || painted.maxX() < visible.maxX() - kSlack ||
            painted.minY() > visible.minY() + kSlack || painted.maxY() < visible.maxY() - kSlack) {
            drawSurround();
            renderer_->setClip(true, painted);
            clipped = true;
        }
    }
    if (runningScene_) runningScene_->visit(*renderer_, AffineTransform::identity());
    if (clipped) renderer_->setClip(false);
    renderer_->setWholeSurface(false);
    renderer_->endFrame();
}

// --- Scenes ---

bool Director::isInTransition() const {
    // Looks at the running scene, not the pending one: a transition passed to replaceScene()
    // counts only once applyNextScene() has put it in place. With no running scene the cast yields
    // null and the answer is false.
    return dynamic_cast<TransitionScene*>(runningScene_) != nullptr;
}

// Leaves scene pending with a reference of its own. The new scene is retained before the previous
// pending one is released, because both may be the same object. Only the latest request survives
// to the scene-change step, together with its cleanupOld flag.
void Director::setNextScene(Scene* scene, bool cleanupOld) {
    scene->retain();
    Scene* dropped = nextScene_;
    nextScene_ = scene;
    cleanupRunningScene_ = cleanupOld;
    if (dropped) {
        // A scene replaced before it ever ran must not keep timers that fire later.
        const bool kept = dropped == runningScene_ || dropped == scene ||
                          std::find(sceneStack_.begin(), sceneStack_.end(), dropped) != sceneStack_.end();
        if (!kept) dropped->cleanup();
        dropped->release();
    }
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        logError("DIRECTOR: runWithScene with a null scene");
        return;
    }
    if (runningScene_ || !sceneStack_.empty()) {
        logError("DIRECTOR: runWithScene while a scene runs; use replaceScene");
        return;
    }
    ended_ = false;   // an ended director may be started again
    pushScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        logError("DIRECTOR: replaceScene with a null scene");
        return;
    }
    if (sceneStack_.empty()) {
        runWithScene(scene);
        return;
    }
    // Both checks are needed: a scene on top of the stack but not yet running is still waiting for
    // its change.
    if (scene == sceneStack_.back() && scene == runningScene_) return;  // already there
    if (auto* t = dynamic_cast<TransitionScene*>(scene); t && t->getInScene() == sceneStack_.back()) {
        logError("DIRECTOR: a transition into the scene already shown; ignored");
        return;
    }
    scene->retain();
    Scene* old = sceneStack_.back();
    sceneStack_.back() = scene;
    setNextScene(scene, true);
    // The running scene is left to applyNextScene(), which must exit it before cleaning it up. A
    // scene that also sits elsewhere in the stack will be shown again, so it keeps its timers and
    // actions.
    if (old != runningScene_ && old != nextScene_ &&
        std::find(sceneStack_.begin(), sceneStack_.end(), old) == sceneStack_.end())
        old->cleanup();
    // The stack's reference is dropped last; it kept old alive through the calls above.
    old->release();
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        logError("DIRECTOR: pushScene with a null scene");
        return;
    }
    scene->retain();
    sceneStack_.push_back(scene);
    // False: the scene below stays in the stack and keeps its actions and callbacks for when it
    // returns.
    setNextScene(scene, false);
}

void Director::popScene() {
    if (sceneStack_.empty()) {
        logError("DIRECTOR: popScene with no scene");
        return;
    }
    Scene* top = sceneStack_.back();
    // Popped before setNextScene(), whose stack search must no longer find it: a scene pushed and
    // popped within one frame is then cleaned up there as a dropped pending scene.
    sceneStack_.pop_back();
    if (sceneStack_.empty()) {
        // The running scene still has its own reference, so it survives until the purge that end()
        // schedules exits it.
        top->release();
        end();
        return;
    }
    setNextScene(sceneStack_.back(), true);
    top->release();
}

void Director::popToRootScene() {
    if (sceneStack_.size() <= 1) return;
    while (sceneStack_.size() > 1) {
        Scene* top = sceneStack_.back();
        sceneStack_.pop_back();
        // The running one exits at the scene-change step; the suspended ones in between leave now.
        if (top != runningScene_) {
            if (top->isRunning()) top->onExit();
            top->cleanup();
        }
        top->release();
    }
    setNextScene(sceneStack_.back(), true);
}

// Only marks the request. The purge happens at the start of the next step, so a scene may call
// this from its own callback without being destroyed under it.
void Director::end() {
    purgePending_ = true;
    ended_ = true;
}

void Director::pause() {
    paused_ = true;
}
void Director::resume() {
    paused_ = false;
}

// Swaps the pending scene in. The outgoing scene exits before the incoming one enters, except when
// a transition starts over a plain scene: then the old scene is handed to it still running. A
// transition that is itself the outgoing scene is always exited and cleaned up, whatever flag was
// given.
void Director::applyNextScene() {
    Scene* old = runningScene_;
    Scene* next = nextScene_;
    nextScene_ = nullptr;  // its reference moves to runningScene_
    auto* oldT = dynamic_cast<TransitionScene*>(old);
    auto* newT = dynamic_cast<TransitionScene*>(next);
    const bool finishing = oldT && oldT->isFinished() && next == oldT->getInScene();

    if (newT && old && !oldT) {
        // The transition takes the outgoing scene over and exits it when it finishes.
        newT->setOutScene(old, cleanupRunningScene_);
    } else if (old) {
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        if (cleanupRunningScene_ || oldT) old->cleanup();
    }
    runningScene_ = next;
    if (newT) touchDispatcher_->cancelAllTouches();
    // When a finished transition gives way to its own incoming scene, the enter callbacks are not
    // sent from here. The same goes for a scene that is already running.
    if (!finishing && !next->isRunning()) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    // Released only now, after the callbacks and the hand-over to a transition, all of which use
    // old.
    if (old) old->release();
    touchDispatcher_->setDispatchEvents(!isInTransition());
    // The outgoing scene is gone once no transition runs: the pictures only it showed go with it.
    if (old && !isInTransition()) TextureMemory::releaseUnused("scene change");
}

// Takes down the pending scene, the running one, then the stack from the top. Each pointer is
// cleared or popped before its scene's callbacks run, so code called from onExit() sees no running
// scene. Ends with animation off; runWithScene() turns it on again.
void Director::purge() {
    purgePending_ = false;
    backKeyWaiting_ = false;
    if (nextScene_) {
        Scene* n = nextScene_;
        nextScene_ = nullptr;
        if (n != runningScene_ && !n->isRunning()) n->cleanup();
        n->release();
    }
    if (runningScene_) {
        Scene* r = runningScene_;
        runningScene_ = nullptr;
        if (r->isRunning()) {
            r->onExitTransitionDidStart();
            r->onExit();
        }
        r->cleanup();
        r->release();
    }
    // The running scene is normally on the stack too, whose separate reference keeps it valid here
    // after the release above. The isRunning() check keeps a scene that has already exited from
    // exiting twice.
    while (!sceneStack_.empty()) {
        Scene* s = sceneStack_.back();
        sceneStack_.pop_back();
        if (s->isRunning()) s->onExit();
        s->cleanup();
        s->release();
    }
    animating_ = false;
}

// --- Host input ---

namespace {
// context must be the Director that handleTouches() passes along as this; the dispatcher calls
// back through it to convert points.
Vec2 viewToGL(Vec2 viewPoint, const void* context) {
    return static_cast<const Director*>(context)->convertToGL(viewPoint);
}
}  // namespace

// Rewrites both lists in place, leaving only touches that may reach the scene, and returns false
// when none remain. Where a finger began decides its whole life: a touch begun outside stays
// ignored even after it slides onto the window, until it ends or is cancelled.
bool Director::filterBandTouches(TouchPhase phase, std::vector<int>& ids, std::vector<Vec2>& viewPoints) {
    const Rect window{0, 0, designSize_.width, designSize_.height};
    std::vector<int> keptIds;
    std::vector<Vec2> kept;
    // Stops at the shorter list, so an id without a point is dropped.
    for (size_t i = 0; i < ids.size() && i < viewPoints.size(); ++i) {
        const int id = ids[i];
        const Vec2 p = convertToGL(viewPoints[i]);
        const bool inside = window.containsPoint(p);
        if (phase == TouchPhase::Began) {
            if (!inside) {
                bandTouches_.insert(id);
                continue;
            }
            // Platforms reuse touch ids. If an earlier touch with this id never reported its end,
            // the stale entry would swallow the new one.
            bandTouches_.erase(id);
        } else if (bandTouches_.count(id)) {
            if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) bandTouches_.erase(id);
            continue;
        }
        // Example with expand on 640 x 1136: a finger dragged up to view y = 0 lies at window y =
        // 524, is clamped to 480 and goes on as view y = 1136 - (480 * 2 + 88) = 88.
        keptIds.push_back(id);
        // A finger that began on the window and wandered off it is followed along the window's edge.
        kept.push_back(inside ? viewPoints[i]
                              : convertToUI({std::clamp(p.x, window.minX(), window.maxX()),
                                             std::clamp(p.y, window.minY(), window.maxY())}));
    }
    ids.swap(keptIds);
    viewPoints.swap(kept);
    return !ids.empty();
}

void Director::handleTouches(TouchPhase phase, const std::vector<int>& ids,
                             const std::vector<Vec2>& viewPoints) {
    touchDispatcher_->setDispatchEvents(!isInTransition());
    // Expand on a frame of the window's own shape has nothing beyond the window: touches go as with crop.
    const bool beyond = viewport_.origin.x > 0.5f || viewport_.origin.y > 0.5f;
    // The last condition covers a policy or frame change in mid-touch: ids already recorded as
    // begun outside must still be filtered until their fingers lift, even under crop. Under expand
    // the viewport origin is above zero only along an axis where the surface reaches past the
    // window; half a pixel is allowed for rounding.
    if (inForce_ == ResolutionPolicy::ShowAll || (inForce_ == ResolutionPolicy::Expand && beyond) ||
        !bandTouches_.empty()) {
        // Beyond the window (show-all's bands, expand's art): what begins there reaches nobody.
        std::vector<int> keptIds = ids;
        std::vector<Vec2> kept = viewPoints;
        // Filtering goes on during a transition as well, so the record of outside touches stays
        // right although the dispatcher has been told not to dispatch.
        if (filterBandTouches(phase, keptIds, kept))
            touchDispatcher_->handleTouches(phase, keptIds, kept, &viewToGL, this);
        return;
    }
    touchDispatcher_->handleTouches(phase, ids, viewPoints, &viewToGL, this);
}

// Returns true for a held or dropped press too, so the host does not run its own back action.
// mainLoopStep() delivers the held one; purge() forgets it.
bool Director::handleBackKey() {
    if (isInTransition()) {
        // A child presses back while the next screen fades in: the press counts, for that screen, once it is
        // there. Mashing it counts once: a second back from most screens would leave the game.
        if (backKeyWaiting_) {
            logInfo("KEYPAD: back key during a scene transition; one is already waiting");
        } else {
            logInfo("KEYPAD: back key during a scene transition; it waits for the transition's end");
            backKeyWaiting_ = true;
        }
        return true;
    }
    return keypadDispatcher_->dispatchKey(KeypadKey::Back);
}

// Unlike back, the menu and select keys are not held over a transition: the press is reported as
// not taken.
bool Director::handleMenuKey() {
    if (isInTransition()) return false;
    return keypadDispatcher_->dispatchKey(KeypadKey::Menu);
}

bool Director::handleSelectKey() {
    if (isInTransition()) return false;
    return keypadDispatcher_->dispatchKey(KeypadKey::Select);
}

}  // namespace stage
