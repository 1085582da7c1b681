#pragma once
// MenuItem: a touchable entry of a Menu, with a callback fired on activation.
//
// The callback is either a target and a member function taking the item (SEL_MenuHandler, the target is
// not retained: it is normally the layer that owns the menu), or a std::function. A disabled item ignores
// activation and is skipped by the menu's hit test. The item's rectangle is its content rectangle in its
// parent's (the menu's) space.
//
// MenuItemSprite shows one of three nodes: normal, selected (while the finger is on it) and disabled (when
// disabled and one is given; else the normal one). The nodes are its children and take its opacity and
// colour. MenuItemImage makes those nodes from picture files.

#include <functional>
#include <string>

#include "stage/nodes/Node.h"

namespace stage {

class MenuItem;
using SEL_MenuHandler = void (Ref::*)(Ref*);
#define menu_selector(SEL) static_cast<::stage::SEL_MenuHandler>(&SEL)
using MenuCallback = std::function<void(MenuItem*)>;

class MenuItem : public Node {
public:
    static MenuItem* create();                                      // no callback; autoreleased
    static MenuItem* create(Ref* target, SEL_MenuHandler selector); // autoreleased
    static MenuItem* create(MenuCallback callback);                 // autoreleased

    void setTarget(Ref* target, SEL_MenuHandler selector);          // target not retained
    void setCallback(MenuCallback callback);
    // Fires the callback when enabled. The item stays alive for the call even if it removes itself.
    virtual void activate();
    virtual void selected();                // the finger is on the item
    virtual void unselected();              // the finger left or lifted
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // The content rectangle in the parent's space (axis-aligned).
    Rect rect() const;

    const char* typeName() const override { return "MenuItem"; }

protected:
    MenuItem();
    bool initWithTarget(Ref* target, SEL_MenuHandler selector);

    bool selected_ = false;
    bool enabled_ = true;

private:
    Ref* target_ = nullptr;
    SEL_MenuHandler selector_ = nullptr;
    MenuCallback callback_;
};

class MenuItemSprite : public MenuItem {
public:
    // Any of the nodes but the normal one may be null. Autoreleased.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target, SEL_MenuHandler selector);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, MenuCallback callback);

    // Replace one picture (the old node is removed); the normal one also sets the content size.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normalImage_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabledImage_; }
    // The picture on show now (normal, selected or disabled).
    Node* getShownImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;
    const char* typeName() const override { return "MenuItemSprite"; }

protected:
    MenuItemSprite() = default;
    bool initWithImages(Node* normal, Node* selected, Node* disabled);
    void updateImagesVisibility();
    void replaceImage(Node*& slot, Node* image, int z);

    Node* normalImage_ = nullptr;     // children
    Node* selectedImage_ = nullptr;
    Node* disabledImage_ = nullptr;
};

class MenuItemImage : public MenuItemSprite {
public:
    // Pictures through the texture cache; an empty disabled name means none. A picture that cannot be
    // loaded is logged by the cache and leaves an empty picture in its place (the item still exists and
    // takes touches over its size, which is then 0 x 0 for a missing normal picture). Autoreleased.
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled = {});
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Ref* target,
                                 SEL_MenuHandler selector);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Ref* target, SEL_MenuHandler selector);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, MenuCallback callback);

    void setNormalImageFile(const std::string& file);     // a new sprite of the picture
    void setSelectedImageFile(const std::string& file);
    void setDisabledImageFile(const std::string& file);
    const char* typeName() const override { return "MenuItemImage"; }

protected:
    MenuItemImage() = default;
    static Node* pictureOrEmpty(const std::string& file);
};

}  // namespace stage
