#pragma once
// ZavButton: a menu (the engine's touch menu of items) with the toolkit's short-named accessors; the base
// of the game's touch menus.
//
// Positions in window points (no design scaling), opacity 0..255 (passed on to the items). The creators
// return autoreleased menus; those given a parent add the menu to it as a plain child (z 0, no tag).

#include "game/toolkit/ZavNodeAccess.h"
#include "stage/nodes/Menu.h"
#include "stage/nodes/MenuItem.h"

class ZavArray;

class ZavButton : public ZavNodeAccess<stage::Menu> {
  public:
    STAGE_CREATE_FUNC(ZavButton)
    // A menu of the first item ONLY (the further items, ending with null, are ignored) at (x, y), added to
    // parent.
    static ZavButton* btnAdd(stage::MenuItem* item, stage::Node* parent, float x, float y, ...);
    // A menu of the item only, added to parent; the further items are ignored.
    static ZavButton* btnAdd(stage::MenuItem* item, stage::Node* parent, ...);
    // The same with the parent first.
    static ZavButton* btnAdd(stage::Node* parent, stage::MenuItem* item, ...);
    // A menu of every item of the array (menu items only; others are skipped with a log line); not added
    // anywhere.
    static ZavButton* btnAddWithArray(ZavArray* items);

    void applyPosition(const stage::Node* node);  // to that node's position
    void applyPosition(float x, float y) { setPosition(stage::Vec2{x, y}); }
    void applyEnabled(bool on) { setEnabled(on); }  // a disabled menu ignores touches
    bool fetchEnable() const { return isEnabled(); }
    void applyTouchEnabled(bool on) { setTouchEnabled(on); }
    bool fetchTouchEnable() const { return isTouchEnabled(); }

  protected:
    ZavButton() = default;
    static ZavButton* make(const std::vector<stage::MenuItem*>& items);
};
