/*
 * Fires a menu item on the press: the engine's touchBegan picks the item, the override activates
 * it at once, and the later handlers have nothing left to fire, just a highlight to move or
 * tracking to end.
 */
#include "game/input/ZavMoveMenu.h"

#include "stage/base/Ref.h"

ZavMoveMenu* ZavMoveMenu::btnAdd(stage::MenuItem* item, stage::Node* parent, double x, double y, ...) {
    va_list rest;
    va_start(rest, y);
    std::vector<stage::MenuItem*> items = itemsUntilNull(item, rest);
    va_end(rest);
    ZavMoveMenu* menu = createWithArray(items);
    if (menu) menu->placeIn(parent, stage::Vec2{static_cast<float>(x), static_cast<float>(y)}, "ZavMoveMenu");
    return menu;
}

bool ZavMoveMenu::init() {
    return initWithArray({});
}

bool ZavMoveMenu::initWithArray(const std::vector<stage::MenuItem*>& items) {
    if (!stage::Menu::initWithArray(items)) return false;
    setTouchPriority(0);
    setSwallowsTouches(false);
    return true;
}

bool ZavMoveMenu::touchBegan(stage::Touch* touch, stage::Event* event) {
    // A true result means the engine menu has selected an item, which is why selectedItem_ is
    // activated below without a null test.
    if (!stage::Menu::touchBegan(touch, event)) return false;
    // The callback may remove the item or this menu: both stay alive until it returns.
    stage::RefPtr<stage::Menu> self(this);
    stage::RefPtr<stage::MenuItem> item(selectedItem_);
    item->activate();
    return true;
}

void ZavMoveMenu::touchMoved(stage::Touch* touch, stage::Event* event) {
    if (isTrackingOrLog("[Menu touchMoved] -- invalid state")) stage::Menu::touchMoved(touch, event);
}

void ZavMoveMenu::touchEnded(stage::Touch*, stage::Event*) {
    // The result is ignored on purpose: the call is made for its log line, and tracking ends
    // either way.
    isTrackingOrLog("[Menu touchEnded] -- invalid state");
    stopTracking();
}

void ZavMoveMenu::touchCancelled(stage::Touch*, stage::Event*) {
    isTrackingOrLog("[Menu touchCancelled] -- invalid state");
    stopTracking();
}
