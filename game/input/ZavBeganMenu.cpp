/*
 * Builds a menu from a null-terminated item list and places it in the parent only if creation
 * succeeded.
 */
#include "game/input/ZavBeganMenu.h"

ZavBeganMenu* ZavBeganMenu::btnAdd(stage::Node* parent, float x, float y, stage::MenuItem* item, ...) {
    va_list rest;
    va_start(rest, item);
    ZavBeganMenu* menu = createWithItems(item, rest);
    va_end(rest);
    if (menu) menu->placeIn(parent, stage::Vec2{x, y}, "ZavBeganMenu");
    return menu;
}
