/*
 * Tells a tap from a drag by comparing three x values gathered over one touch: touchBegan and
 * touchMoved note theirs and pass the event on to the base menu, while touchEnded replaces the
 * base handling and asks isTap whether to fire. The creators all end in make, which hands out an
 * autoreleased menu or null.
 */
#include "game/input/ZavScrollingMenu.h"

#include "game/app/Globals.h"
#include "game/toolkit/ZavArray.h"
#include "stage/base/Log.h"
#include "stage/input/Touch.h"
#include "stage/nodes/MenuItem.h"

ZavScrollingMenu* ZavScrollingMenu::make(const std::vector<stage::MenuItem*>& items) {
    auto* menu = new ZavScrollingMenu();
    if (!menu->initWithArray(items)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

ZavScrollingMenu* ZavScrollingMenu::createWithArray(ZavArray* items) {
    std::vector<stage::MenuItem*> list;
    if (items) {
        for (stage::Ref* o : items->objects()) {
            if (auto* item = dynamic_cast<stage::MenuItem*>(o)) {
                list.push_back(item);
            } else {
                stage::logWarning("ZavScrollingMenu: array element is not a menu item; skipped");
            }
        }
    }
    return make(list);
}

ZavScrollingMenu* ZavScrollingMenu::createWithItems(stage::MenuItem* item, va_list rest) {
    return make(stage::Menu::itemsUntilNull(item, rest));
}

ZavScrollingMenu* ZavScrollingMenu::create(stage::MenuItem* item, ...) {
    va_list rest;
    va_start(rest, item);
    ZavScrollingMenu* menu = createWithItems(item, rest);
    va_end(rest);
    return menu;
}

ZavScrollingMenu* ZavScrollingMenu::create() {
    return make({});
}

bool ZavScrollingMenu::isTap(float began, float lastMove, float end) {
    // Only travel towards the side of the last move counts. From 100 with a last move at 120,
    // ending at 110 is a tap and ending at 115 is a drag; ending at 60 also passes, as -40 is
    // below the slop.
    if (began < lastMove) return end - began < kTapSlop;
    if (began > lastMove) return end == began || began - end < kTapSlop;
    return true;
}

bool ZavScrollingMenu::touchBegan(stage::Touch* touch, stage::Event* event) {
    beganPoint = touch->getLocation();
    beganX = beganPoint.x;
    return ZavButton::touchBegan(touch, event);
}

void ZavScrollingMenu::touchMoved(stage::Touch* touch, stage::Event* event) {
    // Not reset by touchBegan. A touch without moves is compared with an older value, but its end
    // equals its start, so isTap accepts it in each branch.
    lastMoveX = touch->getLocation().x;
    ZavButton::touchMoved(touch, event);
}

void ZavScrollingMenu::touchEnded(stage::Touch* touch, stage::Event*) {
    const stage::Vec2 end = touch->getLocation();
    endX = end.x;
    const bool tracking = isTrackingOrLog("[Menu touchEnded] -- invalid state");
    // The callback may replace the scene and so remove this menu: both stay alive until it returns.
    stage::RefPtr<stage::Menu> self(this);
    // Taken before stopTracking, because the selection belongs to the touch being tracked.
    stage::RefPtr<stage::MenuItem> item(getSelectedItem());
    stopTracking();
    if (!item || !tracking || !isTap(beganX, lastMoveX, endX)) return;
    getposX = end.x;
    getposY = end.y;
    item->activate();
}
