#pragma once
// ZavScroll: a paging strip of menu items that the finger drags, flings and snaps so that no gap shows at
// either end. The drawing studio's colour, brush and sticker strips are five of them.
//
//     ZavArray* items = ...;                                    // ZavButtonImage items, in order
//     ZavScroll* strip = ZavScroll::create(items, 4, zav::designPoint(100, 190), SlideHorizontal);
//     parent->addChild(strip);
//
// The strip holds one ZavScrollingMenu (which fires an item only for a tap) laid out in a row (horizontal,
// starting at the left window edge) or a column (vertical, starting at the top edge), and over each item a
// hidden lock picture ("lock.png", z 10). All points are window points (y up).
//
// Touch: the layer is a targeted delegate at priority -150 that claims every touch and swallows none, so it
// sees each touch before the menu (-128, swallowing) and does not take it from the menu; two strips lying on
// top of each other therefore scroll together.
// - began: the band across the strip is the origin's y +- itemHeight / 2 (vertical: x +- itemWidth / 2); a
//   touch beginning strictly inside it may drag the strip.
// - moved: unless the items are off (touchOff), the touch began outside the band, or scrolling is off: the
//   menu follows the finger along the strip while the finger stays strictly inside the band.
// - ended (not with scrolling off): a gap at the start end snaps back (moveToPreviousPage), else a gap at
//   the far end snaps back (moveToNextPage), else a last move of more than 10 points along the strip, with
//   the touch inside the full-height band, flings the strip on by 3 times that move in 0.2 s (back-out
//   ease). A fling is not followed by a snap; the next touch end on the strip brings it back.
// Only the finger that took the strip first drags and ends it; other fingers that come down meanwhile are
// claimed and otherwise ignored. A cancelled touch ends like a lifted one. At most 200 items.

#include <vector>

#include "stage/base/Geometry.h"
#include "stage/nodes/Layer.h"

class ZavArray;
class ZavScrollingMenu;
namespace stage {
class MenuItem;
}

// The axis of a strip or sliding layer.
enum SlideDirection : int {
    SlideVertical = 0,
    SlideHorizontal = 1,
};

class ZavScroll : public stage::Layer {
  public:
    // items: menu items (others are skipped with a log line); padding: points between items; position: the
    // strip's origin (its y for a horizontal strip, its x for a vertical one). Autoreleased, or null.
    static ZavScroll* create(ZavArray* items, int padding, stage::Vec2 position, int direction);
    bool init(ZavArray* items, int padding, stage::Vec2 position, int direction);
    using stage::Layer::init;

    // Snap moves (linear): the start of the strip at the left / top window edge in 0.1 s, the end at the
    // right / bottom edge in 0.1 s, and back to the start at once (0.001 s).
    void moveToPreviousPage();
    void moveToNextPage();
    void resetPosition();

    // Drawn within the span of the items that reach into the window, each of them whole: on a screen wider
    // or taller than the window the items still waiting beside it stay out of sight.
    void visit(stage::Renderer& renderer, const stage::AffineTransform& parentToWorld) override;

    // Locks: show those of items first..last (counted from 1, both included); hide lock n (counted from 0);
    // hide them all. A range outside 1..count logs "Invalid Number - Please enter valid range" and shows
    // the part of it that exists.
    void addLock(int first, int last);
    void removeLock(int index);
    void removeLocks();

    void touchOff(bool off);        // true: the items take no touches and dragging is ignored
    void offScrolling(bool off);    // true: dragging, flinging and snapping are ignored
    void applyHidden(bool hidden);  // hides or shows the menu
    int fetchCount() const { return static_cast<int>(itemCount); }
    ZavScrollingMenu* fetchMenu() const { return menu; }
    stage::MenuItem* fetchItem(int index) const;  // counted from 0; null out of range
    stage::MenuItem* fetchLock(int index) const;  // counted from 0; null out of range

    bool touchBegan(stage::Touch* touch, stage::Event* event) override;
    void touchMoved(stage::Touch* touch, stage::Event* event) override;
    void touchEnded(stage::Touch* touch, stage::Event* event) override;
    void touchCancelled(stage::Touch* touch, stage::Event* event) override;
    std::string className() const override { return "ZavScroll"; }

    static constexpr int kMaxItems = 200;
    static constexpr int kTouchPriority = -150;
    static constexpr float kFlingSeconds = 0.2f;
    static constexpr float kFlingFactor = 3;
    static constexpr float kFlingMinDelta = 10;  // points along the strip in the last move
    static constexpr float kSnapSeconds = 0.1f;
    static constexpr float kResetSeconds = 0.001f;

    // State (read by tests and the studio). Points are window points.
    std::vector<stage::MenuItem*> items;  // in order; owned by the menu
    std::vector<stage::MenuItem*> locks;  // one per item; owned by its item
    stage::Vec2 scrollOrigin;
    int direction = SlideHorizontal;
    ZavScrollingMenu* menu = nullptr;  // child
    float itemWidth = 0;               // window width / 768 x (last item's width + 10)
    float itemHeight = 0;              // window height / 1024 x last item's height
    float padding = 0;
    float itemCount = 0;
    float halfExtent = 0;  // half the strip's length
    stage::Vec2 lastTouch;
    stage::Vec2 dragDelta;  // last touch point minus the current one, at the latest move
    float bandLow = 0, bandHigh = 0;
    int inBand = 0;
    int holdingTouch = -1;  // id of the finger that took the strip, -1 for none
    int itemsOff = 0;
    int scrollingOff = 0;

  protected:
    ZavScroll() = default;

  private:
    bool horizontal() const { return direction == SlideHorizontal; }
    // The band across the strip, half-width `half` on each side of the origin; true when p lies strictly in.
    bool insideBand(stage::Vec2 p, float half);
    void snapTo(stage::Vec2 target, float seconds);
    void finishTouch(stage::Touch* touch);
};
