// Menus and menu items: alignment, touch tracking and firing, swallowing, pictures, cascaded opacity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/input/TouchDispatcher.h"
#include "stage/nodes/Layer.h"
#include "stage/nodes/Menu.h"
#include "stage/nodes/MenuItem.h"
#include "stage/nodes/Scene.h"
#include "stage/nodes/Sprite.h"
#include "stage/render/Texture2D.h"

namespace stage {
namespace {

// Makes an item whose callback adds `name` to `log`. The callback keeps the bare pointer, so the
// log must outlive the item; without a log the item does nothing when fired.
MenuItem* itemOfSize(float w, float h, std::vector<std::string>* log = nullptr, const std::string& name = {}) {
    MenuItem* item = MenuItem::create([log, name](MenuItem*) {
        if (log) log->push_back(name);
    });
    item->setContentSize(Size(w, h));
    return item;
}

TEST(MenuAlignTest, RowsAndColumnsAreCentredWithPaddingBetweenScaledEdges) {
    // `want` holds positions along the aligned axis; the other coordinate must come out as 0.
    struct Case { const char* name; bool horizontal; std::vector<float> sizes; std::vector<float> scales;
                  float padding; std::vector<float> want; };
    // First row: the widths 100 + 50 + 100 and two gaps of 10 make 270, so the row starts at -135
    // and the centres fall at -85, 0 and 85. Scaled row: the widths count as 50 and 100, so it
    // starts at -75 with centres at -50 and 25. Columns run from the top down: heights 20 and 60
    // make 80, so the first centre is 40 - 10 = 30 and the second 20 - 30 = -10.
    const Case cases[] = {
        {"row 100 50 100 pad 10", true, {100, 50, 100}, {1, 1, 1}, 10, {-85, 0, 85}},
        {"row with a scaled item", true, {100, 50}, {0.5f, 2}, 0, {-50, 25}},
        {"default padding 5", true, {10, 10}, {1, 1}, 5, {-7.5f, 7.5f}},
        {"single item at the origin", true, {40}, {1}, 10, {0}},
        {"column first on top", false, {100, 50, 100}, {1, 1, 1}, 10, {85, 0, -85}},
        {"column scaled", false, {20, 20}, {1, 3}, 0, {30, -10}},
    };
    for (const Case& c : cases) {
        RefPtr<Menu> menu(Menu::create());
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            MenuItem* item = itemOfSize(c.sizes[i], c.sizes[i]);
            // The scale has to be set before aligning, because the layout measures scaled sizes at
            // the moment of the call.
            item->setScale(c.scales[i]);
            menu->addChild(item);
        }
        if (c.horizontal) menu->alignItemsHorizontallyWithPadding(c.padding);
        else menu->alignItemsVerticallyWithPadding(c.padding);
        for (size_t i = 0; i < c.want.size(); ++i) {
            Vec2 p = menu->getChildren()[i]->getPosition();
            EXPECT_FLOAT_EQ(c.horizontal ? p.x : p.y, c.want[i]) << c.name << " item " << i;
            EXPECT_FLOAT_EQ(c.horizontal ? p.y : p.x, 0) << c.name << " item " << i;
        }
    }
    RefPtr<Menu> empty(Menu::create());
    empty->alignItemsHorizontally();   // nothing to do, nothing breaks
    EXPECT_EQ(empty->getChildrenCount(), 0u);
}

// A scene with a menu of two 40 x 40 items at window (100, 100) and (200, 100), and a plain layer
// below it that records the touches it receives.
class MenuTouch : public ::testing::Test {
protected:
    // Stands for whatever lies under the menu: a line from it in the log means that the menu let
    // the touch through. The log pointer must be set before the first touch arrives.
    struct Recorder : Layer {
        std::vector<std::string>* log = nullptr;
        void touchesBegan(const TouchSet&, Event*) override { log->push_back("layer began"); }
        void touchesEnded(const TouchSet&, Event*) override { log->push_back("layer ended"); }
    };

    void SetUp() override {
        Director::resetForTests();
        Scene* scene = Scene::create();
        // Built by hand as a create() would do it: new, init, autorelease. The scene takes its own
        // reference in addChild.
        auto* recorder = new Recorder();
        recorder->init();
        recorder->autorelease();
        recorder->log = &log_;
        recorder->setTouchEnabled(true);
        scene->addChild(recorder);
        a_ = itemOfSize(40, 40, &log_, "a");
        b_ = itemOfSize(40, 40, &log_, "b");
        // The null entry checks that the array form skips it; a and b must still work as a pair.
        menu_ = Menu::createWithArray({a_, nullptr, b_});
        // Item positions are relative to the menu: 150 - 50 = 100 and 150 + 50 = 200. With 40 x 40
        // items centred there, a covers 80 to 120 and b covers 180 to 220 across, both 80 to 120
        // in height.
        menu_->setPosition(150, 100);
        a_->setPosition(-50, 0);
        b_->setPosition(50, 0);
        scene->addChild(menu_);
        Director::getInstance()->runWithScene(scene);
        // One frame puts the scene on the stage, so the menu and the layer are ready for touches
        // before a test sends any.
        Director::getInstance()->mainLoopStep();
    }
    // Runs before the fixture's members are destroyed, so log_ is still there for anything the
    // scene does while it is torn down.
    void TearDown() override { Director::resetForTests(); }

    // Window points (y up) to the view pixels the host reports (y down) on the default 320 x 480 frame.
    void touch(TouchPhase phase, Vec2 window, int id = 1) {
        // Window (100, 100) becomes view (100, 380). A test on a frame of another height would
        // need another flip.
        Director::getInstance()->handleTouch(phase, id, Vec2{window.x, 480 - window.y});
    }
    void tap(Vec2 window) {
        touch(TouchPhase::Began, window);
        touch(TouchPhase::Ended, window);
    }

    // Shared by both items and the layer, so it also shows the order in which they reacted.
    std::vector<std::string> log_;
    // The three pointers below hold no reference: they are good only as long as the scene keeps
    // the nodes.
    Menu* menu_ = nullptr;
    MenuItem* a_ = nullptr;
    MenuItem* b_ = nullptr;
};

TEST_F(MenuTouch, FiresTheItemUnderTheFingerWhenItLifts) {
    using V = std::vector<std::string>;
    struct Step { TouchPhase phase; Vec2 at; };
    struct Case { const char* name; std::vector<Step> steps; V want; };
    // The item under the finger at the lift decides, not the one where the touch began. (220, 120)
    // is the exact corner of b, 200 + 20 by 100 + 20, so edges count as inside. A touch that
    // begins outside both items is not claimed by the menu, and its whole course goes to the
    // layer.
    const Case cases[] = {
        {"tap on a", {{TouchPhase::Began, {100, 100}}, {TouchPhase::Ended, {100, 100}}}, {"a"}},
        {"tap on an edge", {{TouchPhase::Began, {220, 120}}, {TouchPhase::Ended, {220, 120}}}, {"b"}},
        {"slide off and lift", {{TouchPhase::Began, {100, 100}}, {TouchPhase::Moved, {150, 300}},
                                {TouchPhase::Ended, {150, 300}}}, {}},
        {"slide from a onto b", {{TouchPhase::Began, {100, 100}}, {TouchPhase::Moved, {200, 100}},
                                 {TouchPhase::Ended, {200, 100}}}, {"b"}},
        {"cancelled", {{TouchPhase::Began, {100, 100}}, {TouchPhase::Cancelled, {100, 100}}}, {}},
        {"miss goes to the layer", {{TouchPhase::Began, {150, 300}}, {TouchPhase::Ended, {150, 300}}},
         {"layer began", "layer ended"}},
    };
    for (const Case& c : cases) {
        // The cases share one scene, so the checks after each one also make sure that it leaves
        // the menu idle and nothing selected for the next.
        log_.clear();
        for (const Step& s : c.steps) touch(s.phase, s.at);
        EXPECT_EQ(log_, c.want) << c.name;
        EXPECT_EQ(menu_->getState(), MenuState::Waiting) << c.name;
        EXPECT_FALSE(a_->isSelected() || b_->isSelected()) << c.name;
    }
}

TEST_F(MenuTouch, DisabledHiddenAndOverlappingItems) {
    a_->setEnabled(false);
    tap({100, 100});
    EXPECT_EQ(log_, (std::vector<std::string>{"layer began", "layer ended"})) << "a disabled item is not hit";
    a_->setEnabled(true);

    log_.clear();
    menu_->setEnabled(false);
    tap({100, 100});
    menu_->setEnabled(true);
    // The parent is the scene, so this hides the layer along with the menu.
    menu_->getParent()->setVisible(false);
    touch(TouchPhase::Began, {100, 100}, 2);
    touch(TouchPhase::Ended, {100, 100}, 2);
    menu_->getParent()->setVisible(true);
    // Only "a" is ruled out here: the layer may rightly hear the tap made while the menu was
    // disabled.
    for (const std::string& s : log_) EXPECT_NE(s, "a") << "disabled menu or hidden ancestor fired";

    // b moved over a: the item drawn last (topmost) wins.
    log_.clear();
    // b now sits at window x 110 and covers 90 to 130, while a covers 80 to 120, so x 105 lies in
    // both. Both have the same z, and b was added later.
    b_->setPosition(-40, 0);
    tap({105, 100});
    EXPECT_EQ(log_, std::vector<std::string>{"b"});
}

TEST_F(MenuTouch, SelectionShowsWhileTrackingAndPriorityHooksWork) {
    touch(TouchPhase::Began, {100, 100});
    EXPECT_TRUE(a_->isSelected());
    EXPECT_EQ(menu_->getSelectedItem(), a_);
    EXPECT_EQ(menu_->getState(), MenuState::TrackingTouch);
    // The selection follows the finger before it lifts: leaving a unselects it at once and b takes
    // over.
    touch(TouchPhase::Moved, {200, 100});
    EXPECT_FALSE(a_->isSelected());
    EXPECT_TRUE(b_->isSelected());
    touch(TouchPhase::Ended, {200, 100});

    TouchDispatcher* td = Director::getInstance()->getTouchDispatcher();
    EXPECT_EQ(td->priorityOf(static_cast<TargetedTouchDelegate*>(menu_)), -128);
    // A menu that lets touches through (the game's began-firing menus): the layer sees the touch too.
    menu_->setTouchPriority(0);
    menu_->setSwallowsTouches(false);
    EXPECT_EQ(td->priorityOf(static_cast<TargetedTouchDelegate*>(menu_)), 0);
    log_.clear();
    tap({100, 100});
    // "a" falls between the layer's two lines because the menu hears the lift before the layer
    // does, even at priority 0.
    EXPECT_EQ(log_, (std::vector<std::string>{"layer began", "a", "layer ended"}));

    // Out-of-order events are logged and ignored.
    LogTail::instance().clear();
    // No touch is being tracked, so the menu has to turn the call away on its state before it
    // looks at the null touch.
    menu_->touchEnded(nullptr, nullptr);
    EXPECT_TRUE(LogTail::instance().contains("[Menu touchEnded] -- invalid state"));
}

TEST_F(MenuTouch, ACallbackThatReplacesTheSceneOrRemovesTheMenuIsSafe) {
    Menu* menu = menu_;
    // The menu loses its parent, and perhaps its last reference, while it is still handling the
    // lift that fired this callback. It must stay alive until that handling is over.
    a_->setCallback([menu](MenuItem*) { menu->removeFromParent(); });
    tap({100, 100});
    // A full step after the removal gives any unregistering put off during the touch time to take
    // effect.
    Director::getInstance()->mainLoopStep();
    EXPECT_EQ(Director::getInstance()->getTouchDispatcher()->hasDelegate(static_cast<TargetedTouchDelegate*>(menu)),
              false);
    log_.clear();
    tap({200, 100});
    EXPECT_EQ(log_, (std::vector<std::string>{"layer began", "layer ended"})) << "a removed menu takes nothing";
}

TEST_F(MenuTouch, AnItemScaledToNothingIsNotHitAnywhere) {
    // Items about to pop in start at scale 0; a tap where the item's unscaled rectangle would land if its
    // transform were ignored (the window's bottom-left corner) must not fire it.
    a_->setPosition(0, 0);
    // With menu and item both at the corner, a covers -20 to 20 both ways, so (10, 10) and (0, 0)
    // lie inside it at scale 1. b starts at x 30 and stays out of the way.
    menu_->setPosition(0, 0);
    struct Case { const char* name; Node* shrunk; };
    const Case cases[] = {{"the item", a_}, {"its menu", menu_}};
    for (const Case& c : cases) {
        log_.clear();
        // A transform with scale 0 has no inverse, so a window point cannot be brought into the
        // item's space; that must count as a miss. Shrinking the menu has to give the same result
        // as shrinking the item.
        c.shrunk->setScale(0);
        tap({10, 10});
        tap({0, 0});
        // Two taps, so two pairs: both went past the menu to the layer.
        EXPECT_EQ(log_, (std::vector<std::string>{"layer began", "layer ended", "layer began", "layer ended"}))
            << c.name;
        c.shrunk->setScale(1);
    }
    log_.clear();
    tap({10, 10});
    EXPECT_EQ(log_, std::vector<std::string>{"a"}) << "grown back, it is hit again";
}

TEST_F(MenuTouch, ATouchThatBeginsAgainWithoutItsEndFreesTheMenuForTheNewOne) {
    // The host lost the end of the first touch on a; the same id begins again. The menu lets go of the
    // lost touch and tracks the new one, which fires a; the layer below hears neither.
    touch(TouchPhase::Began, {100, 100});
    ASSERT_EQ(menu_->getState(), MenuState::TrackingTouch);
    // Two begins and one end must fire a once. If the menu stayed tied to the lost touch, it would
    // refuse this one and the layer would log it.
    touch(TouchPhase::Began, {100, 100});
    touch(TouchPhase::Ended, {100, 100});
    EXPECT_EQ(log_, std::vector<std::string>{"a"});
    EXPECT_EQ(menu_->getState(), MenuState::Waiting);
    log_.clear();
    tap({200, 100});
    EXPECT_EQ(log_, std::vector<std::string>{"b"}) << "the menu still answers";
}

struct Target : Ref {
    int fired = 0;
    // Kept just for comparison; no reference is taken.
    Ref* sender = nullptr;
    void onTap(Ref* s) { ++fired; sender = s; }
};

TEST(MenuItemTest, TargetCallbackPicturesAndCascadedOpacity) {
    Director::resetForTests();
    Target target;
    MenuItem* plain = MenuItem::create(&target, menu_selector(Target::onTap));
    // activate() fires the callback directly, with no menu or touch involved, and must respect the
    // enabled flag just as a tap does.
    plain->activate();
    EXPECT_EQ(target.fired, 1);
    EXPECT_EQ(target.sender, plain);
    plain->setEnabled(false);
    plain->activate();
    EXPECT_EQ(target.fired, 1) << "a disabled item does not fire";

    RefPtr<Texture2D> tex(Texture2D::createWithImage(Image(30, 20)));
    Sprite* normal = Sprite::createWithTexture(tex.get());
    Sprite* selected = Sprite::createWithTexture(tex.get());
    Sprite* disabled = Sprite::createWithTexture(tex.get());
    // The item takes its content size from its picture, here 30 x 20.
    MenuItemSprite* item = MenuItemSprite::create(normal, selected, disabled);
    EXPECT_EQ(item->getContentSize(), Size(30, 20));
    struct Case { const char* name; bool enabled, selected; Node* shown; };
    // The last row settles the conflict: disabled wins over selected.
    const Case cases[] = {
        {"normal", true, false, normal},
        {"selected", true, true, selected},
        {"disabled", false, false, disabled},
        {"disabled while selected", false, true, disabled},
    };
    for (const Case& c : cases) {
        item->setEnabled(c.enabled);
        if (c.selected) item->selected();
        else item->unselected();
        EXPECT_EQ(item->getShownImage(), c.shown) << c.name;
        // Exactly one picture may be visible at a time, so the two that are not shown are checked
        // as well.
        for (Node* n : {static_cast<Node*>(normal), static_cast<Node*>(selected), static_cast<Node*>(disabled)})
            EXPECT_EQ(n->isVisible(), n == c.shown) << c.name;
    }
    item->setEnabled(true);
    item->unselected();

    RefPtr<Menu> menu(Menu::createWithItem(item));
    // The opacity travels two levels, menu to item to picture, with no cascade switched on here:
    // menus and items must enable it themselves.
    menu->setOpacity(128);
    EXPECT_EQ(normal->getDisplayedOpacity(), 128) << "the menu's opacity reaches the item's pictures";
    item->setColor({255, 0, 0});
    EXPECT_EQ(normal->getDisplayedColor(), (Color3B{255, 0, 0})) << "the item's tint reaches its pictures";

    // Missing pictures: logged by the cache, the item still exists.
    LogTail::instance().clear();
    // Neither file exists. The create call must still return an item, with no size, so that a
    // missing picture does not become a null pointer in the caller.
    RefPtr<MenuItemImage> image(MenuItemImage::create("no_such_picture.png", "no_such_either.png"));
    ASSERT_TRUE(image);
    EXPECT_TRUE(LogTail::instance().contains("no_such_picture.png"));
    EXPECT_EQ(image->getContentSize(), Size(0, 0));
}

}  // namespace
}  // namespace stage
