#pragma once
// ZavScrollingMenu: the menu of a paging strip (ZavScroll) that fires an item only for a tap, not at the
// end of a drag.
//
// Registered like every menu (targeted, priority -128, swallowing). It remembers, in window points, the x of
// the touch when it began (beganX), at its latest move (lastMoveX, kept from one touch to the next) and
// when it ended (endX). At touch end the selected item shows its normal picture and fires when
//   beganX < lastMoveX and endX - beganX < 15, or
//   beganX > lastMoveX and (endX == beganX or beganX - endX < 15), or
//   lastMoveX == beganX,
// that is when the finger ends less than 15 points along x from where it began on the side it last moved
// to; vertical movement alone never blocks the tap. Before firing it stores the touch point in the globals
// `getposX` / `getposY` (game/app/Globals.h). Moves and cancels behave as the engine menu's.

#include <cstdarg>

#include "game/toolkit/ZavButton.h"

class ZavArray;

class ZavScrollingMenu : public ZavButton {
  public:
    // Autoreleased menus; null when the menu cannot be made. Items that are not menu items are skipped
    // with a log line.
    static ZavScrollingMenu* createWithArray(ZavArray* items);
    static ZavScrollingMenu* create(stage::MenuItem* item, ...);  // items ending with null
    static ZavScrollingMenu* createWithItems(stage::MenuItem* item, va_list rest);
    static ZavScrollingMenu* create();  // empty

    // Tap versus drag, as above (window points).
    static bool isTap(float beganX, float lastMoveX, float endX);
    static constexpr float kTapSlop = 15;

    bool touchBegan(stage::Touch* touch, stage::Event* event) override;
    void touchMoved(stage::Touch* touch, stage::Event* event) override;
    void touchEnded(stage::Touch* touch, stage::Event* event) override;
    std::string className() const override { return "ZavScrollingMenu"; }

    stage::Vec2 beganPoint;  // window points
    float beganX = 0;
    float lastMoveX = 0;
    float endX = 0;

  protected:
    ZavScrollingMenu() = default;
    static ZavScrollingMenu* make(const std::vector<stage::MenuItem*>& items);
};
