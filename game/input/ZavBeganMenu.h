#pragma once
// ZavBeganMenu: the touch-began menu under its second name. It behaves exactly as ZavMoveMenu (the item
// fires once when the finger comes down on it; targeted at priority 0, not swallowing) and differs only
// in the parameter order of btnAdd, which takes the parent first.
//
// Items are ZavButtonImage items (any menu item works). Positions in window points, no design scaling.
// The creators return autoreleased menus.

#include <cstdarg>
#include <vector>

#include "game/input/ZavMoveMenu.h"

class ZavBeganMenu : public ZavMoveMenu {
  public:
    // Autoreleased menus (null when initialisation fails): create() empty, create(item, ..., null),
    // createWithItems(item, va_list), createWithArray(items).
    STAGE_MENU_CREATORS(ZavBeganMenu)
    // A menu of the items up to a null at (x, y), added to parent (z 0, no tag).
    static ZavBeganMenu* btnAdd(stage::Node* parent, float x, float y, stage::MenuItem* item, ...);

    std::string className() const override { return "ZavBeganMenu"; }

  protected:
    ZavBeganMenu() = default;
};
