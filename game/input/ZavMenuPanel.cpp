/*
 * Creates menus from a null-terminated item list and sets them to priority 0 without swallowing
 * touches.
 */
#include "game/input/ZavMenuPanel.h"

ZavMenuPanel* ZavMenuPanel::btnAdd(stage::Node* parent, float x, float y, stage::MenuItem* item, ...) {
    va_list rest;
    va_start(rest, item);
    ZavMenuPanel* menu = createWithItems(item, rest);
    va_end(rest);
    // A failed creation skips placement, and the caller gets null.
    if (menu) menu->placeIn(parent, stage::Vec2{x, y}, "ZavMenuPanel");
    return menu;
}

bool ZavMenuPanel::init() {
    return initWithArray({});
}

bool ZavMenuPanel::initWithArray(const std::vector<stage::MenuItem*>& items) {
    if (!stage::Menu::initWithArray(items)) return false;
    setTouchPriority(0);
    setSwallowsTouches(false);
    return true;
}
