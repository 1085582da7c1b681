#include "game/input/ZavBeganMenu.h"

#include "stage/base/Log.h"

ZavBeganMenu* ZavBeganMenu::create() {
    return createWithArray({});
}

ZavBeganMenu* ZavBeganMenu::create(stage::MenuItem* item, ...) {
    va_list rest;
    va_start(rest, item);
    ZavBeganMenu* menu = createWithItems(item, rest);
    va_end(rest);
    return menu;
}

ZavBeganMenu* ZavBeganMenu::createWithItems(stage::MenuItem* item, va_list rest) {
    return createWithArray(itemsUntilNull(item, rest));
}

ZavBeganMenu* ZavBeganMenu::createWithArray(const std::vector<stage::MenuItem*>& items) {
    auto* menu = new ZavBeganMenu();
    if (!menu->initWithArray(items)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

ZavBeganMenu* ZavBeganMenu::btnAdd(stage::Node* parent, float x, float y, stage::MenuItem* item, ...) {
    va_list rest;
    va_start(rest, item);
    ZavBeganMenu* menu = createWithItems(item, rest);
    va_end(rest);
    if (!menu) return nullptr;
    menu->setPosition(stage::Vec2{x, y});
    if (parent) {
        parent->addChild(menu);
    } else {
        stage::logWarning("ZavBeganMenu: menu made without a parent");
    }
    return menu;
}
