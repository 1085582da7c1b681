/*
 * Runs an action when a menu activates an item, and shows the picture that fits the item's state.
 * The base class keeps the enabled and selected flags and calls a target's selector, a callback or
 * both. MenuItemSprite adds three picture slots as children and recomputes which one is visible
 * after a flag or slot changes. MenuItemImage fills those slots from file names and leaves the
 * rest to MenuItemSprite.
 */
#include "stage/nodes/MenuItem.h"

#include "stage/nodes/Sprite.h"

namespace stage {

// --- MenuItem ---

MenuItem::MenuItem() { anchor_ = {0.5f, 0.5f}; }

MenuItem* MenuItem::create() { return create(nullptr, nullptr); }

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector) {
    auto* item = new MenuItem();
    if (!item->initWithTarget(target, selector)) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

MenuItem* MenuItem::create(MenuCallback callback) {
    MenuItem* item = create(nullptr, nullptr);
    // The callback is kept apart from the target and selector, so setting one does not clear the
    // other.
    if (item) item->setCallback(std::move(callback));
    return item;
}

bool MenuItem::initWithTarget(Ref* target, SEL_MenuHandler selector) {
    if (!Node::init()) return false;
    setTarget(target, selector);
    return true;
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) {
    target_ = target;
    selector_ = selector;
}

void MenuItem::setCallback(MenuCallback callback) { callback_ = std::move(callback); }

void MenuItem::activate() {
    // Checked again here because activate() can be called directly, without the menu's own test
    // for enabled items.
    if (!enabled_) return;
    // The callback may change scenes or remove the menu; keep this item (and what it calls) alive.
    retain();
    // The selector runs before the callback. The callback is looked up afterwards, so one that the
    // selector sets or clears takes effect in this same activation.
    if (target_ && selector_) (target_->*selector_)(this);
    if (callback_) {
        // Runs a copy, because the callback may call setCallback() on this item and replace the
        // stored function while it is still executing.
        MenuCallback callback = callback_;
        callback(this);
    }
    release();
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }
void MenuItem::setEnabled(bool on) { enabled_ = on; }

Rect MenuItem::rect() const { return boundingBox(); }

// --- MenuItemSprite ---

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, nullptr, nullptr);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler selector) {
    auto* item = new MenuItemSprite();
    // The target is set first; a null normal picture then makes initWithImages() fail, and the
    // half-built item is released.
    if (!item->initWithTarget(target, selector) || !item->initWithImages(normal, selected, disabled)) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    MenuItemSprite* item = create(normal, selected, disabled, nullptr, nullptr);
    if (item) item->setCallback(std::move(callback));
    return item;
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled) {
    if (!normal) return false;
    // Cascading lets a fade or tint of the item reach its pictures, which are child nodes.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Puts image into one of the three slots, passed by reference so that the member itself changes. A
// null image empties the slot.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int z) {
    // Setting the same node again must stop here, or it would be added as a child twice and then
    // removed.
    if (image == slot) return;
    if (image) {
        // Anchor and position at zero put the picture's lower left corner on the item's origin, so
        // it lines up with the rectangle the menu tests.
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image, z);
    }
    if (slot) removeChild(slot, true);
    // The slot must be updated before the visibility pass, which reads the members and would
    // otherwise touch the picture just removed.
    slot = image;
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normalImage_, image, 0);
    // Only the normal picture sets the size, so the touch area stays the same when a larger
    // selected picture shows. Clearing the normal picture keeps the last size.
    if (normalImage_) setContentSize(normalImage_->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selectedImage_, image, 0); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabledImage_, image, 0); }

Node* MenuItemSprite::getShownImage() const {
    // updateImagesVisibility() shows one picture at most, so the first visible one is the answer
    // unless a picture's visibility was changed from outside.
    for (Node* n : {normalImage_, selectedImage_, disabledImage_})
        if (n && n->isVisible()) return n;
    return nullptr;
}

void MenuItemSprite::updateImagesVisibility() {
    // The normal picture is the fallback. A disabled item with no disabled picture shows it even
    // while selected, and a selected item shows it when there is no selected picture.
    Node* shown = normalImage_;
    if (!enabled_ && disabledImage_) shown = disabledImage_;
    else if (enabled_ && selected_ && selectedImage_) shown = selectedImage_;
    for (Node* n : {normalImage_, selectedImage_, disabledImage_})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    // The base call comes first because the visibility pass reads the flag it sets.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool on) {
    // The selected flag is left alone, so an item disabled while selected shows its selected
    // picture again once enabled.
    MenuItem::setEnabled(on);
    updateImagesVisibility();
}

// --- MenuItemImage ---

Node* MenuItemImage::pictureOrEmpty(const std::string& file) {
    // An empty name means no picture and leaves the slot empty, so the normal one stands in. A
    // name that fails to load gives a blank sprite instead, which counts as a filled slot.
    if (file.empty()) return nullptr;
    if (Sprite* s = Sprite::create(file)) return s;   // the cache logs a picture it cannot load
    return Sprite::create();
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled) {
    return create(normal, selected, disabled, nullptr, nullptr);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Ref* target,
                                     SEL_MenuHandler selector) {
    return create(normal, selected, {}, target, selector);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Ref* target, SEL_MenuHandler selector) {
    auto* item = new MenuItemImage();
    // An empty normal name becomes a blank sprite, because initWithImages() refuses a null normal
    // picture.
    Node* normalPicture = normal.empty() ? Sprite::create() : pictureOrEmpty(normal);
    if (!item->initWithTarget(target, selector) ||
        !item->initWithImages(normalPicture, pictureOrEmpty(selected), pictureOrEmpty(disabled))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuCallback callback) {
    MenuItemImage* item = create(normal, selected, disabled, nullptr, nullptr);
    if (item) item->setCallback(std::move(callback));
    return item;
}

void MenuItemImage::setNormalImageFile(const std::string& file) {
    // Follows the same rule as create(), so an empty name leaves a blank normal picture and not an
    // empty slot.
    setNormalImage(file.empty() ? Sprite::create() : pictureOrEmpty(file));
}
// An empty name removes the picture here, and the item falls back to its normal one in that state.
void MenuItemImage::setSelectedImageFile(const std::string& file) { setSelectedImage(pictureOrEmpty(file)); }
void MenuItemImage::setDisabledImageFile(const std::string& file) { setDisabledImage(pictureOrEmpty(file)); }

}  // namespace stage
