/*
 * Keeps a tree of reference-counted nodes and gives each node its transform, displayed opacity and
 * colour, stage life and turn to draw. A parent retains its children; the pointer back to the
 * parent is plain and is cleared on removal. Adding a child sorts it in, recomputes its displayed
 * values and, under a running parent, enters it; removing runs the exit callbacks, then optional
 * clean-up, then releases it. Timers and actions live in the Director's two managers, resumed by
 * onEnter() and paused by onExit(). Callbacks may change the tree, so the walks that run them hold
 * references to the children they visit.
 */
#include "stage/nodes/Node.h"

#include <algorithm>
#include <cassert>

#include "stage/actions/Action.h"
#include "stage/actions/ActionManager.h"
#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/core/Scheduler.h"
#include "stage/render/GridHook.h"
#include "stage/render/Renderer.h"

namespace stage {

namespace {
// One counter serves all nodes, so a larger number means a later insertion or reordering, whatever
// the parent. A node that was never inserted keeps 0.
uint64_t gNextArrival = 1;

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actionManager() {
    return Director::getInstance()->getActionManager();
}
}  // namespace

Node::Node() = default;

Node::~Node() {
    // Children may outlive us (someone else retains them); they must not point back at a dead parent.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    if (grid_) grid_->release();
    // Timers and actions are dropped here too, for a node that dies without cleanup(). With no
    // Director left there is nothing to drop them from.
    if (Director* d = Director::existingInstance()) {
        d->getScheduler()->unscheduleAllForTarget(this);
        d->getActionManager()->removeAllActionsFromTarget(this);
    }
}

Node* Node::create() {
    Node* n = new Node();
    if (n->init()) {
        n->autorelease();
        return n;
    }
    n->release();
    return nullptr;
}

bool Node::init() {
    return true;
}

// --- Tree ---

void Node::addChild(Node* child) {
    // The null test only keeps the argument reads valid; the three-argument overload logs the
    // error. Both short forms end there through a virtual call, so a subclass that overrides that
    // one sees these additions as well.
    addChild(child, child ? child->z_ : 0, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int z) {
    addChild(child, z, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        logError("NODE: addChild with a null child");
        return;
    }
    // There is no implicit move between parents: the child stays where it is, and the caller must
    // remove it first.
    if (child->parent_) {
        logError("NODE: addChild of a node that already has a parent");
        return;
    }
    if (child == this) {
        logError("NODE: addChild of a node to itself");
        return;
    }
    insertChild(child, z, tag);
    // Done before the child enters, so its onEnter() already sees the right displayed values. 255
    // and white are the neutral factors for a parent that does not cascade.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
    // Under a parent that is off the stage the child waits, and the parent's own onEnter() reaches
    // it later.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

namespace {
// Children stay sorted by (z, arrival) at all times, so getChildren() is the draw and hit order.
void insertSorted(std::vector<Node*>& children, Node* child) {
    // The newcomer has the latest arrival: it goes after every child with a z not above its own.
    auto at = std::upper_bound(children.begin(), children.end(), child->getZOrder(),
                               [](int z, const Node* n) { return z < n->getZOrder(); });
    // With z values 0, 0, 5 in the list, a newcomer of z 0 goes in at index 2 and one of z 7 at
    // the end.
    children.insert(at, child);
}
}  // namespace

void Node::insertChild(Node* child, int z, int tag) {
    // This is the parent's own reference, given back by detachChild() or by the destructor.
    child->retain();
    child->parent_ = this;
    child->z_ = z;
    child->tag_ = tag;
    child->orderOfArrival_ = gNextArrival++;
    insertSorted(children_, child);
}

Node* Node::getChildByTag(int tag) const {
    // Untagged nodes all carry this value, so a search for it would return an arbitrary untagged
    // child.
    if (tag == kInvalidTag) return nullptr;
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

// A null pointer or a node that is not a direct child is ignored without a log line.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::detachChild(size_t index, bool cleanup) {
    Node* child = children_[index];
    // Keep it alive through its exit callbacks even if one of them drops the last other reference.
    child->retain();
    // The exit callbacks run while the child is still in the list with its parent set, so they can
    // still reach the parent.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without clean-up the timers and actions stay registered, paused by onExit(), and go on if
    // the child enters a stage again.
    if (cleanup) child->cleanup();
    // The exit callbacks may have changed our children; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // When a callback has already removed the child, that inner call gave back the parent's
    // reference; releasing it again here would be one too many.
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

// Taking the last child shifts no others, and the list is tested afresh each round because exit
// callbacks may add or remove children.
void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

// The parent may hold the last reference, so this node can be gone on return; a caller that still
// needs it must retain it first.
void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) {
        logError("NODE: reorderChild of a node that is not a child");
        return;
    }
    // The parent check above ensures the search finds the child, as erasing the end iterator would
    // be undefined. The parent's reference carries over, so nothing is retained or released.
    children_.erase(std::find(children_.begin(), children_.end(), child));
    child->z_ = z;
    // A fresh number is taken even when z is unchanged, so the child then moves behind its peers
    // and is drawn after them.
    child->orderOfArrival_ = gNextArrival++;
    insertSorted(children_, child);
}

void Node::sortChildrenIfNeeded() {
    // Kept for subclasses that reorder children_ themselves.
    if (!childrenDirty_) return;
    // Both keys are compared because the list may be in any order here, whereas insertSorted()
    // relies on it being sorted already.
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

// The caller must release every entry exactly once, including those it skips.
std::vector<Node*> Node::retainedChildren() const {
    std::vector<Node*> copy = children_;
    for (Node* c : copy) c->retain();
    return copy;
}

// --- Geometry ---

void Node::setPosition(Vec2 p) {
    position_ = p;
    transformDirty_ = true;
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}

// An anchor of (0.5, 0.5) on a 100 x 40 node gives (50, 20).
Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
    transformDirty_ = true;
}

void Node::setScaleX(float sx) {
    scaleX_ = sx;
    transformDirty_ = true;
}

void Node::setScaleY(float sy) {
    scaleY_ = sy;
    transformDirty_ = true;
}

// The matrix is cached until a setter marks it dirty. Subclass code that writes the geometry
// fields directly must call setDirtyTransform(), or the old matrix stays in use.
AffineTransform Node::nodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    const Vec2 ap = getAnchorPointInPoints();
    // Rotation and scale turn about the anchor point; the position places the anchor point, or the
    // bottom-left corner when the node ignores its anchor for positioning.
    Vec2 at = position_;
    // Take a 100 x 40 node with anchor (0.5, 0.5) at (200, 100), unscaled and unrotated. Its
    // corner lands at (150, 80); when the anchor is ignored, (50, 20) is added here and subtracted
    // again below, so the corner lands at (200, 100).
    if (ignoreAnchor_) at += ap;
    AffineTransform t = AffineTransform::translation(at.x, at.y);
    if (rotation_ != 0) t = t * AffineTransform::rotationClockwise(rotation_);
    if (scaleX_ != 1 || scaleY_ != 1) t = t * AffineTransform::scale(scaleX_, scaleY_);
    if (ap.x != 0 || ap.y != 0) t = t * AffineTransform::translation(-ap.x, -ap.y);
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::parentToNodeTransform() const {
    return nodeToParentTransform().inverse();
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // The product is rebuilt on each call, since a moved ancestor marks only its own matrix dirty
    // and not those of its descendants.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
}

// --- Appearance ---

void Node::setVisible(bool visible) {
    visible_ = visible;
}

// Stores the node's own value and recomputes the displayed one from the parent, so a later change
// of either starts from unrounded input.
void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    const bool fromParent = parent_ && parent_->cascadeOpacity_;
    updateDisplayedOpacity(fromParent ? parent_->displayedOpacity_ : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow, and the division rounds down: 128
    // under a parent at 128 gives 16384 / 255 = 64.
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    // Without cascading the children were computed against 255, so a change here does not concern
    // them.
    if (!cascadeOpacity_) return;
    for (Node* c : children_) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(Color3B color) {
    color_ = color;
    const bool fromParent = parent_ && parent_->cascadeColor_;
    updateDisplayedColor(fromParent ? parent_->displayedColor_ : Color3B::white());
}

void Node::updateDisplayedColor(Color3B parentColor) {
    displayedColor_ = {static_cast<uint8_t>(color_.r * parentColor.r / 255),
                       static_cast<uint8_t>(color_.g * parentColor.g / 255),
                       static_cast<uint8_t>(color_.b * parentColor.b / 255)};
    if (!cascadeColor_) return;
    for (Node* c : children_) c->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool on) {
    if (cascadeOpacity_ == on) return;
    cascadeOpacity_ = on;
    // Switching off recomputes the children against 255, which takes this node's share out of
    // their displayed values again.
    for (Node* c : children_) c->updateDisplayedOpacity(on ? displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool on) {
    if (cascadeColor_ == on) return;
    cascadeColor_ = on;
    for (Node* c : children_) c->updateDisplayedColor(on ? displayedColor_ : Color3B::white());
}

// --- Life on the stage ---

void Node::onEnter() {
    // Set before the children are walked, so a child added by one of their callbacks is entered by
    // addChild() itself; it is not in the snapshot below.
    running_ = true;
    resumeSchedulerAndActions();
    std::vector<Node*> kids = retainedChildren();
    for (Node* c : kids) {
        // An earlier sibling's callback may have removed this child, or removed and added it again
        // so that it already runs; both cases are skipped.
        if (c->parent_ == this && !c->running_) c->onEnter();
        c->release();
    }
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> kids = retainedChildren();
    for (Node* c : kids) {
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
        c->release();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> kids = retainedChildren();
    for (Node* c : kids) {
        if (c->parent_ == this) c->onExitTransitionDidStart();
        c->release();
    }
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a node added by one of their callbacks is not entered
    // under a parent that is leaving.
    running_ = false;
    std::vector<Node*> kids = retainedChildren();
    for (Node* c : kids) {
        if (c->parent_ == this && c->running_) c->onExit();
        c->release();
    }
}

// Works down the whole subtree but leaves it assembled: children are neither detached nor told to
// exit.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<Node*> kids = retainedChildren();
    for (Node* c : kids) {
        c->cleanup();
        c->release();
    }
}

// --- Actions ---

Action* Node::runAction(Action* action) {
    if (!action) {
        logError("NODE: runAction with a null action");
        return nullptr;
    }
    // A node off the stage, or paused while on it, starts new actions paused as well.
    actionManager()->addAction(action, this, !running_ || scheduler()->isTargetPaused(this));
    return action;
}

void Node::stopAllActions() {
    actionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (action) actionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager()->getActionByTag(tag, const_cast<Node*>(this));
}

size_t Node::getNumberOfRunningActions() const {
    return actionManager()->numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// --- Scheduled callbacks ---

void Node::schedule(SEL_SCHEDULE selector) {
    schedule(selector, 0);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    // The last argument starts the timer paused while the node is off the stage, so one set up in
    // init() waits for onEnter() to resume it.
    scheduler()->schedule(selector, this, interval, !running_);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, uint32_t repeat, float delay) {
    scheduler()->schedule(selector, this, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    // A repeat count of 0 means no calls after the first, so the interval plays no part.
    scheduler()->schedule(selector, this, 0, 0, delay, !running_);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    scheduler()->unschedule(selector, this);
}

void Node::unscheduleAllSelectors() {
    scheduler()->unscheduleAllForTarget(this);
}

void Node::scheduleUpdate() {
    scheduler()->scheduleUpdate(this, 0, !running_);
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

// Both managers are paused together because runAction() asks only the scheduler whether a running
// node is paused.
void Node::pauseSchedulerAndActions() {
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
}

// --- Drawing ---

void Node::setGrid(GridHook* grid) {
    // Setting the same grid again changes no reference counts. Otherwise the new one is retained
    // before the old one is released, and null just drops the old one.
    if (grid == grid_) return;
    if (grid) grid->retain();
    if (grid_) grid_->release();
    grid_ = grid;
}

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hiding a node skips its whole subtree, whatever the children's own flags say.
    if (!visible_) return;
    const AffineTransform world = parentToWorld * nodeToParentTransform();
    // The clip in force before this node, put back after it: lifted for a node that covers the surface,
    // narrowed for one that has its own.
    const bool wasClipped = renderer.isClipped();
    const Rect clip = renderer.getClip();
    const bool reclip = (coversSurface_ && wasClipped) || drawClipped_;
    // Covering the surface takes precedence: a node that also has a draw clip of its own is drawn
    // without it.
    if (coversSurface_) {
        renderer.setClip(false);
    } else if (drawClipped_) {
        // The rectangle is in window points and is not passed through the node's transform, so
        // moving or scaling the node leaves its clip in place.
        Rect r = drawClip_;
        if (wasClipped) {
            const float x0 = std::max(r.minX(), clip.minX()), x1 = std::min(r.maxX(), clip.maxX());
            const float y0 = std::max(r.minY(), clip.minY()), y1 = std::min(r.maxY(), clip.maxY());
            // A clip from x 0 to 100 inside one from 60 to 200 leaves 60 to 100. If the two do not
            // meet, the difference is negative and is held at 0, giving an empty rectangle.
            r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
        }
        renderer.setClip(true, r);
    }
    // The grid may be switched off or replaced while we draw; keep the one we started with.
    GridHook* grid = grid_ && grid_->isActive() ? grid_ : nullptr;
    if (grid) {
        grid->retain();
        grid->beforeDraw(renderer);
    }
    // Must come before the walk, which stops its first loop at the first child whose z is not
    // negative.
    sortChildrenIfNeeded();
    // Indexing (not iterators) and holding each child while it draws, so a draw that changes the tree,
    // even one that removes the drawing node itself, cannot break the walk: the walk goes on after the
    // child wherever it now is, or at its old place when it left.
    size_t i = 0;
    auto visitChild = [&] {
        Node* c = children_[i];
        c->retain();
        c->visit(renderer, world);
        if (i < children_.size() && children_[i] == c) {
            ++i;
        } else {
            // Say B is drawn at index 1 of A, B, C. If that removes A, B is found at 0 and the
            // walk goes on at 1, which is C; if B removes itself, the index stays 1, which is C
            // again.
            auto it = std::find(children_.begin(), children_.end(), c);
            if (it != children_.end()) i = static_cast<size_t>(it - children_.begin()) + 1;
        }
        c->release();
    };
    while (i < children_.size() && children_[i]->z_ < 0) visitChild();
    draw(renderer, world);
    while (i < children_.size()) visitChild();
    if (grid) {
        // Goes to the same grid that got beforeDraw(), with this node's clip still in force; the
        // earlier clip comes back only afterwards.
        grid->afterDraw(renderer, this);
        grid->release();
    }
    if (reclip) renderer.setClip(wasClipped, clip);
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace stage
