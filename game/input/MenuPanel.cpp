/*
 * Lets touches through to other handlers, and on a lift activates the selected item only if a
 * touch was tracked and its height, scaled from design units, lies in the band.
 */
#include "game/input/MenuPanel.h"

#include "game/toolkit/ZavDesign.h"
#include "stage/base/Ref.h"
#include "stage/core/Director.h"
#include "stage/input/Touch.h"
#include "stage/nodes/MenuItem.h"

bool MenuPanel::init() {
    return initWithArray({});
}

bool MenuPanel::initWithArray(const std::vector<stage::MenuItem*>& items) {
    if (!stage::Menu::initWithArray(items)) return false;
    setTouchPriority(0);
    setSwallowsTouches(false);
    return true;
}

void MenuPanel::touchMoved(stage::Touch* touch, stage::Event* event) {
    if (isTrackingOrLog("[Menu touchMoved] -- invalid state")) stage::Menu::touchMoved(touch, event);
}

void MenuPanel::touchEnded(stage::Touch* touch, stage::Event*) {
    const bool tracking = isTrackingOrLog("[Menu touchEnded] -- invalid state");
    windowSize_ = stage::Director::getInstance()->getWinSize();
    // A null touch counts as y 0, which is below the band, so nothing fires.
    const float y = touch ? touch->getLocation().y : 0;
    const float perDesignUnit = windowSize_.height / zav::kDesignHeight;
    const bool inBand = y > kLowestDesignY * perDesignUnit && y < kHighestDesignY * perDesignUnit;
    // The callback may remove the item or this menu: both stay alive until it returns.
    stage::RefPtr<stage::Menu> self(this);
    // Taken before stopTracking(), so the choice cannot depend on what that call does to
    // selectedItem_.
    stage::RefPtr<stage::MenuItem> item(selectedItem_);
    stopTracking();
    if (item && tracking && inBand) item->activate();
}

void MenuPanel::touchCancelled(stage::Touch*, stage::Event*) {
    // The result is ignored because tracking stops either way.
    isTrackingOrLog("[Menu touchCancelled] -- invalid state");
    stopTracking();
}
