/*
 * Lays menu items out in one child menu and slides that menu along a single axis, so scrolling
 * never moves the layer itself. init builds the items and locks lists in step and derives
 * halfExtent, the distance from the menu's position to either end of the strip. The snap targets
 * and the gap tests at touch end both rest on that value. A touch passes from touchBegan, which
 * picks the holding finger, through touchMoved, which shifts the menu and records the last move,
 * to finishTouch, which snaps, flings or leaves the strip alone and clears the drag state.
 */
#include "game/input/ZavScroll.h"

#include <algorithm>

#include "game/input/ZavScrollingMenu.h"
#include "game/toolkit/ZavActions.h"
#include "game/toolkit/ZavArray.h"
#include "game/toolkit/ZavButtonImage.h"
#include "game/toolkit/ZavDesign.h"
#include "game/toolkit/ZavEases.h"
#include "stage/base/Log.h"
#include "stage/input/Touch.h"
#include "stage/nodes/MenuItem.h"

namespace {

constexpr const char* kLockPicture = "lock.png";
constexpr int kLockZ = 10;

}  // namespace

ZavScroll* ZavScroll::create(ZavArray* items, int padding, stage::Vec2 position, int direction) {
    auto* strip = new ZavScroll();
    // A failed init leaves the one reference from new, so release destroys the strip. On success
    // the caller must add or retain it before the autorelease pool drains.
    if (!strip->init(items, padding, position, direction)) {
        strip->release();
        return nullptr;
    }
    strip->autorelease();
    return strip;
}

bool ZavScroll::init(ZavArray* itemArray, int gap, stage::Vec2 position, int slide) {
    if (!stage::Layer::init()) return false;
    lastTouch = {};
    padding = static_cast<float>(gap);
    scrollOrigin = position;
    direction = slide;
    scrollingOff = 0;

    const stage::Size win = zav::windowSize();
    ZavArray* laidOut = ZavArray::create();
    if (itemArray) {
        for (stage::Ref* o : itemArray->objects()) {
            auto* item = dynamic_cast<stage::MenuItem*>(o);
            // Skipped elements take no slot, so a later index counts accepted items and can be
            // lower than the position in itemArray.
            if (!item) {
                stage::logWarning("ZavScroll: array element is not a menu item; skipped");
                continue;
            }
            if (static_cast<int>(items.size()) == kMaxItems) {
                stage::logError("ZavScroll: more than %d items; the rest are left out", kMaxItems);
                break;
            }
            const stage::Size size = item->getContentSize();
            // Overwritten on each pass, so the last item's size stands for all of them in the
            // extents and the touch band. Strips are therefore expected to hold items of equal
            // size.
            itemWidth = win.width / zav::kDesignWidth * (size.width + 10);
            itemHeight = win.height / zav::kDesignHeight * size.height;
            laidOut->setObject(item);
            items.push_back(item);
            ZavButtonImage* lock = ZavButtonImage::imageAdd(kLockPicture, kLockPicture);
            if (lock) {
                lock->setPosition(size.width / 2, size.height / 2);
                lock->applyHidden(true);
                item->addChild(lock, kLockZ);
            }
            // A lock that could not be made is still pushed as null, so that locks[i] keeps
            // belonging to items[i]. Code that reads the list tests for null.
            locks.push_back(lock);
        }
    }
    itemCount = static_cast<float>(items.size());
    menu = ZavScrollingMenu::createWithArray(laidOut);
    if (!menu) return false;

    if (horizontal()) {
        // Example: five items 90 wide in a 768-point window give itemWidth 100; with padding 4
        // halfExtent is (500 + 20) / 2 = 260. With the menu at x = 260 the strip's span runs from
        // 0 to 520.
        halfExtent = (itemCount * itemWidth + padding * itemCount) * 0.5f;
        menu->alignItemsHorizontallyWithPadding(padding);
        menu->setPosition(halfExtent, scrollOrigin.y);
        addChild(menu);
    } else if (direction == SlideVertical) {
        halfExtent = (itemCount * itemHeight + padding * itemCount) * 0.5f;
        menu->alignItemsVerticallyWithPadding(padding);
        // y grows upwards, so the top end touches the window edge when the centre lies halfExtent
        // below win.height.
        menu->setPosition(scrollOrigin.x, win.height - halfExtent);
        addChild(menu);
    } else {
        stage::logWarning("ZavScroll: direction %d is neither horizontal nor vertical; the strip is empty",
                          direction);
        menu = nullptr;
    }

    setTouchMode(stage::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

// The clip is worked out anew at every draw because the items move with the menu. Example along x
// in a 768-point window: items at -30..60 and 740..830 stretch the span to -30..830, and one at
// 830..920 is ignored. The clip then starts at -30.5 and is 861 wide.
void ZavScroll::visit(stage::Renderer& renderer, const stage::AffineTransform& parentToWorld) {
    const stage::Size win = zav::windowSize();
    constexpr float kFar = 1e5f;  // points; no limit across the strip
    float lo = 0, hi = horizontal() ? win.width : win.height;
    for (const stage::MenuItem* item : items) {
        if (!item || !item->isVisible()) continue;
        const stage::Size c = item->getContentSize();
        const stage::Rect b = item->nodeToWorldTransform().apply(stage::Rect{0, 0, c.width, c.height});
        const float from = horizontal() ? b.minX() : b.minY(), to = horizontal() ? b.maxX() : b.maxY();
        const float limit = horizontal() ? win.width : win.height;
        if (to <= 0 || from >= limit) continue;
        lo = std::min(lo, from);
        hi = std::max(hi, to);
    }
    // Half a point either way keeps the edge pixels of the outermost items.
    setDrawClip(true, horizontal() ? stage::Rect{lo - 0.5f, -kFar, hi - lo + 1, 2 * kFar}
                                   : stage::Rect{-kFar, lo - 0.5f, 2 * kFar, hi - lo + 1});
    stage::Layer::visit(renderer, parentToWorld);
}

stage::MenuItem* ZavScroll::fetchItem(int index) const {
    if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
    return items[static_cast<size_t>(index)];
}

stage::MenuItem* ZavScroll::fetchLock(int index) const {
    if (index < 0 || index >= static_cast<int>(locks.size())) return nullptr;
    return locks[static_cast<size_t>(index)];
}

// --- Snapping
// ------------------------------------------------------------------------------------------------

void ZavScroll::snapTo(stage::Vec2 target, float seconds) {
    // The menu is null when init was given an unknown direction.
    if (!menu) return;
    // A fling or snap still running would pull the strip away from the new target.
    menu->stopAllActions();
    menu->applyAction(ZavMoveTo::applyMove(seconds, target.x, target.y));
}

void ZavScroll::moveToPreviousPage() {
    const stage::Size win = zav::windowSize();
    snapTo(horizontal() ? stage::Vec2{halfExtent, scrollOrigin.y}
                        : stage::Vec2{scrollOrigin.x, win.height - halfExtent},
           kSnapSeconds);
}

// Puts the centre halfExtent inside the far edge. Example: window width 768 and halfExtent 600
// give x = 168, so the strip spans -432 to 768; moveToPreviousPage gives x = 600 and a span of 0
// to 1200.
void ZavScroll::moveToNextPage() {
    const stage::Size win = zav::windowSize();
    snapTo(horizontal() ? stage::Vec2{win.width - halfExtent, scrollOrigin.y}
                        : stage::Vec2{scrollOrigin.x, halfExtent},
           kSnapSeconds);
}

// Same target as moveToPreviousPage. It still runs as an action, so the menu's position changes
// when the action steps, not during this call.
void ZavScroll::resetPosition() {
    const stage::Size win = zav::windowSize();
    snapTo(horizontal() ? stage::Vec2{halfExtent, scrollOrigin.y}
                        : stage::Vec2{scrollOrigin.x, win.height - halfExtent},
           kResetSeconds);
}

// --- Locks and switches
// --------------------------------------------------------------------------------------

void ZavScroll::addLock(int first, int last) {
    const int count = static_cast<int>(locks.size());
    if (first < 1 || last > count) {
        stage::logError("ZavScroll: addLock(%d, %d) of %d items: Invalid Number - Please enter valid range",
                        first, last, count);
    }
    // The range is clamped after the error is logged: with 5 items, addLock(4, 9) shows locks 4
    // and 5. A first above last shows nothing.
    for (int n = std::max(first, 1); n <= std::min(last, count); ++n) {
        if (stage::MenuItem* lock = locks[static_cast<size_t>(n - 1)]) lock->setVisible(true);
    }
}

// Counts from 0 while addLock counts from 1, so removeLock(2) undoes addLock(3, 3).
void ZavScroll::removeLock(int index) {
    stage::MenuItem* lock = fetchLock(index);
    if (!lock) {
        stage::logWarning("ZavScroll: removeLock(%d) of %zu items ignored", index, locks.size());
        return;
    }
    lock->setVisible(false);
}

void ZavScroll::removeLocks() {
    for (stage::MenuItem* lock : locks) {
        if (lock) lock->setVisible(false);
    }
}

// The menu switch stops taps and itemsOff stops touchMoved. finishTouch does not read itemsOff, so
// lifting a finger can still snap a gap shut.
void ZavScroll::touchOff(bool off) {
    if (menu) menu->setTouchEnabled(!off);
    itemsOff = off ? 1 : 0;
}

// Item taps keep working. Set during a drag, it leaves the strip where it is, because finishTouch
// then neither snaps nor flings.
void ZavScroll::offScrolling(bool off) {
    scrollingOff = off ? 1 : 0;
}

void ZavScroll::applyHidden(bool hidden) {
    if (menu) menu->setVisible(!hidden);
}

// --- Touches
// -------------------------------------------------------------------------------------------------

bool ZavScroll::insideBand(stage::Vec2 p, float half) {
    // Example: origin y 190 and half 40 accept 150 < y < 230, both bounds excluded.
    const float centre = horizontal() ? scrollOrigin.y : scrollOrigin.x;
    bandLow = centre - half;
    bandHigh = centre + half;
    const float across = horizontal() ? p.y : p.x;
    return across > bandLow && across < bandHigh;
}

bool ZavScroll::touchBegan(stage::Touch* touch, stage::Event*) {
    // A second finger while one holds the strip would make it leap between the two.
    if (holdingTouch != -1 && holdingTouch != touch->getId()) return true;
    holdingTouch = touch->getId();
    const stage::Vec2 p = touch->getLocation();
    // inBand is only set here and stays set until finishTouch, so a touch that begins outside
    // can't start dragging by moving in.
    if (insideBand(p, (horizontal() ? itemHeight : itemWidth) / 2)) inBand = 1;
    lastTouch = p;
    return true;
}

void ZavScroll::touchMoved(stage::Touch* touch, stage::Event*) {
    if (touch->getId() != holdingTouch) return;
    if (itemsOff == 1 || inBand == 0 || scrollingOff == 1 || !menu) return;
    const stage::Vec2 p = touch->getLocation();
    // Recorded before the band test, so a move that leaves the band still counts towards a fling.
    // lastTouch advances only inside the band, so the strip catches up with the finger when it
    // returns.
    dragDelta = lastTouch - p;
    if (!insideBand(p, (horizontal() ? itemHeight : itemWidth) / 2)) return;
    // The finger holds the strip: a fling or snap still running lets go of it.
    menu->stopAllActions();
    stage::Vec2 at = menu->getPosition();
    if (horizontal()) {
        at.x += p.x - lastTouch.x;
    } else {
        at.y += p.y - lastTouch.y;
    }
    menu->setPosition(at);
    lastTouch = p;
}

void ZavScroll::touchEnded(stage::Touch* touch, stage::Event*) {
    finishTouch(touch);
}

void ZavScroll::touchCancelled(stage::Touch* touch, stage::Event*) {
    finishTouch(touch);
}

void ZavScroll::finishTouch(stage::Touch* touch) {
    if (touch->getId() != holdingTouch) return;
    holdingTouch = -1;
    // The gap tests come first and ignore inBand, so even a tap elsewhere brings back a strip that
    // a fling carried too far.
    if (scrollingOff != 1 && menu) {
        const stage::Vec2 p = touch->getLocation();
        const stage::Size win = zav::windowSize();
        const stage::Vec2 at = menu->getPosition();
        if (horizontal()) {
            if (at.x > halfExtent) {
                moveToPreviousPage();
            } else if (at.x < win.width - halfExtent) {
                moveToNextPage();
            } else if (insideBand(p, itemHeight) &&
                       (dragDelta.x > kFlingMinDelta || dragDelta.x < -kFlingMinDelta)) {
                // dragDelta is last minus current, so subtracting it carries on in the finger's
                // direction: a last move of 12 points to the right gives -12 and a target 36
                // points further right.
                menu->stopAllActions();
                menu->applyAction(ZavEaseBackOut::applyAction(
                    ZavMoveTo::applyMove(kFlingSeconds, at.x - kFlingFactor * dragDelta.x, at.y)));
            }
        } else if (direction == SlideVertical) {
            // With y upwards, a centre above halfExtent means a gap at the bottom, the far end,
            // hence moveToNextPage here where the horizontal case calls moveToPreviousPage.
            if (at.y > halfExtent) {
                moveToNextPage();
            } else if (at.y < win.height - halfExtent) {
                moveToPreviousPage();
            } else if (insideBand(p, itemWidth) &&
                       (dragDelta.y > kFlingMinDelta || dragDelta.y < -kFlingMinDelta)) {
                menu->stopAllActions();
                menu->applyAction(ZavEaseBackOut::applyAction(
                    ZavMoveTo::applyMove(kFlingSeconds, at.x, at.y - kFlingFactor * dragDelta.y)));
            }
        }
    }
    // Cleared even with scrolling off, so the next touch cannot fling with this one's last move.
    dragDelta = {};
    inBand = 0;
}
