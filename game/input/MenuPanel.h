#pragma once
// MenuPanel: an engine menu that fires the item a finger lifts on, but only inside a horizontal band of
// the screen: the lifting touch's y (window points) must lie strictly between design y 150 and design
// y 700 (70.3 and 328.1 points on the 320 x 480 window). It takes touches as a targeted handler at
// priority 0 without swallowing, so the scene's own touch handling still receives every touch.
//
// Touch: began selects the enabled, visible item under the finger (showing its selected picture) and
// fires nothing; moving changes the selection to whatever item is under the finger (possibly none);
// lifting shows the normal picture again and fires the selected item when the touch is inside the band;
// a cancelled touch fires nothing. A moved, ended or cancelled event while no touch is tracked writes an
// error line naming this file, the function and the line ("[Menu touchEnded] -- invalid state", ...) and
// fires nothing.
//
// Items: any menu item. The creators return autoreleased menus.

#include <cstdarg>
#include <string>
#include <vector>

#include "stage/nodes/Menu.h"

class MenuPanel : public stage::Menu {
  public:
    // Autoreleased menus (null when initialisation fails): create() empty, create(item, ..., null),
    // createWithItems(item, va_list), createWithArray(items).
    STAGE_MENU_CREATORS(MenuPanel)

    // The band, in design units of the 768 x 1024 reference frame (exclusive bounds).
    static constexpr float kLowestDesignY = 150;
    static constexpr float kHighestDesignY = 700;

    bool init() override;
    bool initWithArray(const std::vector<stage::MenuItem*>& items);
    // The window size read at the latest touch end (points; zero before the first one).
    stage::Size getWindowSize() const { return windowSize_; }

    void touchMoved(stage::Touch* touch, stage::Event* event) override;
    void touchEnded(stage::Touch* touch, stage::Event* event) override;
    void touchCancelled(stage::Touch* touch, stage::Event* event) override;
    std::string className() const override { return "MenuPanel"; }

  protected:
    MenuPanel() = default;

  private:
    stage::Size windowSize_;
};
