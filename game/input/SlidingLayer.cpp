#include "game/input/SlidingLayer.h"

#include <algorithm>

#include "stage/base/Log.h"
#include "stage/input/Touch.h"

extern "C" {
GAME_EXPORT float SlideposX = 0;
GAME_EXPORT float SlideposY = 0;
}

namespace {

// The two published points join the game's globals table (state dumps list them) when the library loads.
const bool kSlideposListed = [] {
    game::registerGlobal("SlideposX", &SlideposX);
    game::registerGlobal("SlideposY", &SlideposY);
    return true;
}();

}  // namespace

SlidingLayer* SlidingLayer::create(int direction, stage::Size size, stage::Rect visibleRect,
                                   stage::Color4B colour) {
    auto* layer = new SlidingLayer();
    if (!layer->initSlidingLayer(direction, size, visibleRect, colour)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SlidingLayer::initSlidingLayer(int dir, stage::Size size, stage::Rect visible, stage::Color4B colour) {
    (void)kSlideposListed;
    if (dir != kVertical && dir != kHorizontal) {
        stage::logError("SlidingLayer: direction %d is neither vertical (0) nor horizontal (1)", dir);
        return false;
    }
    if (!initWithColor(colour, size.width, size.height)) return false;
    direction = dir;
    setContentSize(size);
    dragging = 0;
    lastPosition = 0;
    velocity = 0;
    bounce = 0;
    visibleRect = visible;
    childCount = 0;
    topMargin = visible.size.height * kTopMarginShare;
    sideMargin = visible.size.width * kSideMarginShare;
    if (direction == kVertical) {
        setPosition(stage::Vec2{visible.minX(), visible.maxY() - size.height});
    } else {
        setPosition(visible.origin);
    }
    scheduleUpdate();
    setTouchMode(stage::TouchMode::OneByOne);
    setTouchPriority(0);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

void SlidingLayer::addChildWithSize(stage::Node* child, stage::Size size, int alignment) {
    if (!child) {
        stage::logWarning("SlidingLayer: null child not added");
        return;
    }
    bounce = 0;
    float above = 0;  // the room the existing children take
    for (int k = 0; k < childCount; ++k) {
        if (const stage::Node* c = getChildByTag(k)) above += c->getContentSize().height;
    }
    const float needed = topMargin + size.height + above;
    stage::Size content = getContentSize();
    if (content.height < needed) {
        const float rise = needed - content.height;
        for (int k = 0; k < childCount; ++k) {
            if (stage::Node* c = getChildByTag(k)) c->setPosition(c->getPosition() + stage::Vec2{0, rise});
        }
        content.height = needed;
        setContentSize(content);
    }
    const float y = content.height - topMargin - size.height * 0.5f - above;
    const float w = content.width;
    struct Place {
        stage::Vec2 anchor;
        float x;
    };
    const Place places[] = {
        {{0.5f, 0.5f}, w / 2}, {{0, 0.5f}, sideMargin}, {{1, 0.5f}, w - sideMargin},
        {{0.5f, 1}, w / 2},    {{0.5f, 0}, w / 2},
    };
    if (alignment >= AlignCentre && alignment <= AlignBottom) {
        child->setAnchorPoint(places[alignment].anchor);
        child->setPosition(stage::Vec2{places[alignment].x, y});
    }
    addChild(child, 0, childCount);
    ++childCount;
    placeTopAtVisibleTop();
}

float SlidingLayer::round(float value) {
    if ((value > 0 && value < kStopSpeed) || (value < 0 && value > -kStopSpeed)) {
        bounce = 0;
        return 0;
    }
    return value;
}

float SlidingLayer::axisPosition() const {
    return direction == kVertical ? getPosition().y : getPosition().x;
}

void SlidingLayer::setAxisPosition(float value) {
    if (direction == kVertical) {
        setPositionY(value);
    } else {
        setPositionX(value);
    }
}

void SlidingLayer::placeTopAtVisibleTop() {
    setPositionY(visibleRect.maxY() - getContentSize().height);
}

SlidingLayer::Limits SlidingLayer::limits() const {
    const stage::Size content = getContentSize();
    if (direction == kVertical) {
        // The top may not come below the rectangle's top; a taller list's bottom may not rise above the
        // rectangle's bottom.
        const float topAtTop = visibleRect.maxY() - content.height;
        return {topAtTop, std::max(topAtTop, visibleRect.minY())};
    }
    const float leftAtLeft = visibleRect.minX();
    return {std::min(leftAtLeft, visibleRect.maxX() - content.width), leftAtLeft};
}

int SlidingLayer::bounceAt(float p, const Limits& lim) const {
    if (direction == kVertical) {
        if (p > lim.high) return 1;
        if (p < lim.low) return -1;
        return 0;
    }
    if (getContentSize().width >= visibleRect.size.width) {
        if (p > lim.high) return 2;
        if (p < lim.low) return 3;
        return 0;
    }
    if (p < lim.low) return 2;
    if (p > lim.high) return 3;
    return 0;
}

float SlidingLayer::restOf(int code, const Limits& lim) const {
    return code == 1 || code == 2 ? lim.high : lim.low;  // a narrow horizontal list has low == high
}

void SlidingLayer::update(float) {
    const int springing = bounce;
    velocity = round(velocity);
    const Limits lim = limits();
    if (dragging) {
        const float p = axisPosition();
        // Only a list beyond both of its limits at once could keep its bounce, which cannot happen.
        if (p <= lim.high || p >= lim.low) bounce = 0;
        if (bounce == 0) {
            velocity = (p - lastPosition) * kDragSpeedShare;
            lastPosition = p;
        }
        return;
    }
    // A spring that has run down puts the list exactly on its limit rather than creeping on for ever.
    if (springing != 0 && bounce == 0) setAxisPosition(restOf(springing, lim));
    const float p = axisPosition();
    const int found = bounceAt(p, lim);
    if (found != 0 && found != bounce) {
        bounce = found;
        velocity = 0;
    }
    if (bounce != 0) {
        const float rest = restOf(bounce, lim);
        // The spring pulls while the list is still or already heading back.
        if (velocity * (rest - p) >= 0) velocity = (rest - p) * kSpring;
        if (p + 0.5f == rest) {
            bounce = 0;
            velocity = 0;
            setAxisPosition(rest);
            return;
        }
    } else {
        velocity *= kFriction;
    }
    setAxisPosition(p + velocity);
}

bool SlidingLayer::touchBegan(stage::Touch* touch, stage::Event*) {
    const stage::Vec2 at = touch->getLocation();
    beganY = static_cast<int>(at.y);
    SlideposX = at.x;
    SlideposY = at.y;
    if (!visibleRect.containsPoint(at)) return false;
    lastTouch = at;
    // Speed is measured from where the list is when the finger lands, not from where an earlier drag left it.
    lastPosition = axisPosition();
    return true;
}

void SlidingLayer::touchMoved(stage::Touch* touch, stage::Event*) {
    dragging = 1;
    const stage::Vec2 at = touch->getLocation();
    movedY = static_cast<int>(at.y);
    if (direction == kVertical) {
        setPositionY(getPosition().y + (at.y - lastTouch.y));
    } else {
        setPositionX(getPosition().x + (at.x - lastTouch.x));
    }
    lastTouch = at;
    TAG_IS_TOUCH_ENABLED = 2;
}

void SlidingLayer::touchEnded(stage::Touch* touch, stage::Event*) {
    const stage::Vec2 at = touch->getLocation();
    endedY = static_cast<int>(at.y);
    dragging = 0;
    SlideposX = at.x;
    SlideposY = at.y;
    const bool tap = (beganY < movedY && endedY - beganY < 5) ||
                     (movedY < beganY && (endedY == beganY || beganY - endedY <= 4)) || movedY == beganY;
    if (tap) TAG_IS_TOUCH_ENABLED = 1;
}

void SlidingLayer::touchCancelled(stage::Touch*, stage::Event*) {
    // Lets the list glide or spring back; a cancelled touch is neither a tap nor a drag to report.
    dragging = 0;
}
