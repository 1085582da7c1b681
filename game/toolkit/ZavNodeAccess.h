#pragma once
// ZavNodeAccess: the short-named accessors every toolkit node shares (apply… sets, fetch… reads).
//
// A mixin over an engine node class: ZavImage is ZavNodeAccess<Sprite>, ZavButton ZavNodeAccess<Menu>, and so
// on. Units: window points, degrees clockwise, scale factors, opacity 0..255 as a float (see ZavAlpha.h).
// The readers of the visible flag differ per class and live in the classes themselves.

#include <cstddef>

#include "game/toolkit/ZavAlpha.h"
#include "stage/actions/Action.h"
#include "stage/base/Log.h"
#include "stage/nodes/Node.h"

template <class Base>
class ZavNodeAccess : public Base {
  public:
    void applyPosition(float x, float y) { this->setPosition(stage::Vec2{x, y}); }
    void applyPositionX(float x) { this->setPositionX(x); }
    void applyPositionY(float y) { this->setPositionY(y); }
    void applyRotation(float degrees) { this->setRotation(degrees); }
    void applyScale(float s) { this->setScale(s); }
    void applyScaleX(float sx) { this->setScaleX(sx); }
    void applyScaleY(float sy) { this->setScaleY(sy); }
    void applyHidden(bool hidden) { this->setVisible(!hidden); }  // every applyHidden(true) hides
    void applyAlpha(float alpha) { this->setOpacity(zavAlphaToOpacity(alpha)); }
    void applyTag(int tag) { this->setTag(tag); }
    void applyAnchorPoint(float ax, float ay) { this->setAnchorPoint(stage::Vec2{ax, ay}); }  // 0..1
    // Runs the action on this node; the node owns it until it ends. Returns the action.
    stage::Action* applyAction(stage::Action* action) {
        if (!action) {
            stage::logWarning("ZAV: null action not run");
            return nullptr;
        }
        return this->runAction(action);
    }
    // Changes the z-order of one of this node's children.
    void applyReorder(stage::Node* child, int z) {
        if (!child || child->getParent() != this) {
            stage::logWarning("ZAV: reorder of a node that is not a child");
            return;
        }
        this->reorderChild(child, z);
    }
    // Sets the ignore-anchor-for-position switch to the negation of flag (as the game has always used it).
    void applyIgnoreAnchorePoint(bool flag) { this->ignoreAnchorPointForPosition(!flag); }
    void addObject(stage::Node* child) {
        if (!child) {
            stage::logWarning("ZAV: null child not added");
            return;
        }
        this->addChild(child);
    }

    stage::Vec2 fetchPosition() const { return this->getPosition(); }
    float fetchPositionX() const { return this->getPosition().x; }
    float fetchPositionY() const { return this->getPosition().y; }
    float fetchScale() const { return this->getScale(); }
    float fetchScaleX() const { return this->getScaleX(); }
    float fetchScaleY() const { return this->getScaleY(); }
    float fetchRotation() const { return this->getRotation(); }
    int fetchTag() const { return this->getTag(); }
    float fetchAlpha() const { return static_cast<float>(this->getOpacity()); }  // 0..255
    int fetchRunAction() const { return static_cast<int>(this->getNumberOfRunningActions()); }
    float fetchWidth() const { return this->getContentSize().width; }                        // unscaled
    float fetchHeight() const { return this->getContentSize().height; }                      // unscaled
    bool fetchIgnoreAnchorePoint() const { return this->isIgnoreAnchorPointForPosition(); }  // as is

  protected:
    using Base::Base;
};
