#pragma once
// Node: the base of everything in the scene graph.
//
// Units: positions and sizes in window points (the 320 x 480 logical screen), rotation in degrees
// clockwise, scale as factors, opacity 0..255. A node owns its children (retains them); children are
// drawn and hit in the order (z, insertion). Removing a node with clean-up stops its actions and its
// scheduled callbacks, so a callback of a removed node never runs.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "stage/base/Color.h"
#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"

namespace stage {

class Action;
class GridHook;
class Renderer;
class Scheduler;
class ActionManager;

// A member callback of a node taking the elapsed seconds (timers).
using SEL_SCHEDULE = void (Ref::*)(float);
#define schedule_selector(SEL) static_cast<::stage::SEL_SCHEDULE>(&SEL)

// The usual factory: constructs, runs init() and returns the object autoreleased, or null when init() fails
// (the object is then destroyed at once).
#define STAGE_CREATE_FUNC(T)  \
    static T* create() {      \
        T* p = new T();       \
        if (p->init()) {      \
            p->autorelease(); \
            return p;         \
        }                     \
        p->release();         \
        return nullptr;       \
    }

class Node : public Ref {
  public:
    static Node* create();  // autoreleased, or null
    virtual bool init();

    // --- Tree ---
    virtual void addChild(Node* child);  // its own z and tag (0, kInvalidTag unless set)
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    Node* getChildByTag(int tag) const;                                  // first child with the tag, or null
    const std::vector<Node*>& getChildren() const { return children_; }  // sorted by (z, insertion)
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    virtual void reorderChild(Node* child, int z);  // the child moves behind its new z peers
    int getZOrder() const { return z_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    static constexpr int kInvalidTag = -1;

    // --- Geometry ---
    virtual void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    Vec2 getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    virtual void setAnchorPoint(Vec2 anchor);  // fractions of the content size
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    // When on, the position places the node's bottom-left corner, whatever its anchor (layers, scenes).
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setScale(float s);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return scaleX_; }  // meaningful when x and y agree
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Transforms. Node space has its origin at the bottom-left of the content rectangle.
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;  // to the window (scene space)
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;  // relative to the anchor point
    // The content rectangle transformed into the parent's space, axis-aligned. Hidden nodes have one too.
    Rect boundingBox() const;

    // --- Appearance ---
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // A node meant to cover the whole surface (a dimming over the scene, its children with it) is drawn
    // past the clip the Director sets where the surface reaches beyond the scene's art (Renderer::setClip).
    // Its size is the scene's own business: Director::getVisibleRect() is the rectangle to cover.
    void setCoversSurface(bool on) { coversSurface_ = on; }
    bool coversSurface() const { return coversSurface_; }
    // A node drawn, with its children, only within a rectangle of window points (and within any clip
    // already set): a strip whose other items wait beside the window until they scroll in.
    void setDrawClip(bool on, Rect points = {}) {
        drawClipped_ = on;
        drawClip_ = points;
    }
    bool hasDrawClip() const { return drawClipped_; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }  // after cascading from parents
    virtual void setColor(Color3B color);
    Color3B getColor() const { return color_; }
    Color3B getDisplayedColor() const { return displayedColor_; }
    // Off by default; when on, this node's displayed opacity / colour multiply into its children's.
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Recomputes the displayed values from a parent's displayed ones (called down the tree).
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(Color3B parentColor);

    // --- Life on the stage ---
    virtual void onEnter();  // added to a running scene (children first enter after this node)
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();  // removed from a running scene; pauses its callbacks and actions
    bool isRunning() const { return running_; }
    // Stops actions and unschedules every callback of this node and, recursively, of its children.
    virtual void cleanup();

    // --- Actions ---
    Action* runAction(Action* action);  // returns the action; the node's ActionManager retains it
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- Scheduled callbacks (see Scheduler for the rules) ---
    void schedule(SEL_SCHEDULE selector);                  // every frame
    void schedule(SEL_SCHEDULE selector, float interval);  // every interval seconds (0: every frame)
    // First call after delay seconds, then `repeat` more calls (Scheduler::kRepeatForever: no end).
    void schedule(SEL_SCHEDULE selector, float interval, uint32_t repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);  // one call after delay seconds
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();  // every timer and the update callback
    void scheduleUpdate();          // calls update(dt) every frame
    void unscheduleUpdate();
    virtual void update(float dt);
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- Drawing ---
    // Walks this node and its children in (z, insertion) order; children with z < 0 before draw().
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // Draws this node alone; nodeToWorld maps its node space to window points.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);
    // A grid effect that takes over drawing this node and its children while it is active (retained; null
    // removes it).
    void setGrid(GridHook* grid);
    GridHook* getGrid() const { return grid_; }

    // --- Introspection (dumps, tests) ---
    // "Node", "Sprite", "Layer", ...: the engine kind of this node.
    virtual const char* typeName() const { return "Node"; }
    // The game class name of this node where it is one of the game's own classes, else empty.
    virtual std::string className() const { return {}; }
    uint64_t orderOfArrival() const { return orderOfArrival_; }

  protected:
    Node();
    ~Node() override;
    void setDirtyTransform() { transformDirty_ = true; }
    void sortChildrenIfNeeded();  // children_ is kept sorted; for subclasses that set childrenDirty_

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float rotation_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    int z_ = 0;
    int tag_ = kInvalidTag;
    uint64_t orderOfArrival_ = 0;
    bool visible_ = true;
    bool coversSurface_ = false;
    bool drawClipped_ = false;
    Rect drawClip_;
    bool ignoreAnchor_ = false;
    bool running_ = false;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool childrenDirty_ = false;
    uint8_t opacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    Color3B color_;
    Color3B displayedColor_;
    mutable bool transformDirty_ = true;
    mutable AffineTransform transform_;
    GridHook* grid_ = nullptr;

  private:
    void insertChild(Node* child, int z, int tag);
    void detachChild(size_t index, bool cleanup);
    std::vector<Node*> retainedChildren() const;  // a snapshot for walks that may change the tree
};

}  // namespace stage
