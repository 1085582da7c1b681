/*
 * Builds the demo scene in init(): three rows of menu buttons, a MenuPanel column, a sliding list
 * and the labels that report on them. Button callbacks end in onItem(), while touches reach the
 * layer itself through the xtTouches handlers; both paths raise a counter and call refresh(),
 * which rewrites the labels. TAG_IS_TOUCH_ENABLED is a global shared with the list, so update()
 * polls it each frame and refreshes when it differs from the value last shown. Labels and buttons
 * that could not be created stay null or are left out, and later code checks for that.
 */
#include "ToolkitDemoLayer.h"

#include <cstdio>

#include "game/app/Globals.h"
#include "game/input/MenuPanel.h"
#include "game/input/SlidingLayer.h"
#include "game/input/ZavBeganMenu.h"
#include "game/input/ZavMenuPanel.h"
#include "game/input/ZavMoveMenu.h"
#include "game/toolkit/ZavButtonImage.h"
#include "game/toolkit/ZavDesign.h"
#include "stage/actions/ActionInterval.h"
#include "stage/input/Touch.h"
#include "stage/nodes/LayerColor.h"

namespace toolkitdemo {

using namespace stage;

namespace {

const char* const kFont = "angrybirdsregular";
constexpr float kItemScale = 0.4f;  // the 112-pixel tool buttons at about 45 points
constexpr Rect kListRect{205, 40, 110, 380};

// Green channel of list row k: 150 for the first row, 238 for k = 11. Beyond k = 13 (254) the sum
// no longer fits in a uint8_t.
uint8_t rowShade(int k) {
    return static_cast<uint8_t>(150 + 8 * k);
}

// A tool button of the pack: its plain picture, and the joined one while the finger is on it.
ZavButtonImage* toolItem(const char* tool) {
    // Returns null when imageAdd gives no item, so callers must check before placing it.
    const std::string normal = std::string("phase1_btn_") + tool + ".png";
    const std::string selected = std::string("phase1_btn_join_") + tool + ".png";
    ZavButtonImage* item = ZavButtonImage::imageAdd(normal.c_str(), selected.c_str());
    if (item) item->setScale(kItemScale);
    return item;
}

// The default z of 5 puts labels above the list (1) and its masks (2) when the parent is the
// layer.
Label* text(Node* parent, const std::string& s, float size, Vec2 at, Vec2 anchor = {0, 0.5f}, int z = 5) {
    Label* label = Label::create(s, kFont, size);
    if (!label) return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    label->setColor({40, 50, 90});
    parent->addChild(label, z);
    return label;
}

}  // namespace

// If the layer cannot be created the scene comes back empty, not null.
Scene* ToolkitDemoLayer::scene() {
    Scene* s = Scene::create();
    if (ToolkitDemoLayer* layer = ToolkitDemoLayer::create()) s->addChild(layer);
    return s;
}

bool ToolkitDemoLayer::init() {
    if (!XTLayer::init()) return false;
    addChild(LayerColor::create(Color4B{250, 244, 226, 255}), -10);
    text(this, "Toolkit touch menus and sliding layer", 13, {160, 466}, {0.5f, 0.5f});

    addRow(ZavMenuPanelRow, "ZavMenuPanel: fires on lift", kRowY[0]);
    addRow(ZavMoveMenuRow, "ZavMoveMenu: fires on touch", kRowY[1]);
    addRow(ZavBeganMenuRow, "ZavBeganMenu: fires on touch", kRowY[2]);

    // MenuPanel over its band; the band's edges cut its top and bottom items in two.
    const float low = zav::designY(MenuPanel::kLowestDesignY);
    const float high = zav::designY(MenuPanel::kHighestDesignY);
    LayerColor* band = LayerColor::create(Color4B{120, 200, 120, 90}, 56, high - low);
    // 28 is half the band's width of 56, which centres it on kPanelX: x runs from 137 to 193.
    band->setPosition(kPanelX - 28, low);
    addChild(band, -5);
    text(this, "MenuPanel", 10, {kPanelX, kPanelY[0] + 44}, {0.5f, 0.5f});
    text(this, "(band shaded)", 8, {kPanelX, kPanelY[0] + 33}, {0.5f, 0.5f});
    const char* tools[3] = {"Soap", "Tube", "Medicine"};
    MenuPanel* panel = MenuPanel::create();
    for (int i = 0; i < 3; ++i) {
        if (ZavButtonImage* item = toolItem(tools[i])) {
            item->setPosition(0, kPanelY[i]);
            item->setCallback([this](MenuItem*) { onItem(MenuPanelColumn, "MenuPanel"); });
            panel->addChild(item);
        }
    }
    // The panel sits at y 0, so the items' kPanelY values are window heights as they stand.
    panel->setPosition(kPanelX, 0);
    addChild(panel);
    counters_[MenuPanelColumn] = text(this, "", 10, {kPanelX, kPanelY[2] - 34}, {0.5f, 0.5f});

    // The sliding list: twelve rows, taller than the rectangle, so it can be dragged both ways. Rows are
    // spaced by the heights of those above them, so each takes exactly its own height.
    sliding_ = SlidingLayer::create(SlidingLayer::kVertical, {kListRect.size.width, 100}, kListRect,
                                    Color4B{60, 70, 120, 255});
    // Twelve rows of 36 make 432 points against a rectangle 380 high, leaving 52 to scroll.
    for (int k = 0; k < 12; ++k) {
        LayerColor* row = LayerColor::create(Color4B{255, rowShade(k), 90, 255}, 90, 36);
        row->ignoreAnchorPointForPosition(false);  // so that the alignment's anchor places it
        char name[16];
        std::snprintf(name, sizeof name, "row %d", k + 1);
        text(row, name, 11, {45, 18}, {0.5f, 0.5f});
        sliding_->addChildWithSize(row, {90, 36},
                                   k % 3 == 0   ? AlignLeft
                                   : k % 3 == 1 ? AlignCentre
                                                : AlignRight);
    }
    addChild(sliding_, 1);
    // Masks hide the list where it leaves its rectangle (the layer itself does not clip).
    const float win = 480;
    // The masks repeat the backdrop's colour and lie at z 2, over the list at 1. The lower one
    // covers y 0 to 40, the upper one 420 to 480, so the heading and the status line need z 6 to
    // stay visible there.
    LayerColor* below = LayerColor::create(Color4B{250, 244, 226, 255}, 120, kListRect.minY());
    below->setPosition(kListRect.minX() - 5, 0);
    addChild(below, 2);
    LayerColor* above = LayerColor::create(Color4B{250, 244, 226, 255}, 120, win - kListRect.maxY());
    above->setPosition(kListRect.minX() - 5, kListRect.maxY());
    addChild(above, 2);
    text(this, "SlidingLayer", 10, {kListRect.midX(), kListRect.maxY() + 12}, {0.5f, 0.5f}, 6);

    status_ = text(this, "", 10, {8, 12}, {0, 0.5f}, 6);
    setTouchEnabled(true);
    scheduleUpdate();
    // Fills the labels created empty above, so it has to come after status_ and the counters are
    // set.
    refresh();
    return true;
}

void ToolkitDemoLayer::addRow(Menu m, const char* title, float y) {
    text(this, title, 10, {8, y + 34});
    // Indexed by Menu. The MenuPanelColumn entry holds null names, which toolItem() cannot take,
    // so addRow() is only for the three row menus.
    static const char* const tools[kMenus][2] = {
        {"Brush", "Plucker"}, {"Injection", "Stethoscope"}, {"Soap", "Tube"}, {}};
    ZavButtonImage* a = toolItem(tools[m][0]);
    ZavButtonImage* b = toolItem(tools[m][1]);
    // With either button missing the row keeps just its title: no menu is added and counters_[m]
    // stays null, which refresh() skips.
    if (!a || !b) return;
    // The items' y is 0 because the row's height is passed to btnAdd instead.
    a->setPosition(kRowX[0], 0);
    b->setPosition(kRowX[1], 0);
    // Both buttons share one callback, so the count is per menu, not per button.
    auto fire = [this, m](MenuItem*) { onItem(m, "row"); };
    a->setCallback(fire);
    b->setCallback(fire);
    switch (m) {
        case ZavMenuPanelRow:
            ZavMenuPanel::btnAdd(this, 0, y, a, b, nullptr);
            break;
        case ZavMoveMenuRow:
            ZavMoveMenu::btnAdd(a, this, 0, y, b, nullptr);
            break;
        case ZavBeganMenuRow:
            ZavBeganMenu::btnAdd(this, 0, y, a, b, nullptr);
            break;
        default:
            break;
    }
    counters_[m] = text(this, "", 10, {(kRowX[0] + kRowX[1]) / 2, y - 32}, {0.5f, 0.5f});
}

void ToolkitDemoLayer::onItem(Menu m, const char*) {
    ++fired_[m];
    refresh();
}

void ToolkitDemoLayer::xtTouchesBegan(const TouchSet&, Event*) {
    ++heard_;
    refresh();
}

void ToolkitDemoLayer::xtTouchesEnded(const TouchSet& touches, Event*) {
    if (touches.empty() || !sliding_ || TAG_IS_TOUCH_ENABLED != 1) return;
    const Vec2 at = touches.front()->getLocation();
    // Rows can extend under the masks, so both the start and the end of the touch must lie in the
    // visible rectangle.
    if (!kListRect.containsPoint(at) || !kListRect.containsPoint(touches.front()->getStartLocation())) return;
    // Row bounding boxes are in the list's own space; converting the point there accounts for how
    // far the list has scrolled.
    const Vec2 local = sliding_->convertToNodeSpace(at);
    // Relies on the rows carrying tags 0 to childCount - 1 in the order init() added them, since
    // rowShade(k) below must give the row's original colour.
    for (int k = 0; k < sliding_->childCount; ++k) {
        Node* row = sliding_->getChildByTag(k);
        if (!row || !row->boundingBox().containsPoint(local)) continue;
        ++rowTaps_;
        // Stops a flash still running from an earlier tap, so that two tints don't compete. The
        // new sequence ends on the row's fixed colour, for example green 166 for k = 2, wherever
        // the old one was cut off.
        row->stopAllActions();
        row->runAction(Sequence::create(
            {TintTo::create(0.1f, 120, 220, 255), TintTo::create(0.3f, 255, rowShade(k), 90)}));
        refresh();
        return;
    }
}

void ToolkitDemoLayer::update(float) {
    if (TAG_IS_TOUCH_ENABLED != shownFlag_) refresh();
}

// The longest line is 56 fixed characters plus three ints of up to 11 each, 89 in all, which fits
// the buffer.
void ToolkitDemoLayer::refresh() {
    char line[96];
    for (int m = 0; m < kMenus; ++m) {
        if (!counters_[m]) continue;
        std::snprintf(line, sizeof line, "fired %d", fired_[m]);
        counters_[m]->setString(line);
    }
    // Remembering the value shown keeps update() from rebuilding the labels until the flag changes
    // again.
    shownFlag_ = TAG_IS_TOUCH_ENABLED;
    if (status_) {
        std::snprintf(line, sizeof line, "scene heard %d touches   row taps %d   TAG_IS_TOUCH_ENABLED %d",
                      heard_, rowTaps_, shownFlag_);
        status_->setString(line);
    }
}

}  // namespace toolkitdemo
