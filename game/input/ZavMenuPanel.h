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
    static ZavMenuPanel* create();                            // an empty menu
    static ZavMenuPanel* create(stage::MenuItem* item, ...);  // the items up to a null
    static ZavMenuPanel* createWithItems(stage::MenuItem* item, va_list rest);
    static ZavMenuPanel* createWithArray(const std::vector<stage::MenuItem*>& items);  // null: refused
    // A menu of the items up to a null at (x, y), added to parent (z 0, no tag).
    static ZavMenuPanel* btnAdd(stage::Node* parent, float x, float y, stage::MenuItem* item, ...);

    bool init() override;
    bool initWithArray(const std::vector<stage::MenuItem*>& items);
    std::string className() const override { return "ZavMenuPanel"; }

  protected:
    ZavMenuPanel() = default;
};
