#pragma once
// XTLayer: the gesture layer most scenes derive from.
//
// It takes the engine's multi-touch callbacks, converts the first touch of each set to the layer's own
// coordinates, and calls ten overridable hooks: began / moved / ended once with the converted point and
// then once with the raw touch set (point form first), and the gestures tap, double tap, long tap and
// swipe, always before the two ended hooks. All hooks do nothing here.
//
// Gestures (times read from the millisecond wall clock, stage/base/Clock.h, so virtual runs are exact):
// - swipe: the start-to-end distance along the dominant axis exceeds swipeThresholdPercent of the window
//   width (horizontal) or height (vertical) and the touch ends less than swipeMaxTimeMs after it began;
// - long tap: any other touch held at least longTapTimeMs;
// - otherwise a tap candidate: the first one of a window schedules tapHandler after doubleTapTimeMs; when
//   it fires, one tap (only if the last touch did not move) gives xtTapGesture, two give
//   xtDoubleTapGesture, three or more give nothing.
// A cancelled touch leaves the gesture state as it was.

#include <cstdint>

#include "stage/input/Touch.h"
#include "stage/nodes/Layer.h"

class ZavArray;

// Direction of a swipe; y grows upwards.
enum XTTouchDirection : int {
    SwipeRight = 0,  // towards larger x
    SwipeLeft = 1,
    SwipeDown = 2,  // towards smaller y
    SwipeUp = 3,
};

class XTLayer : public stage::Layer {
  public:
    STAGE_CREATE_FUNC(XTLayer)
    bool init() override;

    // The hooks a scene overrides.
    virtual void xtTouchesBegan(const stage::TouchSet& touches, stage::Event* event) {}
    virtual void xtTouchesMoved(const stage::TouchSet& touches, stage::Event* event) {}
    virtual void xtTouchesEnded(const stage::TouchSet& touches, stage::Event* event) {}
    virtual void xtTouchesBegan(stage::Vec2 position) {}  // layer coordinates
    virtual void xtTouchesMoved(stage::Vec2 position) {}
    virtual void xtTouchesEnded(stage::Vec2 position) {}
    virtual void xtTapGesture(stage::Vec2 position) {}
    virtual void xtDoubleTapGesture(stage::Vec2 position) {}
    virtual void xtLongTapGesture(stage::Vec2 position) {}
    // distance in points along the swipe's axis; speed in points per millisecond (infinite at 0 ms).
    virtual void xtSwipeGesture(XTTouchDirection direction, float distance, float speed) {}

    // The wall clock in milliseconds, truncated to 32 bits; only differences of two readings are used.
    static int32_t millisecondNow();
    // A new autoreleased array of the set's touches, in the set's order.
    static ZavArray* xtAllTouchextromSet(const stage::TouchSet& touches);
    // The delayed tap decision, scheduled on this layer after the first tap of a window (dt ignored).
    void tapHandler(float dt);

    // Engine callbacks (standard delegate).
    void touchesBegan(const stage::TouchSet& touches, stage::Event* event) override;
    void touchesMoved(const stage::TouchSet& touches, stage::Event* event) override;
    void touchesEnded(const stage::TouchSet& touches, stage::Event* event) override;

    std::string className() const override { return "XTLayer"; }

    // Gesture state and thresholds; scenes may read and tune them.
    XTTouchDirection swipeDirection = SwipeRight;
    float swipeThresholdPercent = 30;  // percent of the window width / height
    float swipeMaxTimeMs = 500;
    float longTapTimeMs = 2000;
    float doubleTapTimeMs = 250;
    stage::Vec2 touchStartPoint;
    stage::Vec2 touchMovePoint;
    stage::Vec2 touchEndPoint;
    bool touchMoved = false;
    int32_t touchStartTimeMs = 0;
    int32_t tapCount = 0;

  protected:
    XTLayer() = default;

  private:
    // The first touch of the set in this layer's coordinates; false for an empty set.
    bool firstTouchPoint(const stage::TouchSet& touches, stage::Vec2& out) const;
};
