/*
 * Turns raw touch sets into gesture hooks by comparing where and when the first touch began and
 * ended. The start point and time stored by touchesBegan are what touchesEnded measures against,
 * so each new began call restarts the measurement. Swipes and long taps are reported as the touch
 * ends, while short taps are only counted there and reported later by tapHandler, once the
 * double-tap window has run out.
 */
#include "game/input/XTLayer.h"

#include <cmath>
#include <limits>

#include "game/toolkit/ZavArray.h"
#include "game/toolkit/ZavDesign.h"
#include "stage/base/Clock.h"

bool XTLayer::init() {
    return stage::Layer::init();
}

int32_t XTLayer::millisecondNow() {
    return static_cast<int32_t>(stage::millisecondNow());
}

ZavArray* XTLayer::xtAllTouchextromSet(const stage::TouchSet& touches) {
    ZavArray* array = ZavArray::create();
    for (stage::Touch* t : touches) array->setObject(t);
    return array;
}

bool XTLayer::firstTouchPoint(const stage::TouchSet& touches, stage::Vec2& out) const {
    if (touches.empty() || !touches.front()) return false;
    // Touches carry their GL location (window points, y up); the layer's node space is one step on.
    out = convertToNodeSpace(touches.front()->getLocation());
    return true;
}

void XTLayer::touchesBegan(const stage::TouchSet& touches, stage::Event* event) {
    // The flag and start time are reset even for an empty set, which leaves touchStartPoint as it
    // was and calls no hook.
    touchMoved = false;
    touchStartTimeMs = millisecondNow();
    stage::Vec2 p;
    if (!firstTouchPoint(touches, p)) return;
    touchStartPoint = p;
    xtTouchesBegan(p);
    xtTouchesBegan(touches, event);
}

void XTLayer::touchesMoved(const stage::TouchSet& touches, stage::Event* event) {
    touchMoved = true;
    stage::Vec2 p;
    if (!firstTouchPoint(touches, p)) return;
    touchMovePoint = p;
    xtTouchesMoved(p);
    xtTouchesMoved(touches, event);
}

void XTLayer::touchesEnded(const stage::TouchSet& touches, stage::Event* event) {
    // Unsigned difference: right across the wrap of the 32-bit clock.
    const uint32_t elapsedMs =
        static_cast<uint32_t>(millisecondNow()) - static_cast<uint32_t>(touchStartTimeMs);
    const double elapsed = static_cast<double>(elapsedMs);
    stage::Vec2 p;
    if (!firstTouchPoint(touches, p)) return;
    touchEndPoint = p;

    // Start minus end, so the signs are reversed: from x 50 to x 200 gives dx -150, a swipe to the
    // right.
    const float dx = touchStartPoint.x - p.x;
    const float dy = touchStartPoint.y - p.y;
    const stage::Size win = zav::windowSize();
    auto speedOf = [elapsed](float distance) {
        if (elapsed == 0.0) return std::numeric_limits<float>::infinity();
        return static_cast<float>(static_cast<double>(distance) / elapsed);
    };

    // |d / extent * 100| > threshold, compared without dividing so that exactly 30 % (96 or 144 points)
    // is not a swipe.
    auto beyondThreshold = [this](float d, float extent) {
        return std::fabs(static_cast<double>(d)) * 100.0 >
               static_cast<double>(swipeThresholdPercent) * static_cast<double>(extent);
    };
    bool swiped = false;
    // Equal distances, including a finger that never moved, match neither branch and go on to the
    // tap tests.
    if (std::fabs(dx) > std::fabs(dy)) {
        if (beyondThreshold(dx, win.width) && elapsed < swipeMaxTimeMs) {
            swipeDirection = dx < 0 ? SwipeRight : SwipeLeft;
            xtSwipeGesture(swipeDirection, std::fabs(dx), speedOf(std::fabs(dx)));
            swiped = true;
        }
    } else if (std::fabs(dx) < std::fabs(dy)) {
        if (beyondThreshold(dy, win.height) && elapsed < swipeMaxTimeMs) {
            swipeDirection = dy < 0 ? SwipeUp : SwipeDown;
            xtSwipeGesture(swipeDirection, std::fabs(dy), speedOf(std::fabs(dy)));
            swiped = true;
        }
    }

    if (!swiped) {
        if (elapsed >= longTapTimeMs) {
            xtLongTapGesture(p);
        } else {
            // Only the first tap starts the timer; later ones just raise the count, so they do not
            // extend the window.
            if (tapCount == 0) schedule(schedule_selector(XTLayer::tapHandler), doubleTapTimeMs / 1000.0f);
            ++tapCount;
        }
    }

    xtTouchesEnded(p);
    xtTouchesEnded(touches, event);
}

void XTLayer::tapHandler(float) {
    // Unscheduling makes the timer fire once per window.
    unschedule(schedule_selector(XTLayer::tapHandler));
    const int32_t taps = tapCount;
    // Cleared before the hooks run, so the next tap opens a new window.
    tapCount = 0;
    // touchMoved and touchEndPoint describe the last touch of the window.
    if (taps == 1) {
        // Movement is checked for a single tap only; a double tap is reported even if the finger
        // moved.
        if (!touchMoved) xtTapGesture(touchEndPoint);
    } else if (taps == 2) {
        xtDoubleTapGesture(touchEndPoint);
    }
}
