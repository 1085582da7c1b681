/*
 * Builds menus from one item or an array of items and, for the btnAdd forms, hangs them on a
 * parent. All creators go through make, which handles initialisation and ownership; attach then
 * does the parenting and passes a failed menu on as null.
 */
#include "game/toolkit/ZavButton.h"

#include "game/toolkit/ZavArray.h"
#include "stage/base/Log.h"

namespace {

ZavButton* attach(ZavButton* menu, stage::Node* parent) {
    if (!menu) return nullptr;
    // Without a parent the menu is still returned, held only by the autorelease pool, so the
    // caller must add or retain it before the pool drains.
    if (parent) {
        parent->addChild(menu);
    } else {
        stage::logWarning("ZavButton: menu made without a parent");
    }
    return menu;
}

}  // namespace

ZavButton* ZavButton::make(const std::vector<stage::MenuItem*>& items) {
    auto* menu = new ZavButton();
    if (!menu->initWithArray(items)) {
        // The menu isn't in the autorelease pool yet, so a failed one has to be released by hand.
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

ZavButton* ZavButton::btnAdd(stage::MenuItem* item, stage::Node* parent, float x, float y, ...) {
    if (!item) stage::logWarning("ZavButton: menu made without an item");
    // A null item is only logged; make then gets an empty list rather than a list holding a null
    // pointer.
    ZavButton* menu = make(item ? std::vector<stage::MenuItem*>{item} : std::vector<stage::MenuItem*>{});
    if (menu) menu->setPosition(stage::Vec2{x, y});
    return attach(menu, parent);
}

ZavButton* ZavButton::btnAdd(stage::MenuItem* item, stage::Node* parent, ...) {
    if (!item) stage::logWarning("ZavButton: menu made without an item");
    return attach(make(item ? std::vector<stage::MenuItem*>{item} : std::vector<stage::MenuItem*>{}), parent);
}

ZavButton* ZavButton::btnAdd(stage::Node* parent, stage::MenuItem* item, ...) {
    if (!item) stage::logWarning("ZavButton: menu made without an item");
    return attach(make(item ? std::vector<stage::MenuItem*>{item} : std::vector<stage::MenuItem*>{}), parent);
}

ZavButton* ZavButton::btnAddWithArray(ZavArray* items) {
    std::vector<stage::MenuItem*> list;
    if (items) {
        for (stage::Ref* o : items->objects()) {
            if (auto* item = dynamic_cast<stage::MenuItem*>(o)) {
                list.push_back(item);
            } else {
                stage::logWarning("ZavButton: array element is not a menu item; skipped");
            }
        }
    }
    return make(list);
}

void ZavButton::applyPosition(const stage::Node* node) {
    if (!node) {
        stage::logWarning("ZavButton: position from a null node");
        return;
    }
    setPosition(node->getPosition());
}
