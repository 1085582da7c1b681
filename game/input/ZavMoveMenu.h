#pragma once
// ZavMoveMenu: a ZavButton that fires an item the moment a finger comes down on it, as a targeted touch
// handler at priority 0 that does not swallow (the scene's own touch handling still receives the touch).
//
// Touch: began on an enabled, visible item of a visible, enabled menu (every ancestor visible) selects
// the item, shows its selected picture and fires it once; moving only changes which item shows its
// selected picture; lifting or a cancelled touch shows the normal picture again and fires nothing. A
// touch that misses every item is left to the others. A moved, ended or cancelled event while no touch
// is tracked writes an error line naming this file, the function and the line ("[Menu touchMoved] --
// invalid state", ...).
//
// Items are ZavButtonImage items (any menu item works). Positions in window points, no design scaling.
// The creators return autoreleased menus.

#include <cstdarg>
#include <vector>

#include "game/toolkit/ZavButton.h"

class ZavMoveMenu : public ZavButton {
  public:
    // Autoreleased menus (null when initialisation fails): create() empty, create(item, ..., null),
    // createWithItems(item, va_list), createWithArray(items).
    STAGE_MENU_CREATORS(ZavMoveMenu)
    // A menu of the item and the further items up to a null at (x, y), added to parent (z 0, no tag).
    // x and y are doubles because the further items follow them in the C argument list.
    static ZavMoveMenu* btnAdd(stage::MenuItem* item, stage::Node* parent, double x, double y, ...);

    bool init() override;
    bool initWithArray(const std::vector<stage::MenuItem*>& items);

    bool touchBegan(stage::Touch* touch, stage::Event* event) override;
    void touchMoved(stage::Touch* touch, stage::Event* event) override;
    void touchEnded(stage::Touch* touch, stage::Event* event) override;
    void touchCancelled(stage::Touch* touch, stage::Event* event) override;
    std::string className() const override { return "ZavMoveMenu"; }

  protected:
    ZavMoveMenu() = default;
};
