// The two-button alert view: layout, pop-in, buttons through the real touch path, and what it leaves to
// the scene beneath.

#include <gtest/gtest.h>

#include <string>

#include "game/scenes/title/AlertView.h"
#include "stage/actions/ActionInstant.h"
#include "stage/nodes/Label.h"
#include "stage/nodes/Layer.h"
#include "stage/nodes/Menu.h"
#include "stage/nodes/MenuItem.h"
#include "stage/nodes/Scene.h"
#include "stage/nodes/Sprite.h"
#include "tests/game/GameTestSupport.h"

namespace {

// The alert's owner: counts its callbacks and the touches that reach it.
class Owner : public stage::Layer {
  public:
    // The object is autoreleased, so it lives on only if something retains it: SetUp puts it into
    // the scene in the same step.
    static Owner* create() {
        auto* owner = new Owner();
        owner->init();
        owner->autorelease();
        return owner;
    }
    // Both callbacks store their argument as well as counting, so a test can check what the alert
    // hands over and not just that it called.
    void onFirst(stage::Ref* argument) {
        ++first;
        lastArgument = argument;
    }
    void onSecond(stage::Ref* argument) {
        ++second;
        lastArgument = argument;
    }
    // Counts calls, not fingers: the touch set is ignored, so two touches delivered together would
    // add one.
    void touchesBegan(const stage::TouchSet&, stage::Event*) override { ++touches; }

    int first = 0;
    int second = 0;
    int touches = 0;
    stage::Ref* lastArgument = nullptr;
};

// Sizes of the pictures made in SetUp. The expected positions below are worked out from them, so
// changing one moves the expectations along with the picture.
constexpr float kBodyW = 400, kBodyH = 300, kButtonW = 120, kButtonH = 50;

// Gives each test a running scene with a touch-enabled owner that is both the alert's parent and
// its callback target, so one object shows which button fired and which touches got past the
// alert.
class AlertViewTest : public gametest::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The pictures are added before any test opens an alert, because the body and button sizes
        // in the layout checks come from them.
        gametest::addTestPicture("alertbg.png", 768, 1024);
        gametest::addTestPicture("alert_body.png", static_cast<int>(kBodyW), static_cast<int>(kBodyH));
        gametest::addTestPicture("alert_button1.png", static_cast<int>(kButtonW), static_cast<int>(kButtonH));
        stage::Scene* scene = stage::Scene::create();
        owner = Owner::create();
        // Without this the owner would get no touches, and the test of touches beside the buttons
        // could not count any.
        owner->setTouchEnabled(true);
        scene->addChild(owner);
        runScene(scene);
    }

    // Each call adds another alert at z-order 100 and leaves earlier ones open; a test that wants
    // only one must remove the last itself.
    AlertView* open(const std::string& message = "FREE for a limited time! Try it Now?",
                    const std::string& title = "Sky Blocks") {
        AlertView* alert =
            AlertView::create(title, message, "OK", "Cancel", owner, callfuncO_selector(Owner::onFirst),
                              callfuncO_selector(Owner::onSecond));
        owner->addChild(alert, 100);
        return alert;
    }
    // Goes through the transforms of all the node's parents, so the result depends on the body's
    // scale at that moment. Tests that tap a button first wait 300 ms for the pop-in.
    static stage::Vec2 worldCentre(const stage::Node* node) {
        const stage::Size size = node->getContentSize();
        return node->convertToWorldSpace(stage::Vec2{size.width / 2, size.height / 2});
    }
    // Press and release with no frame between them, so two taps in a row both land before the next
    // frame.
    static void tap(stage::Vec2 p) {
        down(p.x, p.y);
        up(p.x, p.y);
    }

    // Not owning: the scene keeps the layer alive as its child.
    Owner* owner = nullptr;
};

TEST_F(AlertViewTest, LayoutOnTheBodyAndPopIn) {
    AlertView* alert = open();
    EXPECT_EQ(alert->getContentSize(), (stage::Size{0, 0})) << "scales around its own position";
    EXPECT_EQ(alert->getPosition(), (stage::Vec2{160, 240}));
    EXPECT_TRUE(alert->isTouchEnabled());

    stage::Sprite* backdrop = alert->backdrop();
    EXPECT_EQ(backdrop->getZOrder(), 1000);
    EXPECT_EQ(backdrop->getPosition(), (stage::Vec2{0, 0}));
    EXPECT_EQ(backdrop->getColor(), (stage::Color3B{255, 0, 0}));
    EXPECT_EQ(backdrop->getOpacity(), 0);
    EXPECT_EQ(alert->body()->getZOrder(), 1001);
    EXPECT_EQ(alert->body()->getPosition(), (stage::Vec2{0, 0}));

    EXPECT_EQ(alert->buttonMenu()->getParent(), alert->body());
    // With the test pictures this is (200, 41): half of 400 across, and 25 + 16 up.
    EXPECT_EQ(alert->buttonMenu()->getPosition(), (stage::Vec2{kBodyW / 2, kButtonH / 2 + 16}));
    // Side by side with 7 points between them, the first on the left.
    const stage::Vec2 left = alert->buttonItem(0)->getPosition();
    const stage::Vec2 right = alert->buttonItem(1)->getPosition();
    // Centre to centre, so one whole button width plus the gap: 120 + 7 = 127.
    EXPECT_FLOAT_EQ(right.x - left.x, kButtonW + 7);
    EXPECT_FLOAT_EQ(left.y, right.y);

    EXPECT_EQ(alert->titleLabel()->getParent(), alert->body());
    EXPECT_EQ(alert->titleLabel()->getPosition(), (stage::Vec2{kBodyW / 2, kBodyH - 40}));
    EXPECT_FLOAT_EQ(alert->titleLabel()->getFontSize(), 25);
    EXPECT_EQ(alert->titleLabel()->getFontName(), "angrybirdsregular");
    EXPECT_EQ(alert->messageLabel()->getPosition(), (stage::Vec2{kBodyW / 2, kBodyH - 100}));
    EXPECT_FLOAT_EQ(alert->messageLabel()->getFontSize(), 20);
    EXPECT_FLOAT_EQ(alert->messageLabel()->getDimensions().width, kBodyW - 20);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const stage::Label* label = nullptr;
        // The item's label is found by type among its children; if there were several, the last
        // would be the one checked.
        for (const stage::Node* child : alert->buttonItem(i)->getChildren()) {
            if (auto* l = dynamic_cast<const stage::Label*>(child)) label = l;
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), i == 0 ? "OK" : "Cancel");
        EXPECT_EQ(label->getPosition(), (stage::Vec2{kButtonW / 2, kButtonH / 2 + 6}));
        EXPECT_EQ(label->getColor(), (stage::Color3B{0, 0, 0}));
        EXPECT_FLOAT_EQ(label->getFontSize(), 20);
    }

    // Pop-in: the backdrop reaches 225 in 0.1 s; the body swells to 1.1, dips to 0.9 and settles at 1.
    waitMs(150);
    // The waits add up, so the scale is sampled at about 150, 250 and 350 ms. The first two checks
    // allow 0.02 because a frame need not fall exactly on the peak or the dip.
    EXPECT_EQ(backdrop->getOpacity(), 225);
    EXPECT_NEAR(alert->body()->getScale(), 1.1f, 0.02f);
    waitMs(100);
    EXPECT_NEAR(alert->body()->getScale(), 0.9f, 0.02f);
    waitMs(100);
    EXPECT_FLOAT_EQ(alert->body()->getScale(), 1.0f);
}

TEST_F(AlertViewTest, LongMessageWrapsOntoCentredLines) {
    // Both alerts are open at once and differ only in their message, so the short one's height
    // serves as the height of a single line.
    AlertView* shortOne = open("Try it");
    AlertView* longOne = open(
        "FREE for a limited time! Try it Now? A long message that cannot fit on one line "
        "of the alert's body and so goes on below");
    const stage::Size one = shortOne->messageLabel()->getContentSize();
    const stage::Size many = longOne->messageLabel()->getContentSize();
    // With a height of zero the next comparison would hold for any text and prove nothing.
    ASSERT_GT(one.height, 0) << "a font resolves";
    // More than two lines' height, so the text must have wrapped at least twice, with some slack
    // for line spacing.
    EXPECT_GE(many.height, 2.5f * one.height);
    EXPECT_LE(many.width, kBodyW - 20 + 0.5f);
}

TEST_F(AlertViewTest, TitleWiderThanTheBodyShrinksUniformlyToFitBesideTheMargin) {
    // 380 points: the body's 400 less 10 at either side.
    constexpr float kRoom = kBodyW - 20;
    struct Case {
        const char* title;
        bool shrinks;
    };
    const Case cases[] = {
        {"Sky Blocks", false},
        {"Super Monster Doctor: the Dentist Club 2", true},  // 40 characters
        {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", true},  // 40 of the widest letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        AlertView* alert = open("Try it", c.title);
        waitMs(300);  // the body has settled at scale 1
        stage::Label* label = alert->titleLabel();
        EXPECT_EQ(label->getString(), c.title);
        EXPECT_FLOAT_EQ(label->getFontSize(), 25);
        EXPECT_EQ(label->getPosition(), (stage::Vec2{kBodyW / 2, kBodyH - 40}));
        const float width = label->getContentSize().width;
        ASSERT_GT(width, 0) << "a font resolves";
        // The content size is the width before scaling, so this checks that the case really is too
        // wide or not. A title 500 wide, for example, would need a scale of 0.76 to fill the 380.
        EXPECT_EQ(width > kRoom, c.shrinks);
        EXPECT_FLOAT_EQ(label->getScaleX(), label->getScaleY()) << "never squashed";
        if (c.shrinks) {
            EXPECT_NEAR(label->getScaleX() * width, kRoom, 0.01f) << "as large as the room allows";
        } else {
            EXPECT_FLOAT_EQ(label->getScaleX(), 1.0f);
        }
        // On the body, the title keeps 10 points free at either side.
        const stage::Rect box = label->boundingBox();
        // The box is in the body's coordinates with the scale applied: a title shrunk to 380 and
        // centred at 200 runs from 10 to 390.
        EXPECT_GE(box.minX(), 10 - 0.01f);
        EXPECT_LE(box.maxX(), kBodyW - 10 + 0.01f);
        alert->removeFromParent(true);
    }
}

TEST_F(AlertViewTest, EachButtonCallsOnlyItsCallbackOnceAndTheAlertGoes) {
    for (int button : {0, 1}) {
        SCOPED_TRACE(button);
        // The owner is shared by both rounds, so the counts start again for each button.
        owner->first = owner->second = 0;
        AlertView* alert = open();
        // Holds a reference, because the alert leaves its parent during the test and is still
        // queried afterwards.
        stage::RefPtr<AlertView> watch(alert);
        waitMs(300);
        // Taken while the button still exists; the same point is tapped again once the alert has
        // gone.
        const stage::Vec2 at = worldCentre(alert->buttonItem(button));
        tap(at);
        tap(at);  // a second touch before the frame does nothing more
        // The closing flag is already set before a frame has run, while the callback counts are
        // read only after one.
        EXPECT_TRUE(alert->isClosing());
        frames(1);
        EXPECT_EQ(owner->first, button == 0 ? 1 : 0);
        EXPECT_EQ(owner->second, button == 1 ? 1 : 0);
        EXPECT_EQ(owner->lastArgument, owner) << "the target is the callback's argument";
        EXPECT_EQ(alert->getParent(), nullptr) << "gone on the next frame";
        EXPECT_EQ(alert->getNumberOfRunningActions(), 0u);
        frames(5);
        tap(at);
        frames(1);
        // The last tap hit the place where the button had been, and the total is still one.
        EXPECT_EQ(owner->first + owner->second, 1);
    }
}

TEST_F(AlertViewTest, TouchesOffTheButtonsReachTheSceneBeneath) {
    AlertView* alert = open();
    waitMs(300);
    // Inside the body, above the buttons.
    const stage::Vec2 onBody = alert->body()->convertToWorldSpace(stage::Vec2{kBodyW / 2, kBodyH - 60});
    tap(onBody);
    // The tap went through the body to the owner and set off neither button.
    EXPECT_EQ(owner->touches, 1);
    EXPECT_EQ(owner->first + owner->second, 0);
    // A button's touch is the menu's alone.
    tap(worldCentre(alert->buttonItem(0)));
    // Still 1 from the tap before: the menu kept this one from the owner.
    EXPECT_EQ(owner->touches, 1);
}

}  // namespace

namespace {

TEST_F(AlertViewTest, MissingPicturesLeaveAnAlertThatStillOpensAndCloses) {
    // The texture cache logs each missing file once per process; here only the alert's survival matters.
    stage::TextureCache::getInstance()->removeAllTextures();
    // Opened after the cache is emptied, since SetUp had already added the pictures.
    AlertView* alert = open();
    ASSERT_NE(alert, nullptr);
    stage::RefPtr<AlertView> watch(alert);
    waitMs(300);
    EXPECT_EQ(alert->getParent(), owner);
    // Removed directly and not through a button, so neither callback may run and the sum stays 0.
    alert->removeFromParent();
    frames(1);
    EXPECT_EQ(owner->first + owner->second, 0);
}

}  // namespace
