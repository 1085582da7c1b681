#pragma once
// SlidingLayer: a coloured list panel that the finger drags along one axis inside a visible rectangle,
// that glides on with friction after the finger lifts and springs back when it was pulled past an edge.
//
//     SlidingLayer* list = SlidingLayer::create(SlidingLayer::kVertical, {300, 400}, {10, 40, 300, 400},
//                                               {30, 30, 60, 255});
//     list->addChildWithSize(ZavImage::imageAdd("row.png"), {300, 80}, AlignCentre);   // stacked from the
//     top parent->addChild(list);
//
// All coordinates are window points (y up); the visible rectangle is in the layer's parent's space, which
// for a layer in a scene is the window. Children are stacked top down in the layer's own space; the layer
// grows taller when they need more room, keeping the first child at the top.
//
// Motion is counted in frames (the per-frame callback ignores dt), so it is exact on the virtual clock:
// - dragging moves the list with the finger; each frame the speed is half the distance moved since the
//   previous frame;
// - released inside its limits, the list glides and loses 4 % of its speed a frame; a speed under 0.1
//   points a frame ends the glide;
// - released (or gliding) past a limit, it springs back by a quarter of the remaining distance a frame and
//   comes to rest exactly at the limit once that step falls under 0.1 points.
// The limits, along the axis: vertical, the list's top at the top of the visible rectangle and (when the
// list is taller) its bottom at the bottom; horizontal, its left edge at the left of the rectangle and
// (when the list is wider) its right edge at the right.
//
// Touch: targeted, priority 0, not swallowing (others receive every touch too). A touch is claimed only
// when it begins inside the visible rectangle. Globals: every touch began writes SlideposX / SlideposY,
// every claimed touch end writes them again; TAG_IS_TOUCH_ENABLED becomes 2 on any move and 1 at the end
// of a touch that counts as a tap (it travelled less than about 5 points vertically; see touchEnded), so
// children can ignore taps that were drags. A cancelled touch ends the drag and writes no global.

#include <string>

#include "game/app/Globals.h"
#include "stage/nodes/LayerColor.h"

extern "C" {
// Where the latest touch on a sliding layer began, and where its latest claimed touch ended (points).
GAME_EXPORT extern float SlideposX;
GAME_EXPORT extern float SlideposY;
}

// Where addChildWithSize puts a child across the layer, and which of its points sits on the row's middle.
enum Alignment : int {
    AlignCentre = 0,  // anchor (0.5, 0.5), x at half the layer's width
    AlignLeft = 1,    // anchor (0, 0.5), x at sideMargin
    AlignRight = 2,   // anchor (1, 0.5), x at the layer's width less sideMargin
    AlignTop = 3,     // anchor (0.5, 1), x at half the width: the child hangs from the row's middle
    AlignBottom = 4,  // anchor (0.5, 0), x at half the width: the child stands on the row's middle
};

class SlidingLayer : public stage::LayerColor {
  public:
    static constexpr int kVertical = 0;  // the SlideDirection values
    static constexpr int kHorizontal = 1;

    // direction: kVertical or kHorizontal; size: the list's content size; visibleRect: where it is seen;
    // colour: the fill. Autoreleased, or null (bad direction, or the colour layer could not be made).
    static SlidingLayer* create(int direction, stage::Size size, stage::Rect visibleRect,
                                stage::Color4B colour);
    bool initSlidingLayer(int direction, stage::Size size, stage::Rect visibleRect, stage::Color4B colour);

    // Appends child below the others, taking size.height of room (its width only matters through the
    // alignment); child k gets the tag k. An alignment outside 0..4 leaves the child's position and anchor
    // as they are. The list is moved so that its top meets the top of the visible rectangle.
    void addChildWithSize(stage::Node* child, stage::Size size, int alignment);
    // 0 (and the spring ends: bounce = 0) for a value strictly between -0.1 and 0.1 other than 0 itself;
    // otherwise the value.
    float round(float value);

    void update(float dt) override;  // the per-frame motion; dt is not used
    bool touchBegan(stage::Touch* touch, stage::Event* event) override;
    void touchMoved(stage::Touch* touch, stage::Event* event) override;
    void touchEnded(stage::Touch* touch, stage::Event* event) override;
    void touchCancelled(stage::Touch* touch, stage::Event* event) override;
    std::string className() const override { return "SlidingLayer"; }

    // The layer's coordinate along its axis (x or y of its position).
    float axisPosition() const;

    static constexpr float kFriction = 0.96f;       // speed kept per frame while gliding
    static constexpr float kSpring = 0.25f;         // share of the distance to the limit covered per frame
    static constexpr float kDragSpeedShare = 0.5f;  // speed = this x the distance dragged in a frame
    static constexpr float kStopSpeed = 0.1f;       // below this (points per frame) the list stops
    static constexpr float kTopMarginShare = 0.025f;
    static constexpr float kSideMarginShare = 0.04f;

    // State; scenes and tests may read it.
    int direction = kVertical;
    stage::Rect visibleRect;
    float topMargin = 0;   // visibleRect height x 0.025
    float sideMargin = 0;  // visibleRect width x 0.04
    int childCount = 0;    // children added through addChildWithSize
    int dragging = 0;      // 1 from the first move of a claimed touch to its end
    stage::Vec2 lastTouch;
    float lastPosition = 0;  // axis position at the previous frame while dragging
    float velocity = 0;      // points per frame along the axis
    // 0 none; vertical: 1 pulled up past the bottom limit (springs down), -1 pulled down past the top
    // limit (springs up); horizontal: 2 the left edge past its limit, 3 the right edge past its limit (a
    // list narrower than the rectangle: 2 left of it, 3 right of it; both spring back to the left edge).
    int bounce = 0;
    int beganY = 0, movedY = 0, endedY = 0;  // integer parts of the touch y at began, latest move, end

  protected:
    SlidingLayer() = default;

  private:
    struct Limits {
        float low;   // the smallest axis position at rest
        float high;  // the largest
    };
    Limits limits() const;
    int bounceAt(float position, const Limits& limits) const;  // the bounce a released list at position needs
    float restOf(int bounceCode, const Limits& limits) const;  // where that bounce brings the list
    void setAxisPosition(float value);
    void placeTopAtVisibleTop();
};
