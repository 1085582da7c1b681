#include "game/input/ZavMenuPanel.h"

#include "stage/base/Log.h"

ZavMenuPanel* ZavMenuPanel::create() {
    return createWithArray({});
}

ZavMenuPanel* ZavMenuPanel::create(stage::MenuItem* item, ...) {
    va_list rest;
    va_start(rest, item);
    ZavMenuPanel* menu = createWithItems(item, rest);
    va_end(rest);
    return menu;
}

ZavMenuPanel* ZavMenuPanel::createWithItems(stage::MenuItem* item, va_list rest) {
    return createWithArray(itemsUntilNull(item, rest));
}

ZavMenuPanel* ZavMenuPanel::createWithArray(const std::vector<stage::MenuItem*>& items) {
    auto* menu = new ZavMenuPanel();
    if (!menu->initWithArray(items)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

ZavMenuPanel* ZavMenuPanel::btnAdd(stage::Node* parent, float x, float y, stage::MenuItem* item, ...) {
    va_list rest;
    va_start(rest, item);
    ZavMenuPanel* menu = createWithItems(item, rest);
    va_end(rest);
    if (!menu) return nullptr;
    menu->setPosition(stage::Vec2{x, y});
    if (parent) {
        parent->addChild(menu);
    } else {
        stage::logWarning("ZavMenuPanel: menu made without a parent");
    }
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
