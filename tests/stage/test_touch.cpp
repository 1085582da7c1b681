/*
 * Drives touches and back keys through the Director into its dispatchers and compares what the
 * receivers heard, as a list of strings, with the exact list expected. Handlers and layers append
 * to the fixture's one log, so the order across receivers is checked as well as the content. Some
 * tests register handlers straight with the dispatcher; others go through layers, which register
 * by being on the running scene. Scene changes take effect in mainLoopStep(), so a layer test must
 * step the Director before its touches can arrive. Callbacks that remove or delete receivers test
 * changes made in the middle of a dispatch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "stage/core/Director.h"
#include "stage/core/TransitionScene.h"
#include "stage/input/KeypadDispatcher.h"
#include "stage/input/TouchDispatcher.h"
#include "stage/nodes/Layer.h"
#include "stage/nodes/Scene.h"

using namespace stage;

namespace {

using Log = std::vector<std::string>;

std::string phaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    return "?";
}

// Joins the ids with no separator, in the set's order: touches 1 and 2 give "12". The expected
// strings stay unambiguous only while the tests use one-digit ids.
std::string ids(const TouchSet& touches) {
    std::string s;
    for (Touch* t : touches) s += std::to_string(t->getId());
    return s;
}

// A standard handler: logs "name phase ids".
class SetHandler : public StandardTouchDelegate {
  public:
    SetHandler(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
    // The logged phase comes from the event, not from which callback ran, so all four can share
    // note().
    void touchesBegan(const TouchSet& t, Event* e) override { note(t, e); }
    void touchesMoved(const TouchSet& t, Event* e) override { note(t, e); }
    void touchesEnded(const TouchSet& t, Event* e) override { note(t, e); }
    void touchesCancelled(const TouchSet& t, Event* e) override { note(t, e); }
    std::function<void()> onEvent;
    // Keeps the pointers of the latest set, not copies of the touches, so read it while the touch
    // is still active.
    TouchSet last;

  private:
    void note(const TouchSet& t, Event* e) {
        log_->push_back(name_ + " " + phaseName(e->getPhase()) + " " + ids(t));
        last = t;
        if (onEvent) onEvent();
    }
    std::string name_;
    Log* log_;
};

// A targeted handler: claims the touches whose id is in `claims`; logs "name phase id".
class OneHandler : public TargetedTouchDelegate {
  public:
    OneHandler(std::string name, Log* log, std::string claims)
        : name_(std::move(name)), log_(log), claims_(claims) {}
    bool touchBegan(Touch* t, Event* e) override {
        note(t, e);
        // A text search, so claims "12" takes touch 1 and touch 2. The result matters only for the
        // began phase: true claims the touch and makes its later phases come here.
        return claims_.find(std::to_string(t->getId())) != std::string::npos;
    }
    void touchMoved(Touch* t, Event* e) override { note(t, e); }
    void touchEnded(Touch* t, Event* e) override { note(t, e); }
    void touchCancelled(Touch* t, Event* e) override { note(t, e); }
    std::function<void()> onEvent;

  private:
    void note(Touch* t, Event* e) {
        log_->push_back(name_ + " " + phaseName(e->getPhase()) + " " + std::to_string(t->getId()));
        // Runs after the entry is written, so a callback can look at log_.back() to learn which
        // event it is in.
        if (onEvent) onEvent();
    }
    std::string name_;
    Log* log_;
    std::string claims_;
};

class TouchTest : public ::testing::Test {
  protected:
    // The Director is a singleton: without a reset on both sides, scenes, delegates and active
    // touches would carry over from one test to the next.
    void SetUp() override { Director::resetForTests(); }
    void TearDown() override { Director::resetForTests(); }
    TouchDispatcher& td() { return *Director::getInstance()->getTouchDispatcher(); }
    // Gives every id the same point and builds exactly as many points as ids, so the input is
    // always well formed. A test of mismatched input has to call handleTouches() itself.
    static void touch(TouchPhase phase, std::vector<int> touchIds, float x = 10, float y = 10) {
        std::vector<Vec2> points(touchIds.size(), Vec2{x, y});
        Director::getInstance()->handleTouches(phase, touchIds, points);
    }
    Log log_;
};

TEST_F(TouchTest, PrioritiesOrderStandardAndTargetedAlikeAndSwallowingHidesTouches) {
    // The game's own mix: a strip at -150 that does not swallow, a menu at -128 that does, the scene's
    // layer at 0 as a standard delegate, and a later non-swallowing menu at 0.
    OneHandler strip("strip", &log_, "12");
    OneHandler menu("menu", &log_, "1");
    SetHandler layer("layer", &log_);
    OneHandler panel("panel", &log_, "2");
    SetHandler late("late", &log_);
    // Registered from last to first, so the expected order can only come from the priorities. The
    // panel and the layer share priority 0 and the layer is added first, yet the panel hears
    // first: at equal priority targeted delegates go before standard ones.
    td().addStandardDelegate(&late, 5);
    td().addStandardDelegate(&layer, 0);
    td().addTargetedDelegate(&panel, 0, false);
    td().addTargetedDelegate(&menu, TouchDispatcher::kMenuPriority, true);
    td().addTargetedDelegate(&strip, -150, false);

    // The strip claims both touches but does not swallow, so the menu is still offered both. The
    // menu claims and swallows 1 and declines 2, which goes on to the panel; the panel claims it
    // without swallowing, so the two standard handlers get it too.
    touch(TouchPhase::Began, {1, 2});
    touch(TouchPhase::Moved, {1, 2});
    touch(TouchPhase::Ended, {1});
    touch(TouchPhase::Cancelled, {2});
    const Log expected = {
        // began: everyone in priority order; the menu takes touch 1 away from the later ones.
        "strip began 1", "strip began 2", "menu began 1", "menu began 2", "panel began 2", "layer began 2",
        "late began 2",
        // moved: targeted handlers hear only what they claimed; 1 stays hidden behind the menu.
        "strip moved 1", "strip moved 2", "menu moved 1", "panel moved 2", "layer moved 2", "late moved 2",
        "strip ended 1", "menu ended 1", "strip cancelled 2", "panel cancelled 2", "layer cancelled 2",
        "late cancelled 2"};
    EXPECT_EQ(log_, expected);
    // Ended and Cancelled both retire a touch: one of the two left each way.
    EXPECT_EQ(td().activeTouchCount(), 0u);
}

TEST_F(TouchTest, TouchesCarryTheirHistoryInBothSpaces) {
    Director::getInstance()->setFrameSize(640, 960);
    SetHandler layer("layer", &log_);
    td().addStandardDelegate(&layer, 0);
    Director::getInstance()->handleTouch(TouchPhase::Began, 7, {100, 900});
    Director::getInstance()->handleTouch(TouchPhase::Moved, 7, {120, 800});
    Director::getInstance()->handleTouch(TouchPhase::Moved, 7, {140, 700});
    // An assertion that stops the test, because the next line indexes the set.
    ASSERT_EQ(layer.last.size(), 1u);
    const Touch* t = layer.last[0];
    EXPECT_EQ(t->getId(), 7);
    EXPECT_EQ(t->getLocation(), (Vec2{70, 130}));  // GL: halved, y flipped
    // Worked from the 960-high frame: the move before was at (120, 800), giving 120 / 2 = 60 and
    // (960 - 800) / 2 = 80. The start, (100, 900), gives (50, 30) the same way.
    EXPECT_EQ(t->getPreviousLocation(), (Vec2{60, 80}));
    EXPECT_EQ(t->getStartLocation(), (Vec2{50, 30}));
    EXPECT_EQ(t->getLocationInView(), (Vec2{140, 700}));
    EXPECT_EQ(t->getStartLocationInView(), (Vec2{100, 900}));
    // Current minus previous in GL space: (70 - 60, 130 - 80). The finger moved up the screen, so
    // y is positive.
    EXPECT_EQ(t->getDelta(), (Vec2{10, 50}));
}

TEST_F(TouchTest, UnknownIdsAndMismatchedInputAreIgnored) {
    SetHandler layer("layer", &log_);
    td().addStandardDelegate(&layer, 0);
    touch(TouchPhase::Moved, {4});
    touch(TouchPhase::Ended, {4});
    // Two ids but one point: the whole call is dropped, including touch 1, which does have a
    // point.
    Director::getInstance()->handleTouches(TouchPhase::Began, {1, 2}, {Vec2{1, 1}});
    EXPECT_TRUE(log_.empty());
    touch(TouchPhase::Began, {3});
    touch(TouchPhase::Began, {3});  // the host lost the end: the touch starts over
    // The second Began replaces the active touch with the same id instead of adding to it.
    EXPECT_EQ(td().activeTouchCount(), 1u);
}

TEST_F(TouchTest, HandlersChangedDuringADispatchTakeEffectSafely) {
    // On the heap, unlike the others, so that the claimer's callback can destroy it in
    // mid-dispatch.
    auto* first = new SetHandler("first", &log_);
    SetHandler second("second", &log_);
    SetHandler added("added", &log_);
    OneHandler claimer("claimer", &log_, "1");
    td().addTargetedDelegate(&claimer, -10, true);
    td().addStandardDelegate(first, 0);
    td().addStandardDelegate(&second, 1);
    // The claimer removes the first handler, which is destroyed, and adds another; the second one removes
    // itself.
    claimer.onEvent = [&] {
        // The claimer is offered both touches, so this callback runs twice in one dispatch.
        // Nulling the captured pointer makes the second run do nothing.
        if (first) {
            // Must come before the delete, so that the dispatcher no longer refers to the handler
            // when it goes.
            td().removeDelegate(first);
            delete first;
            first = nullptr;
            td().addStandardDelegate(&added, 2);
        }
    };
    second.onEvent = [&] { td().removeDelegate(&second); };
    touch(TouchPhase::Began, {1, 2});
    touch(TouchPhase::Moved, {2});
    // The first handler was registered when the dispatch began but is never called. The added one
    // misses the began in progress and hears from the next dispatch on.
    EXPECT_EQ(log_, (Log{"claimer began 1", "claimer began 2", "second began 2", "added moved 2"}));
    EXPECT_EQ(td().delegateCount(), 2u);
    // The claimer removed while it holds a touch: the touch's later events go to nobody, without harm.
    td().removeDelegate(&claimer);
    touch(TouchPhase::Ended, {1, 2});
    // The entry is "2", not "12": touch 1 was swallowed when it began and stays hidden after its
    // claimer has gone.
    EXPECT_EQ(log_.back(), "added ended 2");
}

// A touch-enabled layer that logs its touch sets.
class TouchLayer : public Layer {
  public:
    // The layer comes back autoreleased, so the caller must add it to a parent to keep it and must
    // not release it.
    static TouchLayer* make(Log* log, const char* name) {
        auto* l = new TouchLayer();
        l->init();
        l->log_ = log;
        l->name_ = name;
        l->setTouchEnabled(true);
        l->setKeypadEnabled(true);
        l->autorelease();
        return l;
    }
    void touchesBegan(const TouchSet& t, Event*) override { log_->push_back(name_ + " began " + ids(t)); }
    void touchesMoved(const TouchSet& t, Event*) override { log_->push_back(name_ + " moved " + ids(t)); }
    void touchesEnded(const TouchSet& t, Event*) override { log_->push_back(name_ + " ended " + ids(t)); }
    void touchesCancelled(const TouchSet& t, Event*) override {
        log_->push_back(name_ + " cancelled " + ids(t));
    }
    void keyBackClicked() override { log_->push_back(name_ + " back"); }

  private:
    Log* log_ = nullptr;
    std::string name_;
};

Scene* sceneWith(Layer* layer) {
    Scene* s = Scene::create();
    s->addChild(layer);
    return s;
}

TEST_F(TouchTest, LayersTakeTouchesAndKeysOnlyWhileOnTheStage) {
    Director* d = Director::getInstance();
    TouchLayer* layer = TouchLayer::make(&log_, "a");
    d->runWithScene(sceneWith(layer));
    // runWithScene() only queues the scene; the layer registers when the first step puts it on the
    // stage.
    touch(TouchPhase::Began, {1});  // not on the stage yet
    EXPECT_FALSE(d->handleBackKey());
    d->mainLoopStep();
    // A layer is both a standard and a targeted delegate; the cast picks which of the two is asked
    // about.
    EXPECT_TRUE(td().hasDelegate(static_cast<StandardTouchDelegate*>(layer)));
    EXPECT_EQ(td().priorityOf(static_cast<StandardTouchDelegate*>(layer)), 0);
    touch(TouchPhase::Began, {2});
    EXPECT_TRUE(d->handleBackKey());
    // Switched off while touch 2 is down: its end is not delivered, so the log has no "a ended 2".
    layer->setTouchEnabled(false);
    touch(TouchPhase::Ended, {2});
    d->replaceScene(Scene::create());
    d->mainLoopStep();
    EXPECT_FALSE(d->handleBackKey());
    EXPECT_EQ(td().delegateCount(), 0u);
    EXPECT_EQ(log_, (Log{"a began 2", "a back"}));
}

TEST_F(TouchTest, ALayerMayRemoveAndDestroyItselfFromItsTouchHandler) {
    struct Quitter : Layer {
        bool* gone = nullptr;
        ~Quitter() override { *gone = true; }
        // Drops the scene's reference, the last one, while the dispatcher is still delivering to
        // this layer.
        void touchesBegan(const TouchSet&, Event*) override { removeFromParent(); }
    };
    bool gone = false;
    auto* q = new Quitter();
    q->init();
    q->gone = &gone;
    q->setTouchEnabled(true);
    Scene* s = sceneWith(q);
    // Gives up the reference from new, leaving the scene as the only owner. Otherwise
    // removeFromParent() would not destroy the layer.
    q->release();
    TouchLayer* after = TouchLayer::make(&log_, "after");
    s->addChild(after);
    Director::getInstance()->runWithScene(s);
    Director::getInstance()->mainLoopStep();
    touch(TouchPhase::Began, {1});
    EXPECT_TRUE(gone);
    touch(TouchPhase::Ended, {1});
    // The next layer misses nothing although the one before it vanished during the same dispatch.
    EXPECT_EQ(log_, (Log{"after began 1", "after ended 1"}));
}

TEST_F(TouchTest, NothingIsDispatchedWhileATransitionRuns) {
    Director* d = Director::getInstance();
    d->runWithScene(sceneWith(TouchLayer::make(&log_, "old")));
    d->mainLoopStep();
    touch(TouchPhase::Began, {1});
    d->replaceScene(TransitionScene::create(0.5f, sceneWith(TouchLayer::make(&log_, "new"))));
    // This step starts the transition and cancels touch 1 for the old scene, so the moved and
    // ended sent for it below reach nobody.
    d->mainLoopStep();
    ASSERT_TRUE(d->isInTransition());
    touch(TouchPhase::Moved, {1});
    touch(TouchPhase::Began, {2});
    touch(TouchPhase::Ended, {1});
    // The back key waits for the transition's end (tests/stage/test_transition_keys.cpp).
    EXPECT_TRUE(d->handleBackKey());
    EXPECT_EQ(log_, (Log{"old began 1", "old cancelled 1"}));
    // Enough steps for the 0.5 second transition to run out.
    for (int i = 0; i < 30; ++i) d->mainLoopStep();
    ASSERT_FALSE(d->isInTransition());
    // A touch that began during the transition stays silent to its end; new touches arrive as usual.
    touch(TouchPhase::Moved, {2});
    touch(TouchPhase::Ended, {2});
    touch(TouchPhase::Began, {3});
    // The touch held when the transition started was cancelled for the old scene.
    EXPECT_EQ(log_, (Log{"old began 1", "old cancelled 1", "new back", "new began 3"}));
}

TEST_F(TouchTest, OneByOneLayersRegisterAsTargetedWithTheirPriority) {
    struct Grabber : Layer {
        Log* log = nullptr;
        bool touchBegan(Touch* t, Event*) override {
            log->push_back("grab " + std::to_string(t->getId()));
            return true;
        }
    };
    auto* g = new Grabber();
    g->init();
    g->log = &log_;
    // Mode and priority are set before the layer is on the stage, so it registers with them from
    // the start.
    g->setTouchMode(TouchMode::OneByOne);
    g->setTouchPriority(-150);
    g->setTouchEnabled(true);
    TouchLayer* plain = TouchLayer::make(&log_, "plain");
    Scene* s = sceneWith(plain);
    s->addChild(g);
    g->release();
    Director::getInstance()->runWithScene(s);
    Director::getInstance()->mainLoopStep();
    EXPECT_EQ(td().priorityOf(static_cast<TargetedTouchDelegate*>(g)), -150);
    touch(TouchPhase::Began, {1});
    // The grabber was added to the scene after the plain layer but hears first, through its
    // priority of -150.
    EXPECT_EQ(log_, (Log{"grab 1"}));  // swallowed by default
    // Reaches the existing registration: the very next touch passes on to the plain layer without
    // the grabber being registered again.
    g->setSwallowsTouches(false);
    touch(TouchPhase::Began, {2});
    EXPECT_EQ(log_, (Log{"grab 1", "grab 2", "plain began 2"}));
}

TEST_F(TouchTest, KeypadDelegatesMayLeaveDuringTheKey) {
    struct Key : KeypadDelegate {
        Key(KeypadDispatcher* k, Log* l, std::string n) : kd(k), log(l), name(std::move(n)) {}
        KeypadDispatcher* kd;
        Log* log;
        std::string name;
        KeypadDelegate* drop = nullptr;
        void keyBackClicked() override {
            log->push_back(name);
            if (drop) kd->removeDelegate(drop);
        }
    };
    // A dispatcher of the test's own, so only the two delegates added here can take the key.
    KeypadDispatcher kd;
    Key a(&kd, &log_, "a"), b(&kd, &log_, "b");
    a.drop = &b;
    kd.addDelegate(&a);
    kd.addDelegate(&b);
    kd.addDelegate(&a);  // once only
    EXPECT_TRUE(kd.dispatchKey(KeypadKey::Back));
    // b was registered when the key came but is removed before its turn, so it is not called. The
    // single "a" also shows that the repeated add had no effect.
    EXPECT_EQ(log_, (Log{"a"}));
    EXPECT_EQ(kd.delegateCount(), 1u);
}

}  // namespace

TEST_F(TouchTest, ASwallowingHandlerThatLeavesDuringItsOwnCallbackStillHidesItsTouch) {
    // A menu whose item callback removes the menu: the touch it claimed must not reach the layer below,
    // whichever phase the menu leaves in.
    for (TouchPhase leaveIn : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}) {
        SCOPED_TRACE(phaseName(leaveIn));
        // SetUp() runs once for the whole test, so each pass of the loop resets the Director and
        // the log itself.
        Director::resetForTests();
        log_.clear();
        OneHandler menu("menu", &log_, "1");
        SetHandler layer("layer", &log_);
        td().addTargetedDelegate(&menu, TouchDispatcher::kMenuPriority, true);
        td().addStandardDelegate(&layer, 0);
        menu.onEvent = [&] {
            // For the began phase this removes the menu before its touchBegan() has returned true;
            // the claim must count all the same.
            if (log_.back() == "menu " + phaseName(leaveIn) + " 1") td().removeDelegate(&menu);
        };
        touch(TouchPhase::Began, {1});
        touch(TouchPhase::Moved, {1});
        touch(TouchPhase::Ended, {1});
        // rfind with position 0 can match only at the start of the line, so this asks whether the
        // line begins with "layer".
        for (const std::string& line : log_) EXPECT_EQ(line.rfind("layer", 0), std::string::npos) << line;
        // Proves that the callback did fire in the chosen phase; otherwise the check above could
        // pass with the menu still in place.
        EXPECT_FALSE(td().hasDelegate(&menu));
        // The next touch reaches the layer as usual.
        log_.clear();
        touch(TouchPhase::Began, {2});
        EXPECT_EQ(log_, (Log{"layer began 2"}));
        touch(TouchPhase::Ended, {2});
    }
}
