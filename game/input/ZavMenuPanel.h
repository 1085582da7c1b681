#pragma once
// ZavMenuPanel: a ZavButton that fires the item a finger lifts on (the engine's standard menu handling)
// but takes touches as a targeted handler at priority 0 without swallowing them, so the scene's own touch
// handling (an XTLayer's hooks, other menus at priority 0 and above) still receives every touch.
//
// Items are ZavButtonImage items (any menu item works). Positions in window points, no design scaling.
// The creators return autoreleased menus.

#include <cstdarg>
#include <vector>

#include "game/toolkit/ZavButton.h"

class ZavMenuPanel : public ZavButton {
  public:
    // Autoreleased menus (null when initialisation fails): create() empty, create(item, ..., null),
    // createWithItems(item, va_list), createWithArray(items).
    STAGE_MENU_CREATORS(ZavMenuPanel)
    // A menu of the items up to a null at (x, y), added to parent (z 0, no tag).
    static ZavMenuPanel* btnAdd(stage::Node* parent, float x, float y, stage::MenuItem* item, ...);

    bool init() override;
    bool initWithArray(const std::vector<stage::MenuItem*>& items);
    std::string className() const override { return "ZavMenuPanel"; }

  protected:
    ZavMenuPanel() = default;
};
