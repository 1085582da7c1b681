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
    static ZavBeganMenu* create();                            // an empty menu
    static ZavBeganMenu* create(stage::MenuItem* item, ...);  // the items up to a null
    static ZavBeganMenu* createWithItems(stage::MenuItem* item, va_list rest);
    static ZavBeganMenu* createWithArray(const std::vector<stage::MenuItem*>& items);  // null: refused
    // A menu of the items up to a null at (x, y), added to parent (z 0, no tag).
    static ZavBeganMenu* btnAdd(stage::Node* parent, float x, float y, stage::MenuItem* item, ...);

    std::string className() const override { return "ZavBeganMenu"; }

  protected:
    ZavBeganMenu() = default;
};
