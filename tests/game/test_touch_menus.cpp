// The toolkit's touch menus: which phase fires an item, the y band of MenuPanel, and that a touch on any of
// them still reaches the scene's own touch handling (they do not swallow), next to the swallowing ZavButton.
#include <functional>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "game/input/MenuPanel.h"
#include "game/input/XTLayer.h"
#include "game/input/ZavBeganMenu.h"
#include "game/input/ZavMenuPanel.h"
#include "game/input/ZavMoveMenu.h"
#include "game/toolkit/ZavButton.h"
#include "game/toolkit/ZavButtonImage.h"
#include "stage/input/TouchDispatcher.h"

namespace {

using gametest::addTestPicture;
using stage::TouchPhase;
using Log = std::vector<std::string>;

// The scene's own touch handling, as a scene's gesture layer does it: it writes what reaches it.
class SceneLayer : public XTLayer {
  public:
    // The created layer has no log yet. The handlers below use the pointer without a check, so it
    // must be set before a touch can arrive; build does this right after creating the layer.
    STAGE_CREATE_FUNC(SceneLayer)
    bool init() override {
        if (!XTLayer::init()) return false;
        // Touches are off on a new layer, and without this the scene lines would be missing from
        // every expected log.
        setTouchEnabled(true);
        return true;
    }
    void xtTouchesBegan(const stage::TouchSet&, stage::Event*) override { log->push_back("scene began"); }
    void xtTouchesMoved(const stage::TouchSet&, stage::Event*) override { log->push_back("scene moved"); }
    void xtTouchesEnded(const stage::TouchSet&, stage::Event*) override { log->push_back("scene ended"); }
    // Points to the fixture's log, which the layer does not own. The item callbacks write to the
    // same list, so it records the order between menu and scene as well as what happened.
    Log* log = nullptr;
};

// Which of the five menus a case runs on, and how it is made (each through its own creator).
enum class Kind { Button, MenuPanelZ, Move, Began, Panel };

// Gives failure messages a readable menu name. The switch has no default, so a compiler can warn
// when a new kind is not handled here.
const char* nameOf(Kind k) {
    switch (k) {
        case Kind::Button:
            return "ZavButton";
        case Kind::MenuPanelZ:
            return "ZavMenuPanel";
        case Kind::Move:
            return "ZavMoveMenu";
        case Kind::Began:
            return "ZavBeganMenu";
        case Kind::Panel:
            return "MenuPanel";
    }
    return "?";
}

// A scene with a gesture layer below a menu of two 40 x 40 items, a at window (110, 240) and b at
// (210, 240); both in MenuPanel's band.
class TouchMenus : public gametest::GameTest {
  protected:
    // Makes scene the running one, replacing the previous case's.
    static void show(stage::Scene* scene) {
        // The first scene of a test has to be started, while later ones replace it. A replacement
        // takes effect with the next frame, so one frame is run before touches are sent; otherwise
        // they would still go to the old scene.
        if (director()->getRunningScene()) {
            director()->replaceScene(scene);
            frames(1);
        } else {
            runScene(scene);
        }
    }
    void SetUp() override {
        GameTest::SetUp();
        stage::TextureCache::getInstance()->removeAllTextures();
        addTestPicture("item-normal.png", 40, 40);
        addTestPicture("item-selected.png", 40, 40);
        // As tall as the 480-point window, so the band test can touch the item at all the heights
        // it tries.
        addTestPicture("item-tall.png", 40, 480);
    }
    void TearDown() override {
        stage::TextureCache::getInstance()->removeAllTextures();
        GameTest::TearDown();
    }

    ZavButtonImage* item(const std::string& name, const char* picture = "item-normal.png") {
        ZavButtonImage* it = ZavButtonImage::imageAdd(picture, "item-selected.png");
        // The name is captured by value because the callback runs long after this call has
        // returned. Firing an item adds its name to the shared log.
        it->setCallback([this, name](stage::MenuItem*) { log.push_back(name); });
        return it;
    }

    // Builds the scene with the menu of that kind at (160, 240) and runs it.
    stage::Menu* build(Kind kind) {
        // Each build starts an empty log, so a test that loops over kinds sees only the lines of
        // the latest one.
        log.clear();
        stage::Scene* scene = stage::Scene::create();
        SceneLayer* layer = SceneLayer::create();
        layer->log = &log;
        scene->addChild(layer);
        a = item("a");
        b = item("b");
        // Item positions are relative to the menu at (160, 240): 160 - 50 = 110 and 160 + 50 =
        // 210, the x values the touch steps use. With 40 x 40 items, y 220 to 260 is covered.
        a->setPosition(-50, 0);
        b->setPosition(50, 0);
        stage::Menu* menu = nullptr;
        // All five menus end up under the gesture layer at the same place with the same items, so
        // differences in the logs come from the menus themselves.
        switch (kind) {
            case Kind::Button:
                menu = ZavButton::btnAdd(a, layer, 160.0f, 240.0f, nullptr);
                // ZavButton::btnAdd keeps only the first item of its list, so b has to be added
                // separately. The touch menus' own creators take both.
                menu->addChild(b);
                break;
            case Kind::MenuPanelZ:
                menu = ZavMenuPanel::btnAdd(layer, 160, 240, a, b, nullptr);
                break;
            case Kind::Move:
                menu = ZavMoveMenu::btnAdd(a, layer, 160, 240, b, nullptr);
                break;
            case Kind::Began:
                menu = ZavBeganMenu::btnAdd(layer, 160, 240, a, b, nullptr);
                break;
            case Kind::Panel:
                menu = MenuPanel::create(a, b, nullptr);
                // This menu's creator takes items but neither parent nor position, so both are set
                // by hand.
                menu->setPosition(160, 240);
                layer->addChild(menu);
                break;
        }
        show(scene);
        return menu;
    }

    Log log;
    // The items of the latest build. They belong to its scene, so the pointers are good until the
    // next build replaces that scene.
    ZavButtonImage* a = nullptr;
    ZavButtonImage* b = nullptr;
};

// One touch event in window coordinates. The id tells fingers apart and can be left out for
// sequences with a single finger.
struct Step {
    TouchPhase phase;
    float x, y;
    int id = 0;
};

// Sends the same finger movements to the different menus and compares the whole log, order
// included. The place of an item's name among the scene lines shows in which phase it fired.
TEST_F(TouchMenus, EachMenuFiresInItsPhaseAndLetsTheTouchThrough) {
    auto seq = [](std::initializer_list<const char*> words) { return Log(words.begin(), words.end()); };
    const std::vector<Step> tapA = {{TouchPhase::Began, 110, 240}, {TouchPhase::Ended, 110, 240}};
    // (160, 400) lies between the items in x and well above their upper edge at y 260, so the
    // finger is over neither of them.
    const std::vector<Step> slideOff = {
        {TouchPhase::Began, 110, 240}, {TouchPhase::Moved, 160, 400}, {TouchPhase::Ended, 160, 400}};
    const std::vector<Step> slideOnto = {
        {TouchPhase::Began, 110, 240}, {TouchPhase::Moved, 210, 240}, {TouchPhase::Ended, 210, 240}};
    const std::vector<Step> miss = {{TouchPhase::Began, 160, 400}, {TouchPhase::Ended, 160, 400}};
    const std::vector<Step> cancelled = {{TouchPhase::Began, 110, 240}, {TouchPhase::Cancelled, 110, 240}};
    // A second tap works only if the first one left the menu ready for a new touch.
    const std::vector<Step> twoTaps = {{TouchPhase::Began, 110, 240},
                                       {TouchPhase::Ended, 110, 240},
                                       {TouchPhase::Began, 110, 240},
                                       {TouchPhase::Ended, 110, 240}};
    // A second finger lands on b while the first still holds a: the menu tracks one touch only.
    const std::vector<Step> secondFinger = {{TouchPhase::Began, 110, 240, 0},
                                            {TouchPhase::Began, 210, 240, 1},
                                            {TouchPhase::Ended, 210, 240, 1},
                                            {TouchPhase::Ended, 110, 240, 0}};

    struct Case {
        Kind kind;
        const char* name;
        std::vector<Step> steps;
        Log want;
    };
    // Three behaviours show here. The button hides claimed touches from the scene. ZavMenuPanel
    // and MenuPanel fire on lifting, so the name comes just before "scene ended" and sliding onto
    // b fires b. ZavMoveMenu and ZavBeganMenu fire on touching down, before "scene began", and
    // later sliding or cancelling changes nothing. With a second finger on b, b never fires: the
    // menu goes on following the finger that holds a.
    const Case cases[] = {
        // The engine's standard menu swallows what it claims: the scene hears nothing of a touch on an item.
        {Kind::Button, "tap", tapA, seq({"a"})},
        {Kind::Button, "slide off", slideOff, seq({})},
        {Kind::Button, "slide onto b", slideOnto, seq({"b"})},
        {Kind::Button, "miss", miss, seq({"scene began", "scene ended"})},
        {Kind::Button, "cancelled", cancelled, seq({})},

        {Kind::MenuPanelZ, "tap", tapA, seq({"scene began", "a", "scene ended"})},
        {Kind::MenuPanelZ, "slide off", slideOff, seq({"scene began", "scene moved", "scene ended"})},
        {Kind::MenuPanelZ, "slide onto b", slideOnto,
         seq({"scene began", "scene moved", "b", "scene ended"})},
        {Kind::MenuPanelZ, "miss", miss, seq({"scene began", "scene ended"})},
        {Kind::MenuPanelZ, "cancelled", cancelled, seq({"scene began"})},

        {Kind::Move, "tap", tapA, seq({"a", "scene began", "scene ended"})},
        {Kind::Move, "slide off", slideOff, seq({"a", "scene began", "scene moved", "scene ended"})},
        {Kind::Move, "slide onto b", slideOnto, seq({"a", "scene began", "scene moved", "scene ended"})},
        {Kind::Move, "miss", miss, seq({"scene began", "scene ended"})},
        {Kind::Move, "cancelled", cancelled, seq({"a", "scene began"})},
        {Kind::Move, "two taps", twoTaps,
         seq({"a", "scene began", "scene ended", "a", "scene began", "scene ended"})},
        {Kind::Move, "second finger", secondFinger,
         seq({"a", "scene began", "scene began", "scene ended", "scene ended"})},

        {Kind::Began, "tap", tapA, seq({"a", "scene began", "scene ended"})},
        {Kind::Began, "slide off", slideOff, seq({"a", "scene began", "scene moved", "scene ended"})},
        {Kind::Began, "slide onto b", slideOnto, seq({"a", "scene began", "scene moved", "scene ended"})},
        {Kind::Began, "miss", miss, seq({"scene began", "scene ended"})},
        {Kind::Began, "cancelled", cancelled, seq({"a", "scene began"})},
        {Kind::Began, "second finger", secondFinger,
         seq({"a", "scene began", "scene began", "scene ended", "scene ended"})},

        {Kind::Panel, "tap", tapA, seq({"scene began", "a", "scene ended"})},
        {Kind::Panel, "slide off", slideOff, seq({"scene began", "scene moved", "scene ended"})},
        {Kind::Panel, "slide onto b", slideOnto, seq({"scene began", "scene moved", "b", "scene ended"})},
        {Kind::Panel, "miss", miss, seq({"scene began", "scene ended"})},
        {Kind::Panel, "cancelled", cancelled, seq({"scene began"})},
        {Kind::Panel, "second finger", secondFinger,
         seq({"scene began", "scene began", "scene ended", "a", "scene ended"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.kind)) + ": " + c.name);
        // A fresh scene for each case keeps a state left by one sequence from helping or hurting
        // the next.
        stage::Menu* menu = build(c.kind);
        for (const Step& s : c.steps) touch(s.phase, s.x, s.y, s.id);
        EXPECT_EQ(log, c.want);
        // However the sequence ended, by lifting, sliding off or cancelling, the menu must be back
        // in its waiting state. Stuck in tracking, it would not accept the next touch.
        EXPECT_EQ(menu->getState(), stage::MenuState::Waiting);
        EXPECT_FALSE(a->isSelected() || b->isSelected()) << "an item still shows its selected picture";
    }
}

// Explains the logs above: these menus claim single touches but do not keep them from others, and
// they register at priority 0, where the standard button uses the engine's menu priority.
TEST_F(TouchMenus, RegisteredTargetedAtPriorityZeroWithoutSwallowing) {
    stage::TouchDispatcher* td = director()->getTouchDispatcher();
    for (Kind kind : {Kind::MenuPanelZ, Kind::Move, Kind::Began, Kind::Panel}) {
        SCOPED_TRACE(nameOf(kind));
        stage::Menu* menu = build(kind);
        // A menu can be seen as either kind of delegate, so the cast chooses which registration is
        // asked for. It must be found as a targeted delegate and not as a standard one.
        EXPECT_TRUE(td->hasDelegate(static_cast<stage::TargetedTouchDelegate*>(menu)));
        EXPECT_FALSE(td->hasDelegate(static_cast<stage::StandardTouchDelegate*>(menu)));
        EXPECT_EQ(td->priorityOf(static_cast<stage::TargetedTouchDelegate*>(menu)), 0);
        EXPECT_FALSE(menu->isSwallowsTouches());
    }
    EXPECT_EQ(td->priorityOf(static_cast<stage::TargetedTouchDelegate*>(build(Kind::Button))),
              stage::TouchDispatcher::kMenuPriority);
}

// ZavMoveMenu fires on touch and MenuPanel on lifting, yet both must move the selected picture
// along with the finger in the same way.
TEST_F(TouchMenus, SlidingOnlyMovesTheSelectedPicture) {
    for (Kind kind : {Kind::Move, Kind::Panel}) {
        SCOPED_TRACE(nameOf(kind));
        build(kind);
        down(110, 240);
        EXPECT_TRUE(a->isSelected());
        EXPECT_EQ(a->getShownImage(), a->getSelectedImage());
        move(210, 240);
        // Leaving a has to unselect it before or while b is selected; two items must not look
        // pressed at once.
        EXPECT_FALSE(a->isSelected());
        EXPECT_EQ(a->getShownImage(), a->getNormalImage());
        EXPECT_TRUE(b->isSelected());
        move(160, 400);  // onto no item
        EXPECT_FALSE(a->isSelected() || b->isSelected());
        move(110, 240);  // back onto a
        EXPECT_TRUE(a->isSelected());
        up(110, 240);
        // Lifting restores the normal look even on the item the finger is on.
        EXPECT_FALSE(a->isSelected());
    }
    // build cleared the log for each kind, so this is MenuPanel's run alone. There are three
    // "scene moved" lines for the three moves, and although the finger passed over b, only a
    // fired.
    EXPECT_EQ(log, (Log{"scene began", "scene moved", "scene moved", "scene moved", "a", "scene ended"}))
        << "MenuPanel fires the item the finger is on when it lifts";
}

// Visibility and enabling are checked at the menu, at its items and at its parent. Each case
// changes one of these after the scene has started and then taps where a sits.
TEST_F(TouchMenus, HiddenDisabledOrHiddenAncestorRefuses) {
    struct Case {
        const char* name;
        // Receives the menu just built. Cases that change an item capture the fixture instead and
        // read a when they run, because each build makes a new one.
        std::function<void(stage::Menu*)> spoil;
    };
    const Case cases[] = {
        {"menu hidden", [](stage::Menu* m) { m->setVisible(false); }},
        {"menu disabled", [](stage::Menu* m) { m->setEnabled(false); }},
        {"parent hidden", [](stage::Menu* m) { m->getParent()->setVisible(false); }},
        {"item disabled", [this](stage::Menu*) { a->setEnabled(false); }},
        {"item hidden", [this](stage::Menu*) { a->setVisible(false); }},
    };
    for (Kind kind : {Kind::MenuPanelZ, Kind::Move, Kind::Began, Kind::Panel}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(nameOf(kind)) + ": " + c.name);
            stage::Menu* menu = build(kind);
            c.spoil(menu);
            down(110, 240);
            up(110, 240);
            // Only the item's own line is ruled out. The scene's lines differ between cases, since
            // hiding the parent hides the gesture layer too, and they are not what is tested here.
            for (const std::string& line : log) EXPECT_NE(line, "a");
            EXPECT_EQ(menu->getState(), stage::MenuState::Waiting);
        }
    }
}

TEST_F(TouchMenus, MenuPanelFiresOnlyStrictlyInsideTheBand) {
    // Design y 150 and 700 are 70.3125 and 328.125 points on the 480-point window.
    struct Case {
        float downY, upY;
        bool fires;
    };
    // The factor from design to window is 480 / 1024, so 150 gives 70.3125 and 700 gives 328.125.
    // Touches exactly on these edges do not fire, while 70.32 and 328.1 do. What counts is where
    // the finger lifts: down at 20 and up at 240 fires, but down at 240 and up at 400 or 70 does
    // not.
    const Case cases[] = {
        {240, 240, true},       {70.3125f, 70.3125f, false},
        {70.32f, 70.32f, true}, {328.125f, 328.125f, false},
        {328.1f, 328.1f, true}, {20, 20, false},
        {460, 460, false},      {240, 400, false},
        {20, 240, true},        {240, 70, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "down y " << c.downY << ", up y " << c.upY);
        log.clear();
        stage::Scene* scene = stage::Scene::create();
        // One item over the full height means that a touch is always on it, so a refusal can only
        // come from the band.
        MenuPanel* panel = MenuPanel::create(item("tall", "item-tall.png"), nullptr);
        panel->setPosition(160, 240);  // the item covers the whole window height
        scene->addChild(panel);
        show(scene);
        down(160, c.downY);
        // A finger that lifts elsewhere has to get there first, so the change of height is sent as
        // a move before the lift.
        if (c.upY != c.downY) move(160, c.upY);
        up(160, c.upY);
        // No gesture layer is on this scene, so the log holds the item's name or nothing.
        EXPECT_EQ(log, c.fires ? Log{"tall"} : Log{});
        EXPECT_FLOAT_EQ(panel->getWindowSize().height, 480);
    }
}

// Calls the later touch phases on a menu that never saw a touch begin. Each must leave the menu as
// it was and log an error that says where it happened.
TEST_F(TouchMenus, UnexpectedEventsAreLoggedWithTheirPlaceAndFireNothing) {
    struct Case {
        Kind kind;
        const char* file;
    };
    // ZavBeganMenu's messages name ZavMoveMenu.cpp as their place, so the two menus share that
    // handling and a change there affects both.
    const Case cases[] = {
        {Kind::Move, "ZavMoveMenu.cpp"}, {Kind::Began, "ZavMoveMenu.cpp"}, {Kind::Panel, "MenuPanel.cpp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.kind));
        stage::Menu* menu = build(c.kind);
        // The events bypass the dispatcher, so the touch is built by hand on top of item a, given
        // both in UI and in window coordinates. A menu that wrongly accepted it would select or
        // fire a.
        stage::Touch touch(7, director()->convertToUI({110, 240}), {110, 240});
        struct Unexpected {
            // A pointer to a member function of the base class still calls the override of the
            // actual menu, so one table serves all kinds.
            void (stage::Menu::*call)(stage::Touch*, stage::Event*);
            const char* message;
            const char* function;
        };
        const Unexpected events[] = {
            {&stage::Menu::touchMoved, "[Menu touchMoved] -- invalid state", "touchMoved"},
            {&stage::Menu::touchEnded, "[Menu touchEnded] -- invalid state", "touchEnded"},
            {&stage::Menu::touchCancelled, "[Menu touchCancelled] -- invalid state", "touchCancelled"},
        };
        for (const Unexpected& e : events) {
            const uint64_t mark = logMark();
            (menu->*e.call)(&touch, nullptr);
            bool found = false;
            for (const auto& line : stage::LogTail::instance().since(mark)) {
                const std::string& t = line.text;
                // Level, message, file name and function must all be found in the same line; parts
                // spread over several lines do not count.
                found |= line.level == stage::LogLevel::Error && t.find(e.message) != std::string::npos &&
                         t.find(c.file) != std::string::npos && t.find(e.function) != std::string::npos;
            }
            EXPECT_TRUE(found) << e.message;
        }
        EXPECT_TRUE(log.empty());
        EXPECT_FALSE(a->isSelected());
        EXPECT_EQ(menu->getState(), stage::MenuState::Waiting);
    }
}

// Compares the creators' item counts and attachment. Unlike ZavButton::btnAdd, the list forms here
// take all items up to the null, whether the parent or the first item is passed first.
TEST_F(TouchMenus, CreatorsTakeEveryItemUpToTheNull) {
    ZavButtonImage* x = item("x");
    ZavButtonImage* y = item("y");
    ZavButtonImage* z = item("z");
    stage::Scene* parent = stage::Scene::create();
    struct Case {
        const char* name;
        stage::Menu* menu;
        size_t items;
        bool attached;
    };
    // An empty call and a list that starts with null both give a usable menu without items, not a
    // null pointer.
    const Case cases[] = {
        {"ZavMenuPanel::create()", ZavMenuPanel::create(), 0, false},
        {"ZavMoveMenu::create(x, y, null)", ZavMoveMenu::create(x, y, nullptr), 2, false},
        {"ZavBeganMenu::createWithArray", ZavBeganMenu::createWithArray({z}), 1, false},
        {"MenuPanel::create(null)", MenuPanel::create(nullptr), 0, false},
        {"ZavMenuPanel::btnAdd",
         ZavMenuPanel::btnAdd(parent, 10, 20, item("p"), item("q"), item("r"), nullptr), 3, true},
        {"ZavMoveMenu::btnAdd", ZavMoveMenu::btnAdd(item("p"), parent, 10, 20, item("q"), nullptr), 2, true},
        {"ZavBeganMenu::btnAdd", ZavBeganMenu::btnAdd(parent, 10, 20, item("p"), nullptr), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.menu, nullptr);
        EXPECT_EQ(c.menu->getChildrenCount(), c.items);
        EXPECT_EQ(c.menu->getState(), stage::MenuState::Waiting);
        EXPECT_EQ(c.menu->getSelectedItem(), nullptr);
        // Menus from create have no parent until the caller attaches them, while btnAdd attaches
        // and places them at once.
        EXPECT_EQ(c.menu->getParent(), c.attached ? parent : nullptr);
        if (c.attached) {
            EXPECT_EQ(c.menu->getPosition(), (stage::Vec2{10, 20}));
        }
        // The priority is already 0 on menus that were never on a running scene, so it is set when
        // they are made.
        EXPECT_EQ(c.menu->getTouchPriority(), 0);
    }
    // The began menus are the toolkit's buttons, as the plain panel is an engine menu.
    EXPECT_NE(dynamic_cast<ZavButton*>(ZavBeganMenu::create()), nullptr);
    EXPECT_NE(dynamic_cast<ZavButton*>(ZavMenuPanel::create()), nullptr);
    // Converted to the engine's base class first, so that the cast asks at run time what the
    // object really is.
    EXPECT_EQ(dynamic_cast<ZavButton*>(static_cast<stage::Menu*>(MenuPanel::create())), nullptr);
    const uint64_t mark = logMark();
    // A null parent is logged but still gives a menu, which the caller may attach later.
    EXPECT_EQ(ZavMoveMenu::btnAdd(item("w"), nullptr, 0, 0, nullptr)->getParent(), nullptr);
    EXPECT_TRUE(loggedSince(mark, "ZavMoveMenu: menu made without a parent"));
}

// ZavMoveMenu fires while it is still handling the touch, so a callback may take the menu off the
// scene in the middle of its own handler. The rest of that touch must then go on without it.
TEST_F(TouchMenus, ACallbackThatRemovesTheMenuAtTouchBeganIsSafe) {
    stage::Menu* menu = build(Kind::Move);
    a->setCallback([this, menu](stage::MenuItem*) {
        log.push_back("a");
        menu->removeFromParent();
    });
    // The callback runs inside this call. When the move and the lift arrive, the menu is gone, but
    // the scene must still hear both.
    down(110, 240);
    move(120, 240);
    up(120, 240);
    // One more frame lets work that was put off until after the touch be finished before the
    // checks.
    frames(1);
    EXPECT_EQ(log, (Log{"a", "scene began", "scene moved", "scene ended"}));
    // A menu that has left the scene must also leave the dispatcher, or it would go on being
    // offered touches.
    EXPECT_FALSE(
        director()->getTouchDispatcher()->hasDelegate(static_cast<stage::TargetedTouchDelegate*>(menu)));
}

}  // namespace
