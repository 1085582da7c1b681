#pragma once
// Menu: a layer holding MenuItems that fires the item a finger lifts on.
//
// Touch: registered as a targeted delegate at priority -128 that swallows the touches it claims. A touch
// that begins on an enabled, visible item (tested in reverse drawing order, so the topmost wins) selects
// it; moving shows which item is under the finger; lifting activates the item selected at that moment;
// a cancelled touch activates nothing. A hidden menu, a menu with a hidden ancestor or a disabled menu
// claims nothing. Subclasses change the priority or swallowing with setTouchPriority() /
// setSwallowsTouches() and may override the four touch callbacks using the hooks below.
//
// The menu's opacity cascades to its items and their pictures. Like every layer it ignores its anchor for
// positioning: items are placed relative to the menu's position.

#include <cstdarg>
#include <source_location>
#include <vector>

#include "stage/nodes/Layer.h"

// The creators of a Menu subclass T that has its own initWithArray(items): create() (empty),
// create(item, ..., null), createWithItems(item, va_list) and createWithArray(items). Each returns the menu
// autoreleased, or null when initialisation fails (the menu is then destroyed at once).
#define STAGE_MENU_CREATORS(T)                                                \
    static T* create() {                                                      \
        return createWithArray({});                                           \
    }                                                                         \
    static T* create(::stage::MenuItem* item, ...) {                          \
        va_list rest;                                                         \
        va_start(rest, item);                                                 \
        T* menu = createWithItems(item, rest);                                \
        va_end(rest);                                                         \
        return menu;                                                          \
    }                                                                         \
    static T* createWithItems(::stage::MenuItem* item, va_list rest) {        \
        return createWithArray(itemsUntilNull(item, rest));                   \
    }                                                                         \
    static T* createWithArray(const std::vector<::stage::MenuItem*>& items) { \
        T* menu = new T();                                                    \
        if (!menu->initWithArray(items)) {                                    \
            menu->release();                                                  \
            return nullptr;                                                   \
        }                                                                     \
        menu->autorelease();                                                  \
        return menu;                                                          \
    }

namespace stage {

class MenuItem;

enum class MenuState { Waiting, TrackingTouch };

class Menu : public Layer {
  public:
    static Menu* create();                        // empty; autoreleased
    static Menu* createWithItem(MenuItem* item);  // null items are skipped
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    // The items of a C argument list that starts with first and ends with null (first null: none).
    static std::vector<MenuItem*> itemsUntilNull(MenuItem* first, va_list rest);
    // Puts the menu at position and adds it to parent (z 0, no tag); a null parent is logged as
    // "<who>: menu made without a parent" and leaves the menu unattached. Returns the menu.
    Menu* placeIn(Node* parent, Vec2 position, const char* who);

    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);

    void addChild(Node* child) override;
    void addChild(Node* child, int z) override;
    void addChild(Node* child, int z, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;

    // A disabled menu ignores touches (its items keep their own enabled flags).
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // Rows and columns centred on the menu's origin, items spaced by `padding` points between their
    // scaled edges, first child leftmost / topmost. Without children nothing changes.
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    static constexpr float kDefaultPadding = 5;

    bool touchBegan(Touch* touch, Event* event) override;
    void touchMoved(Touch* touch, Event* event) override;
    void touchEnded(Touch* touch, Event* event) override;
    void touchCancelled(Touch* touch, Event* event) override;
    void onExit() override;
    const char* typeName() const override { return "Menu"; }

    // --- Hooks for menus with their own touch handling ---
    // The enabled, visible item whose rectangle contains the touch, topmost first; null when none.
    MenuItem* itemForTouch(Touch* touch) const;
    MenuItem* getSelectedItem() const { return selectedItem_; }
    void setSelectedItem(MenuItem* item) { selectedItem_ = item; }
    MenuState getState() const { return state_; }
    void setState(MenuState state) { state_ = state; }
    // Visible, and every ancestor visible too.
    bool isVisibleOnScreen() const;
    // Lets go of the touch: the selected item (if any) shows its normal picture, none stays selected and
    // the menu waits for the next touch.
    void stopTracking();
    // True while tracking a touch; otherwise logs the error line "MENU: <file>:<line> <function>: <message>"
    // naming the caller (a touch event the menu did not expect) and returns false.
    bool isTrackingOrLog(const char* message,
                         std::source_location where = std::source_location::current()) const;

  protected:
    Menu() = default;

    MenuState state_ = MenuState::Waiting;
    MenuItem* selectedItem_ = nullptr;  // one of the children; cleared when it is removed
    bool enabled_ = true;
};

}  // namespace stage
