// The action manager through nodes: tags and counts, the call actions, pausing, clean-up, and changes
// made from inside a running action's callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/actions/ActionInstant.h"
#include "stage/actions/ActionInterval.h"
#include "stage/core/Scheduler.h"
#include "test_actions_support.h"

using namespace stage;
using stage::testing::ActionFixture;

namespace {

// A callback target for the member-function call actions; records what it was called with.
class Receiver : public Ref {
  public:
    static Receiver* create() { return autoreleased(new Receiver()); }
    void plain() { calls.push_back("plain"); }
    void withNode(Node* n) {
        calls.push_back("node");
        node = n;
    }
    void withNodeAndData(Node* n, void* d) {
        calls.push_back("node+data");
        node = n;
        data = d;
    }
    void withObject(Ref* o) {
        calls.push_back("object");
        object = o;
        objectRefs = o->referenceCount();
    }
    std::vector<std::string> calls;
    Node* node = nullptr;
    void* data = nullptr;
    Ref* object = nullptr;
    uint32_t objectRefs = 0;
};

using ActionManagerTest = ActionFixture;

TEST_F(ActionManagerTest, TagsFindCountAndStopRunningActions) {
    Node* n = addNode();
    Node* other = addNode();
    Action* a = n->runAction(DelayTime::create(1));
    Action* b = n->runAction(DelayTime::create(1));
    Action* c = n->runAction(MoveBy::create(1, {1, 0}));
    a->setTag(7);
    b->setTag(8);
    c->setTag(8);
    other->runAction(DelayTime::create(1))->setTag(7);
    EXPECT_EQ(n->getNumberOfRunningActions(), 3u);
    EXPECT_EQ(manager()->totalRunningActions(), 4u);
    EXPECT_EQ(n->getActionByTag(8), b);  // the first one run with the tag
    EXPECT_EQ(n->getActionByTag(9), nullptr);

    n->stopActionByTag(8);  // stops only the first with the tag
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(n->getActionByTag(8), c);
    n->stopActionByTag(7);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    EXPECT_NE(other->getActionByTag(7), nullptr);  // another node's tag is its own
    n->stopAction(c);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(manager()->totalRunningActions(), 1u);

    n->runAction(DelayTime::create(1))->setTag(3);
    n->runAction(DelayTime::create(1))->setTag(3);
    manager()->removeAllActionsByTag(3, n);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    other->stopAllActions();
    EXPECT_EQ(manager()->totalRunningActions(), 0u);
}

TEST_F(ActionManagerTest, AFinishedActionIsNoLongerCountedOrFound) {
    Node* n = addNode();
    n->runAction(DelayTime::create(0.1f))->setTag(1);
    frames(5);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(n->getActionByTag(1), nullptr);
}

TEST_F(ActionManagerTest, RunningActionsAreHeldUntilTheyEnd) {
    Node* n = addNode();
    Action* a = DelayTime::create(0.5f);
    a->retain();
    n->runAction(a);
    frames(3);  // the pool has been drained: only the manager and we hold it
    EXPECT_EQ(a->referenceCount(), 2u);
    frames(30);
    EXPECT_EQ(a->referenceCount(), 1u);
    a->release();
}

TEST_F(ActionManagerTest, AnActionRunsOnOneNodeAtATime) {
    Node* a = addNode();
    Node* b = addNode();
    RefPtr<Action> held(MoveBy::create(0.5f, {10, 0}));
    Action* move = held.get();
    a->runAction(move);
    uint64_t mark = logMark();
    b->runAction(move);
    EXPECT_TRUE(loggedSince(mark, "ACTIONS: this action already runs on a node"));
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    frames(30);
    EXPECT_EQ(a->getPosition().x, 10.f);
    b->runAction(move);  // free again once it has ended
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionManagerTest, EveryCallFormReachesItsTargetWithItsArguments) {
    Node* n = addNode();
    RefPtr<Receiver> holder(Receiver::create());
    Receiver* r = holder.get();
    RefPtr<Node> payload(Node::create());
    int data = 42;
    Node* seen = nullptr;
    int plainCalls = 0;
    n->runAction(
        Sequence::create(CallFunc::create(r, callfunc_selector(Receiver::plain)),
                         CallFuncN::create(r, callfuncN_selector(Receiver::withNode)),
                         CallFuncND::create(r, callfuncND_selector(Receiver::withNodeAndData), &data),
                         CallFuncO::create(r, callfuncO_selector(Receiver::withObject), payload.get()),
                         CallFunc::create([&] { ++plainCalls; }),
                         CallFuncN::create([&](Node* target) { seen = target; }), nullptr));
    frames(1);
    EXPECT_EQ(r->calls, (std::vector<std::string>{"plain", "node", "node+data", "object"}));
    EXPECT_EQ(r->node, n);
    EXPECT_EQ(r->data, &data);
    EXPECT_EQ(r->object, payload.get());
    EXPECT_EQ(plainCalls, 1);
    EXPECT_EQ(seen, n);
}

TEST_F(ActionManagerTest, ACallActionKeepsItsTargetAndObjectAlive) {
    Node* n = addNode();
    Receiver* r = new Receiver();
    Node* payload = Node::create();
    payload->retain();  // past the pool's drain, so the action ends up the only holder
    n->runAction(Sequence::create(DelayTime::create(0.1f),
                                  CallFuncO::create(r, callfuncO_selector(Receiver::withObject), payload),
                                  nullptr));
    payload->release();  // only the action holds the payload now
    frames(6);
    ASSERT_EQ(r->calls, std::vector<std::string>{"object"});
    EXPECT_EQ(r->objectRefs, 1u);  // alive when called (a dead one would trip the sanitizer here)
    frames(1);                     // the finished action is gone and with it its hold on the target
    EXPECT_EQ(r->referenceCount(), 1u);
    r->release();
}

TEST_F(ActionManagerTest, PausedNodesStandStillAndResumeWhereTheyWere) {
    Node* n = addNode();
    n->runAction(MoveBy::create(1, {60, 0}));
    frames(15);
    n->pauseSchedulerAndActions();
    frames(30);
    EXPECT_NEAR(n->getPosition().x, 15, 1e-3);
    Action* late = n->runAction(MoveBy::create(0.5f, {0, 30}));  // a paused node's new actions wait too
    frames(5);
    EXPECT_EQ(n->getPosition().y, 0.f);
    n->resumeSchedulerAndActions();
    frames(45);
    EXPECT_EQ(n->getPosition(), (Vec2{60, 30}));
    EXPECT_EQ(manager()->totalRunningActions(), 0u);
    (void)late;
}

TEST_F(ActionManagerTest, ANodeOffTheStageKeepsItsActionsPausedUntilItReturns) {
    Node* n = addNode();
    n->retain();
    n->runAction(MoveBy::create(0.5f, {30, 0}));
    frames(15);
    n->removeFromParent(false);  // no clean-up: its actions wait
    frames(30);
    EXPECT_NEAR(n->getPosition().x, 15, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    scene_->addChild(n);
    frames(15);
    EXPECT_EQ(n->getPosition().x, 30.f);
    n->release();
}

TEST_F(ActionManagerTest, RemovingANodeWithCleanupStopsItsActionsForGood) {
    struct Case {
        const char* name;
        bool keepAlive;
    };
    for (const Case c : {Case{"kept_by_someone", true}, Case{"destroyed", false}}) {
        SCOPED_TRACE(c.name);
        Node* parent = addNode();
        Node* child = Node::create();
        parent->addChild(child);
        if (c.keepAlive) child->retain();
        int calls = 0;
        child->runAction(
            Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { ++calls; }), nullptr));
        child->runAction(RepeatForever::create(RotateBy::create(1, 360)));
        frames(3);
        parent->removeFromParent();  // the clean-up reaches the child's actions too
        if (c.keepAlive) {
            EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
        }
        frames(30);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(manager()->totalRunningActions(), 0u);
        if (c.keepAlive) child->release();
    }
}

TEST_F(ActionManagerTest, ANodeDestroyedWithActionsTakesThemAlong) {
    Node* n = Node::create();  // never on the stage: its actions wait, paused
    n->retain();
    n->runAction(MoveBy::create(1, {1, 1}));
    frames(2);
    EXPECT_EQ(manager()->totalRunningActions(), 1u);
    n->release();  // the last reference: the node goes, and its actions with it
    EXPECT_EQ(manager()->totalRunningActions(), 0u);
    frames(2);
}

// Counts its stops and notes its destruction; its stop reads the node, as a frame animation restoring its
// first frame would.
class StopProbe : public ActionInterval {
  public:
    StopProbe(int* stops, bool* gone) : ActionInterval(10), stops_(stops), gone_(gone) {}
    ~StopProbe() override { *gone_ = true; }
    StopProbe* clone() const override { return autoreleased(new StopProbe(stops_, gone_)); }
    void stop() override {
        ++*stops_;
        (void)target_->isVisible();
        ActionInterval::stop();
    }

  private:
    int* stops_;
    bool* gone_;
};

TEST_F(ActionManagerTest, ANodeCleanedUpStopsItsActionsButADyingOneOnlyLetsThemGo) {
    struct Case {
        const char* name;
        bool cleanupFirst;
        int stops;
    };
    for (const Case c :
         {Case{"cleaned_up_then_released", true, 1}, Case{"released_with_actions", false, 0}}) {
        SCOPED_TRACE(c.name);
        int stops = 0;
        bool gone = false;
        Node* n = Node::create();
        n->retain();
        n->runAction(autoreleased(new StopProbe(&stops, &gone)));
        frames(1);  // drains the pool: the manager holds the action, we hold the node
        if (c.cleanupFirst) n->cleanup();
        n->release();
        EXPECT_EQ(stops, c.stops);
        EXPECT_TRUE(gone);
        EXPECT_EQ(manager()->totalRunningActions(), 0u);
    }
}

TEST_F(ActionManagerTest, AnActionRunFromATimerStartsAtTheTimersTime) {
    Node* n = addNode({0, 0});
    int frame = 1;  // SetUp ran the first frame
    int calledAt = 0;
    d()->getScheduler()->schedule(
        [&](float) {
            n->runAction(MoveBy::create(0.5f, {30, 0}));
            n->runAction(CallFunc::create([&] { calledAt = frame; }));
        },
        n, "start", 0, 0, 1.0f, false);
    while (frame < 61) {
        ++frame;
        frames(1);
    }
    EXPECT_EQ(calledAt, 61);  // the timer's frame: one second after the first
    EXPECT_EQ(n->getPosition().x, 0.f);
    frames(29);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);  // 0.5 s after the timer
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(n->getPosition().x, 30.f);
}

// --- Changes from inside a callback ---

TEST_F(ActionManagerTest, ACallbackMayStopItsOwnSequenceAndTheRestNeverRuns) {
    Node* n = addNode();
    int after = 0;
    Action* seq = nullptr;
    seq = Sequence::create(CallFunc::create([&] { n->stopAction(seq); }), MoveBy::create(0.1f, {5, 0}),
                           CallFunc::create([&] { ++after; }), nullptr);
    n->runAction(seq);
    manager()->update(1.0f);  // one long frame would run every step, were it not stopped
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->getPosition().x, 0.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    frames(10);
    EXPECT_EQ(after, 0);
}

TEST_F(ActionManagerTest, ACallbackMayRemoveAndDestroyItsOwnNode) {
    Node* n = addNode();
    int after = 0;
    n->runAction(Sequence::create(DelayTime::create(0.1f),
                                  CallFuncN::create([](Node* self) { self->removeFromParent(); }),
                                  CallFunc::create([&] { ++after; }), nullptr));
    n->runAction(MoveBy::create(1, {10, 0}));  // a later action of the same node in the same frame
    frames(10);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(manager()->totalRunningActions(), 0u);
}

TEST_F(ActionManagerTest, ACallbackMayStopAnotherNodesActionsBeforeTheyStep) {
    Node* first = addNode();
    Node* second = addNode();
    first->runAction(CallFunc::create([&] { second->stopAllActions(); }));
    second->runAction(MoveBy::create(0.5f, {10, 0}));
    frames(1);
    EXPECT_EQ(second->getPosition().x, 0.f);  // stopped before its turn in the same frame
    EXPECT_EQ(manager()->totalRunningActions(), 0u);
}

TEST_F(ActionManagerTest, AnActionRunFromACallbackStartsThenAndStepsFromTheNextFrame) {
    Node* n = addNode({0, 0});
    n->runAction(Sequence::create(MoveBy::create(0.1f, {10, 0}), CallFuncN::create([](Node* self) {
                                      self->runAction(MoveBy::create(0.1f, {0, 10}));
                                  }),
                                  nullptr));
    frames(6);
    EXPECT_EQ(n->getPosition(), (Vec2{10, 0}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(6);
    EXPECT_EQ(n->getPosition(), (Vec2{10, 10}));
}

TEST_F(ActionManagerTest, StoppingEverythingFromACallbackIsSafe) {
    Node* a = addNode();
    Node* b = addNode();
    b->runAction(RepeatForever::create(RotateBy::create(0.5f, 90)));
    a->runAction(Sequence::create(DelayTime::create(0.05f),
                                  CallFunc::create([] { manager()->removeAllActions(); }), nullptr));
    a->runAction(MoveBy::create(1, {10, 0}));
    frames(10);
    EXPECT_EQ(manager()->totalRunningActions(), 0u);
    a->runAction(MoveBy::create(0.1f, {0, 1}));  // the manager works on afterwards
    frames(6);
    EXPECT_EQ(a->getPosition().y, 1.f);
}

TEST_F(ActionManagerTest, StopIsCalledOnceWhenAnActionEndsOrIsStopped) {
    Node* n = addNode();
    n->setVisible(true);
    // A blink restores the visibility when it is stopped half-way, hidden.
    Action* blink = n->runAction(Blink::create(1, 1));
    frames(10);
    EXPECT_FALSE(n->isVisible());
    n->stopAction(blink);
    EXPECT_TRUE(n->isVisible());
}

}  // namespace
