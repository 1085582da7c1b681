/*
 * Tracks one touch at a time over a set of menu items and activates the item selected when the
 * finger lifts. touchBegan() moves the state from Waiting to TrackingTouch, touchMoved() keeps the
 * selection under the finger, and touchEnded(), touchCancelled() or leaving the stage returns it
 * to Waiting. The selection and the state are shared by these callbacks and change together,
 * except that the selection may be null while a touch is tracked.
 */
#include "stage/nodes/Menu.h"

#include <string_view>

#include "stage/base/Log.h"
#include "stage/input/Touch.h"
#include "stage/input/TouchDispatcher.h"
#include "stage/nodes/MenuItem.h"

namespace stage {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithItem(MenuItem* item) {
    return createWithArray({item});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

std::vector<MenuItem*> Menu::itemsUntilNull(MenuItem* first, va_list rest) {
    std::vector<MenuItem*> items;
    // The argument list must end with a null MenuItem pointer; without one va_arg reads past the
    // arguments.
    for (MenuItem* item = first; item; item = va_arg(rest, MenuItem*)) items.push_back(item);
    return items;
}

Menu* Menu::placeIn(Node* parent, Vec2 position, const char* who) {
    setPosition(position);
    if (parent) {
        parent->addChild(this);
    } else {
        logWarning("%s: menu made without a parent", who ? who : "MENU");
    }
    return this;
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    // The menu is not yet on the stage, so these setters only record values that Layer::onEnter()
    // uses to register.
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(TouchDispatcher::kMenuPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setCascadeOpacityEnabled(true);
    int z = 0;
    for (MenuItem* item : items) {
        // A null item uses up no z value: {A, null, B} puts A at 0 and B at 1.
        if (item) addChild(item, z++);
    }
    selectedItem_ = nullptr;
    state_ = MenuState::Waiting;
    return true;
}

void Menu::addChild(Node* child) {
    // The shorter overloads fill in the child's own z and tag and end in the three-argument one,
    // where a null child is logged. Overriding that one is enough to see each child added through
    // them.
    addChild(child, child ? child->getZOrder() : 0);
}
void Menu::addChild(Node* child, int z) {
    addChild(child, z, child ? child->getTag() : kInvalidTag);
}
void Menu::addChild(Node* child, int z, int tag) {
    if (!child) {
        logWarning("MENU: null child ignored");
        return;
    }
    Layer::addChild(child, z, tag);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Drops the selection before the child goes, so that no later touch event uses a pointer to a
    // removed item.
    if (child && child == selectedItem_) {
        selectedItem_ = nullptr;
        state_ = MenuState::Waiting;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    if (children_.empty()) return;
    // Starting at -padding cancels the one extra gap the loop adds. Widths 40 and 60 with padding
    // 5 give a total of 105, so x starts at -52.5 and the centres land at -32.5 and 22.5.
    float total = -padding;
    for (Node* c : children_) total += c->getContentSize().width * c->getScaleX() + padding;
    float x = -total / 2;
    for (Node* c : children_) {
        const float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    if (children_.empty()) return;
    float total = -padding;
    for (Node* c : children_) total += c->getContentSize().height * c->getScaleY() + padding;
    // Starts at the top edge and works down, as y grows upwards: two heights of 20 with padding 10
    // give a total of 50 and centres at 15 and -15.
    float y = total / 2;
    for (Node* c : children_) {
        const float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

bool Menu::isVisibleOnScreen() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    if (!touch) return nullptr;
    const Vec2 p = touch->getLocation();
    // Walks the children from last to first; children that are not menu items are passed over.
    for (size_t i = children_.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(children_[i]);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // An item (or an ancestor) scaled to 0 covers no area; a singular transform has no inverse to
        // bring the touch into the item's space.
        const AffineTransform toWorld = item->nodeToWorldTransform();
        if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) continue;
        // Testing in the item's own space handles rotation and scale. For an item 100 wide at
        // scale 0.5, a touch 40 world units from its left edge becomes 80 and is still inside.
        const Vec2 local = toWorld.inverse().apply(p);
        const Size s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch, Event*) {
    // A second finger is refused while the first is tracked, because the state is no longer
    // Waiting.
    if (state_ != MenuState::Waiting || !enabled_ || !isVisibleOnScreen()) return false;
    selectedItem_ = itemForTouch(touch);
    if (!selectedItem_) return false;
    state_ = MenuState::TrackingTouch;
    selectedItem_->selected();
    return true;
}

void Menu::touchMoved(Touch* touch, Event*) {
    if (state_ != MenuState::TrackingTouch) {
        logError("MENU: [Menu touchMoved] -- invalid state");
        return;
    }
    MenuItem* current = itemForTouch(touch);
    // Both may be null when the finger stays off the items; the touch remains tracked, so sliding
    // back onto an item selects it again.
    if (current == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = current;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::touchEnded(Touch*, Event*) {
    if (state_ != MenuState::TrackingTouch) {
        logError("MENU: [Menu touchEnded] -- invalid state");
        return;
    }
    // State and selection are reset before the callback runs, so the callback finds a menu ready
    // for a new touch. The item is the one from the last began or moved event; the lift position
    // is not tested again.
    state_ = MenuState::Waiting;
    MenuItem* item = selectedItem_;
    selectedItem_ = nullptr;
    if (item) {
        // The callback may remove this menu: keep it until we are done.
        retain();
        item->retain();
        item->unselected();
        item->activate();
        item->release();
        release();
    }
}

void Menu::touchCancelled(Touch*, Event*) {
    if (state_ != MenuState::TrackingTouch) {
        logError("MENU: [Menu touchCancelled] -- invalid state");
        return;
    }
    stopTracking();
}

void Menu::onExit() {
    // Without this the state would stay TrackingTouch, and touchBegan() would refuse new touches
    // after the menu returned to the stage.
    if (state_ == MenuState::TrackingTouch) stopTracking();
    Layer::onExit();
}

void Menu::stopTracking() {
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    state_ = MenuState::Waiting;
}

bool Menu::isTrackingOrLog(const char* message, std::source_location where) const {
    if (state_ == MenuState::TrackingTouch) return true;
    // The default argument is evaluated at the call site, so this names the caller's file;
    // "a/b/Foo.cpp" is cut to "Foo.cpp".
    std::string_view file = where.file_name();
    if (const size_t slash = file.find_last_of('/'); slash != std::string_view::npos)
        file.remove_prefix(slash + 1);
    // A string_view need not end in a null character, so the length is passed with %.*s.
    logError("MENU: %.*s:%u %s: %s", static_cast<int>(file.size()), file.data(),
             static_cast<unsigned>(where.line()), where.function_name(), message ? message : "");
    return false;
}

}  // namespace stage
