#pragma once
// ZavButtonImage: an image button (a menu item with normal, selected and disabled pictures) with the
// toolkit's short-named accessors. The callback is a member function of the target taking the item
// (menu_selector); the target is not retained. Items are autoreleased; put them in a ZavButton.

#include "game/toolkit/ZavNodeAccess.h"
#include "stage/nodes/MenuItem.h"

class ZavButtonImage : public ZavNodeAccess<stage::MenuItemImage> {
  public:
    static ZavButtonImage* imageAdd(const char* normal, const char* selected);
    static ZavButtonImage* imageAdd(const char* normal, const char* selected, stage::Ref* target,
                                    stage::SEL_MenuHandler callback);
    static ZavButtonImage* imageAdd(const char* normal, const char* selected, const char* disabled);
    static ZavButtonImage* imageAdd(const char* normal, const char* selected, const char* disabled,
                                    stage::Ref* target, stage::SEL_MenuHandler callback);

    void changeNormalImage(const char* file);  // a new sprite of the picture
    void changeSelectedImage(const char* file);
    void applyColor(float r, float g, float b);     // 0..255, each converted as alpha is
    void applyEnabled(bool on) { setEnabled(on); }  // a disabled item shows its disabled picture
    bool fetchEnable() const { return isEnabled(); }
    // The engine's visible flag as is: true when VISIBLE, despite the name (unlike ZavImage::fetchHidden).
    bool fetchHidden() const { return isVisible(); }

  protected:
    ZavButtonImage() = default;
};
