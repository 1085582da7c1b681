#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "stage/actions/Action.h"
#include "stage/base/Clock.h"
#include "stage/base/Log.h"
#include "stage/core/Application.h"
#include "stage/core/Director.h"
#include "stage/core/MainThreadQueue.h"
#include "stage/core/NotificationCenter.h"
#include "stage/core/Scheduler.h"
#include "stage/core/TransitionScene.h"
#include "stage/input/TouchDelegate.h"
#include "stage/input/TouchDispatcher.h"
#include "stage/nodes/Layer.h"
#include "stage/nodes/Scene.h"
#include "stage/render/Renderer.h"

using namespace stage;

namespace {

// The reset before a test clears what other code left in the singleton; the reset after it drops
// the scenes while log_ still exists, since a base class member is destroyed later than TearDown
// runs.
class DirectorTest : public ::testing::Test {
  protected:
    void SetUp() override { Director::resetForTests(); }
    void TearDown() override { Director::resetForTests(); }
    static Director* d() { return Director::getInstance(); }
    std::vector<std::string> log_;  // outlives the scenes, which log until the tear-down resets them
    // On the virtual clock a step is 1/60 s long, so step(60) is one second and step(30) half a
    // second.
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) d()->mainLoopStep();
    }
};

void expectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-3);
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-3);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
}

// One screen and what the cropping policy must make of it: scale in pixels per point, where the
// whole window lies in the frame, and how much of it can be seen.
struct FrameCase {
    const char* name;
    Size frame;
    float scale;
    Rect viewport;  // pixels
    Size visible;   // points
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

class NoBorderPolicy : public DirectorTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(NoBorderPolicy, ScalesByTheLargerRatioCentredAndCropped) {
    const FrameCase& c = GetParam();
    d()->setFrameSize(c.frame.width, c.frame.height);
    // Without a policy argument the window is cropped to fill the frame. For the 768 x 1024
    // tablet, 768 / 320 = 2.4 beats 1024 / 480 = 2.13, so the window becomes 768 x 1152 pixels.
    // The 128 pixels too many are split evenly, which puts the viewport at y -64.
    d()->setDesignResolutionSize(320, 480);
    EXPECT_EQ(d()->getWinSize(), (Size{320, 480}));
    EXPECT_FLOAT_EQ(d()->getContentScale(), c.scale);
    const Rect v = d()->getViewportRect();
    expectNear(v, c.viewport);
    EXPECT_NEAR(d()->getVisibleSize().width, c.visible.width, 1e-3);
    EXPECT_NEAR(d()->getVisibleSize().height, c.visible.height, 1e-3);
    // The centre of the frame is the centre of the window, whatever is cropped.
    const Vec2 centre = d()->convertToGL({c.frame.width / 2, c.frame.height / 2});
    EXPECT_NEAR(centre.x, 160, 1e-3);
    EXPECT_NEAR(centre.y, 240, 1e-3);
    // The top-left pixel of the frame is the top-left of the visible part, y up.
    const Vec2 topLeft = d()->convertToGL({0, 0});
    EXPECT_NEAR(topLeft.x, d()->getVisibleOrigin().x, 1e-3);
    EXPECT_NEAR(topLeft.y, d()->getVisibleOrigin().y + c.visible.height, 1e-3);
    // The two conversions must undo one another, also for a point that is neither the centre nor a
    // corner.
    const Vec2 round = d()->convertToUI(d()->convertToGL({12, 34}));
    EXPECT_NEAR(round.x, 12, 1e-3);
    EXPECT_NEAR(round.y, 34, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Director, NoBorderPolicy,
    ::testing::Values(FrameCase{"same_aspect_double", {640, 960}, 2, {0, 0, 640, 960}, {320, 480}},
                      // 3:4 tablet, wider than 2:3: the width ratio wins, top and bottom are cut.
                      FrameCase{"tablet_3_4", {768, 1024}, 2.4f, {0, -64, 768, 1152}, {320, 1024 / 2.4f}},
                      // 9:16 phone: the height ratio wins too (narrower than 2:3), the sides are cut.
                      FrameCase{"phone_9_16", {1080, 1920}, 4, {-100, 0, 1280, 1920}, {270, 480}},
                      // Wider than 2:3: the width ratio wins, top and bottom are cut.
                      FrameCase{"wide_1_1", {600, 600}, 1.875f, {0, -150, 600, 900}, {320, 320}}),
    [](const auto& p) { return std::string(p.param.name); });

// Show-all scales by the smaller ratio, centres the whole window and sees all of it; expand scales and centres
// the same way and sees the whole surface; auto is expand on every shape, whatever the touch-safe area, and
// decides again when the frame changes.
TEST_F(DirectorTest, ShowAllAndAutoPolicies) {
    struct Case {
        Size frame;
        ResolutionPolicy policy;
        ResolutionPolicy inForce;
        float scale;
        Rect viewport;
    };
    const Rect safe{10, 5, 300, 470};  // auto crops height / width 470 / 320 .. 480 / 300
    const Case cases[] = {
        {{640, 960}, ResolutionPolicy::ShowAll, ResolutionPolicy::ShowAll, 2, {0, 0, 640, 960}},
        {{1080, 1920}, ResolutionPolicy::ShowAll, ResolutionPolicy::ShowAll, 3.375f, {0, 150, 1080, 1620}},
        {{768, 1024},
         ResolutionPolicy::ShowAll,
         ResolutionPolicy::ShowAll,
         2.1333333f,
         {42.6666667f, 0, 682.6666667f, 1024}},
        {{640, 960}, ResolutionPolicy::Auto, ResolutionPolicy::Expand, 2, {0, 0, 640, 960}},
        {{600, 960}, ResolutionPolicy::Auto, ResolutionPolicy::Expand, 1.875f, {0, 30, 600, 900}},
        {{590, 960}, ResolutionPolicy::Auto, ResolutionPolicy::Expand, 1.84375f, {0, 37.5f, 590, 885}},
        {{1080, 1920}, ResolutionPolicy::Auto, ResolutionPolicy::Expand, 3.375f, {0, 150, 1080, 1620}},
        {{640, 930}, ResolutionPolicy::Auto, ResolutionPolicy::Expand, 1.9375f, {10, 0, 620, 930}},
        {{1080, 1920}, ResolutionPolicy::Expand, ResolutionPolicy::Expand, 3.375f, {0, 150, 1080, 1620}},
        {{2400, 1080}, ResolutionPolicy::Expand, ResolutionPolicy::Expand, 2.25f, {840, 0, 720, 1080}},
        {{640, 960}, ResolutionPolicy::NoBorder, ResolutionPolicy::NoBorder, 2, {0, 0, 640, 960}},
        {{600, 960}, ResolutionPolicy::NoBorder, ResolutionPolicy::NoBorder, 2, {-20, 0, 640, 960}},
    };
    d()->setTouchSafeArea(safe);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame.width) + "x" + std::to_string(c.frame.height));
        d()->setFrameSize(c.frame.width, c.frame.height);
        d()->setDesignResolutionSize(320, 480, c.policy);
        EXPECT_EQ(d()->getResolutionPolicy(), c.policy);
        EXPECT_EQ(d()->getPolicyInForce(), c.inForce);
        EXPECT_FLOAT_EQ(d()->getContentScale(), c.scale);
        const Rect v = d()->getViewportRect();
        expectNear(v, c.viewport);
        const Rect s = d()->getSurfaceRect();
        if (c.inForce != ResolutionPolicy::NoBorder) {
            // The surface reaches past the window by the bands.
            EXPECT_NEAR(s.minX(), -v.minX() / c.scale, 1e-3);
            EXPECT_NEAR(s.minY(), -v.minY() / c.scale, 1e-3);
        }
        if (c.inForce == ResolutionPolicy::ShowAll) {
            EXPECT_EQ(d()->getVisibleRect(), (Rect{0, 0, 320, 480}));
        }
        if (c.inForce == ResolutionPolicy::Expand) expectNear(d()->getVisibleRect(), s);
        const Vec2 round = d()->convertToUI(d()->convertToGL({12, 34}));
        EXPECT_NEAR(round.x, 12, 1e-3);
        EXPECT_NEAR(round.y, 34, 1e-3);
    }
    EXPECT_STREQ(resolutionPolicyName(ResolutionPolicy::ShowAll), "show-all");
    EXPECT_STREQ(resolutionPolicyName(ResolutionPolicy::Expand), "expand");
    ResolutionPolicy p{};
    EXPECT_TRUE(parseResolutionPolicy("crop", p));
    EXPECT_EQ(p, ResolutionPolicy::NoBorder);
    EXPECT_TRUE(parseResolutionPolicy("expand", p));
    EXPECT_EQ(p, ResolutionPolicy::Expand);
    EXPECT_FALSE(parseResolutionPolicy("Crop", p));
}

// Expand: the painted rectangle is the visible one within the window grown to 3:4 and 9:21 (or the shapes
// set), so it is the whole surface on every portrait screen of that range and stops short of a landscape
// one's sides; the other policies paint what they show.
TEST_F(DirectorTest, ExpandPaintsTheArtsRange) {
    struct Case {
        Size frame;
        Rect painted;
    };
    const Case cases[] = {
        {{640, 960}, {0, 0, 320, 480}},                     // 2:3: the window
        {{1536, 2048}, {-20, 0, 360, 480}},                 // 3:4: all of it
        {{1170, 2532}, {0, -106.2564f, 320, 692.5128f}},    // 19.5:9: all of it
        {{900, 2400}, {0, -133.3333f, 320, 746.6667f}},     // taller than 9:21: cut above and below
        {{1366, 768}, {-20, 0, 360, 480}},                  // landscape: the sides are the surround's
    };
    d()->setDesignResolutionSize(320, 480, ResolutionPolicy::Expand);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame.width) + "x" + std::to_string(c.frame.height));
        d()->setFrameSize(c.frame.width, c.frame.height);
        expectNear(d()->getPaintedRect(), c.painted);
    }
    d()->setBleedShapes(1, 0.5f);
    d()->setFrameSize(1366, 768);
    expectNear(d()->getPaintedRect(), {-80, 0, 480, 480});
    d()->setBleedShapes(0.2f, 0.5f);  // widest narrower than tallest: refused
    expectNear(d()->getPaintedRect(), {-80, 0, 480, 480});
    d()->setResolutionPolicy(ResolutionPolicy::ShowAll);
    EXPECT_EQ(d()->getPaintedRect(), (Rect{0, 0, 320, 480}));
}

// With show-all and with expand, a touch that begins beside the window reaches nobody for its whole life;
// one that began on the window and leaves it is delivered at the nearest point of the window's edge.
TEST_F(DirectorTest, ShowAllBandTouchesReachNobody) {
  for (const ResolutionPolicy policy : {ResolutionPolicy::ShowAll, ResolutionPolicy::Expand}) {
    SCOPED_TRACE(resolutionPolicyName(policy));
    struct Recorder : TargetedTouchDelegate {
        std::vector<std::pair<int, Vec2>> seen;  // phase (0 began, 1 moved, 2 ended), location
        bool touchBegan(Touch* t, Event*) override {
            seen.push_back({0, t->getLocation()});
            return true;
        }
        void touchMoved(Touch* t, Event*) override { seen.push_back({1, t->getLocation()}); }
        void touchEnded(Touch* t, Event*) override { seen.push_back({2, t->getLocation()}); }
    } recorder;
    d()->setFrameSize(1080, 1920);  // show-all: 3.375 px a point, bands of 150 px above and below
    d()->setDesignResolutionSize(320, 480, policy);
    recorder.seen.clear();
    d()->getTouchDispatcher()->addTargetedDelegate(&recorder, 0, true);
    // Down in the top band, then onto the window, then up: nothing arrives.
    d()->handleTouch(TouchPhase::Began, 1, {540, 50});
    d()->handleTouch(TouchPhase::Moved, 1, {540, 960});
    d()->handleTouch(TouchPhase::Ended, 1, {540, 960});
    EXPECT_TRUE(recorder.seen.empty());
    // Down on the window, out into the bottom band: followed along the bottom edge.
    d()->handleTouch(TouchPhase::Began, 2, {540, 960});
    d()->handleTouch(TouchPhase::Moved, 2, {1200, 1900});
    d()->handleTouch(TouchPhase::Ended, 2, {1200, 1900});
    ASSERT_EQ(recorder.seen.size(), 3u);
    EXPECT_NEAR(recorder.seen[0].second.x, 160, 1e-3);
    EXPECT_NEAR(recorder.seen[1].second.x, 320, 1e-2);
    EXPECT_NEAR(recorder.seen[1].second.y, 0, 1e-2);
    EXPECT_EQ(recorder.seen[2].first, 2);
    d()->getTouchDispatcher()->removeAllDelegates();
  }
}

TEST_F(DirectorTest, BadScreenSizesAreRefused) {
    // One zero side or one negative side is enough to refuse the whole size; the 320 x 480 from
    // the reset then stays in place.
    d()->setFrameSize(0, 100);
    d()->setDesignResolutionSize(-1, 5);
    EXPECT_EQ(d()->getFrameSize(), (Size{320, 480}));
    EXPECT_EQ(d()->getWinSize(), (Size{320, 480}));
    EXPECT_TRUE(LogTail::instance().contains("DIRECTOR: frame size"));
}

// Logs every step of a frame in order.
class Recorder : public NullRenderer {
  public:
    explicit Recorder(std::vector<std::string>* sink) : log_(sink) {}
    // Notes the draw and hands over to the null renderer, so the list shows where in the step
    // drawing started.
    void beginFrame(Color4F c) override {
        log_->push_back("draw");
        NullRenderer::beginFrame(c);
    }

  private:
    std::vector<std::string>* log_;
};

// A scene that logs its life cycle. The hooks write their line before they call the base class, so
// a line marks the start of a phase, and the base call must stay because the scene's own state
// depends on it.
class LoggingScene : public Scene {
  public:
    // Name and sink are set before the scene is handed out, because the hooks use log_ without a
    // null check. The result is autoreleased: a caller that needs it after the next drain has to
    // retain it or give it to the director.
    static LoggingScene* make(std::string name, std::vector<std::string>* sink) {
        auto* s = new LoggingScene();
        s->init();
        s->name_ = std::move(name);
        s->log_ = sink;
        s->autorelease();
        return s;
    }
    void onEnter() override {
        log_->push_back("enter " + name_);
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log_->push_back("entered " + name_);
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        log_->push_back("leaving " + name_);
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        log_->push_back("exit " + name_);
        Scene::onExit();
    }
    void cleanup() override {
        log_->push_back("cleanup " + name_);
        Scene::cleanup();
    }
    // Target for scheduleOnce; its line in the log would show that the timer fired.
    void tick(float) { log_->push_back("tick " + name_); }
    ~LoggingScene() override {
        if (destroyed) *destroyed = true;
    }
    // The destructor writes through this pointer, so the scene has to die before the bool goes out
    // of scope. Null means nobody watches.
    bool* destroyed = nullptr;

  private:
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
};

// Logs each step; never finishes.
class LoggingAction : public Action {
  public:
    explicit LoggingAction(std::vector<std::string>* sink) : log_(sink) {}
    LoggingAction* clone() const override { return autoreleased(new LoggingAction(log_)); }
    // Stays false so that the action is still running in whatever frame the test looks at.
    bool isDone() const override { return false; }
    void step(float) override { log_->push_back("action"); }

  private:
    std::vector<std::string>* log_;
};

TEST_F(DirectorTest, OneStepRunsTasksTimersSceneChangeDrawAndDrainInOrder) {
    Recorder renderer(&log_);
    d()->setRenderer(&renderer);
    LoggingScene* first = LoggingScene::make("first", &log_);
    d()->runWithScene(first);
    step(1);
    // Drops the lines from starting the first scene, so the list below holds one step and nothing
    // else.
    log_.clear();

    LoggingScene* second = LoggingScene::make("second", &log_);
    second->retain();  // past this frame's drain, to see when it goes
    // The timer asks for the new scene while the scheduler is still at work. The swap is put off
    // until timers and actions are through, which is why "action" comes before "leaving first" in
    // the list.
    d()->getScheduler()->schedule(
        [&](float) {
            log_.push_back("timer");
            d()->replaceScene(second);
        },
        first, "t", 0, 0, 0, false);
    first->runAction(autoreleased(new LoggingAction(&log_)));
    // Posted last but logged first: the director's order within a step decides, not the order of
    // these calls.
    d()->getMainThreadQueue().post([&] { log_.push_back("task"); });
    Node* orphan = Node::create();  // autoreleased, nobody keeps it
    orphan->retain();
    // One reference belongs to the pool and one to this test, so the drop to 1 after the step
    // shows that the pool was drained.
    EXPECT_EQ(orphan->referenceCount(), 2u);
    step(1);
    // In a plain replacement the old scene is left, exited and cleaned up in full before the new
    // one enters, and the draw already shows the new one.
    EXPECT_EQ(log_, (std::vector<std::string>{"task", "timer", "action", "leaving first", "exit first",
                                              "cleanup first", "enter second", "entered second", "draw"}));
    EXPECT_EQ(orphan->referenceCount(), 1u);  // the pool let go at the end of the step
    orphan->release();
    EXPECT_EQ(d()->getRunningScene(), second);
    // The director holds its own reference to the running scene, so the test can give up the extra
    // one here.
    second->release();
    // The renderer is a local object, so the director must stop using it before this function ends
    // and the tear-down begins.
    d()->setRenderer(nullptr);
}

TEST_F(DirectorTest, AOneShotPendingOnAReplacedSceneNeverRuns) {
    LoggingScene* a = LoggingScene::make("a", &log_);
    bool aDestroyed = false;
    a->destroyed = &aDestroyed;
    d()->runWithScene(a);
    step(1);
    // Due after 60 frames. The scene is replaced after 10, and the 120 frames that follow reach
    // well past the time when the timer would have fired.
    a->scheduleOnce(schedule_selector(LoggingScene::tick), 1.0f);
    step(10);
    d()->replaceScene(LoggingScene::make("b", &log_));
    step(120);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "tick a"), 0);
    EXPECT_TRUE(aDestroyed);
    // The cleanup took the timer out of the scheduler; it was not just skipped.
    EXPECT_EQ(d()->getScheduler()->timerCount(), 0u);
}

TEST_F(DirectorTest, PushPopAndPopToRootKeepTheStack) {
    d()->runWithScene(LoggingScene::make("root", &log_));
    step(1);
    d()->pushScene(LoggingScene::make("mid", &log_));
    step(1);
    d()->pushScene(LoggingScene::make("top", &log_));
    step(1);
    EXPECT_EQ(d()->getSceneStackSize(), 3u);
    // mid was pushed over and has already exited, so it gets nothing but its cleanup, and gets it
    // before top, the running scene, goes through leaving, exit and cleanup.
    d()->popToRootScene();
    step(1);
    EXPECT_EQ(d()->getSceneStackSize(), 1u);
    // A pushed-over scene only exits; popped ones are also cleaned up; the root enters again.
    EXPECT_EQ(log_, (std::vector<std::string>{"enter root", "entered root", "leaving root", "exit root",
                                              "enter mid", "entered mid", "leaving mid", "exit mid",
                                              "enter top", "entered top", "cleanup mid", "leaving top",
                                              "exit top", "cleanup top", "enter root", "entered root"}));
    log_.clear();
    // With no scene below, the pop leaves nothing to run. The scene still gets its full farewell
    // in the next step, and after that isEnded is true and isAnimating false.
    d()->popScene();  // the last scene: the director ends
    step(1);
    EXPECT_TRUE(d()->isEnded());
    EXPECT_EQ(d()->getRunningScene(), nullptr);
    EXPECT_EQ(log_, (std::vector<std::string>{"leaving root", "exit root", "cleanup root"}));
    EXPECT_FALSE(d()->isAnimating());
    // An ended director starts again with a new first scene.
    d()->runWithScene(LoggingScene::make("again", &log_));
    step(1);
    EXPECT_FALSE(d()->isEnded());
    EXPECT_EQ(d()->getSceneStackSize(), 1u);
    EXPECT_TRUE(d()->getRunningScene()->isRunning());
}

TEST_F(DirectorTest, TransitionHoldsBothScenesForItsDurationThenCleansUpTheOldOne) {
    LoggingScene* oldScene = LoggingScene::make("old", &log_);
    bool oldDestroyed = false;
    oldScene->destroyed = &oldDestroyed;
    d()->runWithScene(oldScene);
    step(1);
    log_.clear();
    LoggingScene* incoming = LoggingScene::make("new", &log_);
    d()->replaceScene(TransitionScene::create(0.5f, incoming));
    // The first step starts the transition. Both scenes are running now: old has been told that it
    // is leaving but has not exited, and new has entered but is not told "entered" until the
    // transition is over.
    step(1);
    EXPECT_TRUE(d()->isInTransition());
    EXPECT_EQ(log_, (std::vector<std::string>{"leaving old", "enter new"}));
    EXPECT_TRUE(incoming->isRunning());
    EXPECT_TRUE(oldScene->isRunning());
    log_.clear();
    // The half second is 30 frames and the first step counts as time zero. After 29 more the
    // transition stands at 29/30, and the next one completes it.
    step(29);  // 0.5 s at 60 frames a second, counted from the first frame the transition ran
    EXPECT_TRUE(d()->isInTransition());
    step(1);
    EXPECT_FALSE(d()->isInTransition());
    EXPECT_EQ(d()->getRunningScene(), incoming);
    // At the end the old scene exits before the new one hears that it has arrived, and its cleanup
    // comes last. Nobody else keeps it, so it is destroyed within the same step.
    EXPECT_EQ(log_, (std::vector<std::string>{"exit old", "entered new", "cleanup old"}));
    EXPECT_TRUE(oldDestroyed);
}

TEST_F(DirectorTest, ATransitionReplacedMidwayLeavesNoSceneRunning) {
    d()->runWithScene(LoggingScene::make("a", &log_));
    step(1);
    LoggingScene* b = LoggingScene::make("b", &log_);
    // Keeps b alive after the director drops it; without this reference the isRunning check below
    // would read a destroyed object.
    RefPtr<LoggingScene> keepB(b);
    d()->replaceScene(TransitionScene::create(1.0f, b));
    // 10 of 60 frames, so both a and b are still on stage when c is asked for.
    step(10);
    LoggingScene* c = LoggingScene::make("c", &log_);
    d()->replaceScene(c);
    step(1);
    EXPECT_EQ(d()->getRunningScene(), c);
    EXPECT_FALSE(b->isRunning());
    // Giving up the transition must clean up both of its scenes, and once each: neither left out
    // nor done again by the replacement.
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "cleanup b"), 1);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "cleanup a"), 1);
    // About 50 frames of the transition were left, so 100 would expose a finish that still puts b
    // on stage.
    step(100);  // the abandoned transition must not finish later
    EXPECT_EQ(d()->getRunningScene(), c);
}

TEST_F(DirectorTest, ATransitionIntoTheShownSceneIsRefused) {
    Scene* a = LoggingScene::make("a", &log_);
    d()->runWithScene(a);
    step(1);
    d()->replaceScene(TransitionScene::create(0.5f, a));
    // Longer than the 30 frames the transition would take. Had it been accepted, its end would
    // have cleaned up a as the outgoing scene while a was also the incoming one.
    step(40);
    EXPECT_EQ(d()->getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "cleanup a"), 0);
    EXPECT_TRUE(LogTail::instance().contains("DIRECTOR: a transition into the scene already shown"));
}

TEST_F(DirectorTest, PauseFreezesTimersButKeepsDrawing) {
    d()->runWithScene(Scene::create());
    step(1);
    int calls = 0;
    // An interval of 0 means once per frame, so the number of calls equals the number of frames
    // that were not paused.
    d()->getScheduler()->schedule([&](float) { ++calls; }, d()->getRunningScene(), "t", 0,
                                  Scheduler::kRepeatForever, 0, false);
    d()->pause();
    const uint64_t drawn = d()->getTotalFrames();
    step(5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(d()->getTotalFrames(), drawn + 5);
    d()->resume();
    step(1);
    // One call, not six: the five paused frames are not made up for after resuming.
    EXPECT_EQ(calls, 1);
}

TEST_F(DirectorTest, StoppedAnimationDrawsNothingButStillRunsTasks) {
    d()->runWithScene(Scene::create());
    step(1);
    int tasks = 0;
    d()->stopAnimation();
    d()->getMainThreadQueue().post([&] { ++tasks; });
    const uint64_t frames = d()->getTotalFrames();
    step(3);
    // The frame count stands still while animation is stopped, yet the step still empties the task
    // queue, and the task runs once over the three steps.
    EXPECT_EQ(d()->getTotalFrames(), frames);
    EXPECT_EQ(tasks, 1);
    EXPECT_FALSE(d()->isAnimating());
    d()->startAnimation();
    step(1);
    EXPECT_EQ(d()->getTotalFrames(), frames + 1);
}

TEST_F(DirectorTest, RunWithSceneTwiceIsRefused) {
    Scene* a = Scene::create();
    d()->runWithScene(a);
    // The first scene has not been shown yet at this point, but having been accepted is enough for
    // the second call to be refused.
    d()->runWithScene(Scene::create());
    step(1);
    EXPECT_EQ(d()->getRunningScene(), a);
    EXPECT_TRUE(LogTail::instance().contains("DIRECTOR: runWithScene while a scene runs"));
}

TEST_F(DirectorTest, TasksPostedFromOtherThreadsRunOnTheNextStepInOrder) {
    std::vector<int> seen;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // The number carries its origin: 2017 is task 17 of thread 2. The threads just
                // post; seen is written when the tasks run inside step on the main thread, so it
                // needs no lock.
                d()->getMainThreadQueue().post([&seen, t, i] { seen.push_back(t * 1000 + i); });
            }
        });
    // Joining first makes sure that all 4 x 50 tasks are queued before the step, so the count of
    // 200 is exact.
    for (auto& th : threads) th.join();
    EXPECT_TRUE(seen.empty());
    step(1);
    ASSERT_EQ(seen.size(), 200u);
    // Each thread's tasks keep their own order.
    for (int t = 0; t < 4; ++t) {
        int last = -1;
        for (int v : seen)
            if (v / 1000 == t) {
                // Tasks of different threads may be mixed in any way, so the order is compared
                // among numbers with the same v / 1000.
                EXPECT_GT(v % 1000, last);
                last = v % 1000;
            }
    }
    // A task posted by a task waits for the next step.
    d()->getMainThreadQueue().post([&] { d()->getMainThreadQueue().post([&] { seen.push_back(-1); }); });
    step(1);
    // This step ran just the outer task, which queued the inner one. Running new tasks at once
    // would let a task that posts itself keep the step from ending.
    EXPECT_EQ(seen.size(), 200u);
    step(1);
    EXPECT_EQ(seen.back(), -1);
}

TEST_F(DirectorTest, VirtualClockGivesExactFramesAndMilliseconds) {
    Clock& c = d()->getClock();
    EXPECT_TRUE(c.isVirtual());
    d()->runWithScene(Scene::create());
    step(60);
    EXPECT_FLOAT_EQ(d()->getDeltaTime(), 1.0f / 60);
    EXPECT_DOUBLE_EQ(c.now(), 1.0);
    EXPECT_EQ(c.millisecondNow(), 1000u);
    EXPECT_EQ(millisecondNow(), 1000u);
    step(1);
    // 61 frames are 1016.67 ms, and the reading drops the fraction.
    EXPECT_EQ(c.millisecondNow(), 1016u);
    // Differences stay right across the wrap of the 32-bit reading.
    c.setWallBase(0x100000000ull - 1016 - 500);  // 500 ms before the wrap
    const uint32_t before = c.millisecondNow();
    c.advance(1.0);
    EXPECT_LT(c.millisecondNow(), before);
    // before is 2^32 - 500 and the new reading 500, so the later one is smaller. Unsigned
    // subtraction wraps as well and gives 1000.
    EXPECT_EQ(static_cast<uint32_t>(c.millisecondNow() - before), 1000u);

    // Real time: the first frame has no length, later ones are never negative nor longer than a stall cap.
    c.setMode(Clock::Mode::Real);
    EXPECT_FALSE(c.isVirtual());
    EXPECT_EQ(c.nextFrame(), 0.0f);
    const float dt = c.nextFrame();
    EXPECT_GE(dt, 0.0f);
    EXPECT_LE(dt, 0.25f);
    // The reference c is read again after the reset, so the test relies on the clock object
    // staying the same one.
    Director::resetForTests();
    EXPECT_TRUE(c.isVirtual());
    EXPECT_EQ(c.millisecondNow(), 0u);
}

TEST_F(DirectorTest, TheApplicationLaunchesOnceAndIsTheOnlyInstance) {
    struct App : Application {
        int launches = 0, backgrounds = 0;
        // The counter shows whether run really launches again: the second run returns 1 and
        // launches stays at 1, so it gave up before coming here.
        bool applicationDidFinishLaunching() override { return ++launches == 1; }
        void applicationDidEnterBackground() override { ++backgrounds; }
        void applicationWillEnterForeground() override {}
    };
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        App app;
        EXPECT_EQ(Application::getInstance(), &app);
        App second;  // refused: the first stays the instance
        EXPECT_EQ(Application::getInstance(), &app);
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(app.run(), 1);
        EXPECT_EQ(app.launches, 1);
        Application::getInstance()->applicationDidEnterBackground();
        EXPECT_EQ(app.backgrounds, 1);
    }
    // The refused second object is destroyed first, then app; after that no pointer to either may
    // be left behind.
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST_F(DirectorTest, NotificationObserversMayRemoveThemselvesWhilePosted) {
    auto& nc = NotificationCenter::instance();
    int a = 0, b = 0, late = 0;
    // Just the addresses of these ints are used, as three distinct observer identities; their
    // values play no part.
    int ta = 0, tb = 0, tl = 0;
    nc.addObserver(&ta, "event_come_to_foreground", [&](Ref*) {
        ++a;
        nc.removeObserver(&ta, "event_come_to_foreground");
        nc.removeAllObservers(&tb);
        nc.addObserver(&tl, "event_come_to_foreground", [&](Ref*) { ++late; });
    });
    nc.addObserver(&tb, "event_come_to_foreground", [&](Ref*) { ++b; });
    nc.postNotification("event_come_to_foreground");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);     // removed before its turn
    EXPECT_EQ(late, 0);  // added during the post
    nc.postNotification("event_come_to_foreground");
    nc.postNotification("something_else");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(late, 1);
    // ta removed itself and tb was removed by it, which leaves tl, added during the first post and
    // first called in the second.
    EXPECT_EQ(nc.observerCount("event_come_to_foreground"), 1u);
}

}  // namespace
