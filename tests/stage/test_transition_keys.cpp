// The back key across a scene transition: a press while the next scene fades in is held and delivered once,
// to the incoming scene, at the scene-change step that ends the transition; the scene stack stays whole
// whatever the key's handler does then.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "stage/actions/transitions/Transitions.h"
#include "stage/core/Director.h"
#include "stage/nodes/Layer.h"
#include "stage/nodes/Scene.h"

namespace stage {
namespace {

using Log = std::vector<std::string>;

// A key-enabled layer that logs its back keys and then runs onBack.
class KeyLayer : public Layer {
  public:
    static KeyLayer* make(Log* log, std::string name) {
        auto* l = new KeyLayer();
        l->init();
        l->log_ = log;
        l->name_ = std::move(name);
        l->setKeypadEnabled(true);
        l->autorelease();
        return l;
    }
    void keyBackClicked() override {
        log_->push_back(name_ + " back");
        // Logged before the handler runs, so the press is on record whatever the handler does to
        // the scenes.
        if (onBack) onBack();
    }
    std::function<void()> onBack;

  private:
    Log* log_ = nullptr;
    std::string name_;
};

class TransitionKeys : public ::testing::Test {
  protected:
    void SetUp() override { Director::resetForTests(); }
    void TearDown() override { Director::resetForTests(); }

    // Hands out the layer, if asked, so a test can set onBack before the scene runs. The pointer
    // is borrowed: the layer belongs to the scene.
    Scene* scene(const std::string& name, KeyLayer** layer = nullptr) {
        Scene* s = Scene::create();
        KeyLayer* l = KeyLayer::make(&log_, name);
        s->addChild(l);
        if (layer) *layer = l;
        return s;
    }
    static Director* d() { return Director::getInstance(); }
    // Frames until no transition runs (at most 100); returns how many.
    static int untilSettled() {
        int n = 0;
        // The cap keeps a transition that never ends from hanging the test; the checks that follow
        // then fail instead.
        while (d()->isInTransition() && n < 100) {
            d()->mainLoopStep();
            ++n;
        }
        return n;
    }
    Log log_;
};

TEST_F(TransitionKeys, PressesDuringTheFadeReachOnlyTheIncomingSceneOnceAtItsEnd) {
    struct Case {
        const char* what;
        int presses;
        int atFrame;  // of the 30-frame transition
    };
    const Case cases[] = {
        {"one press at the start", 1, 0},
        {"one press half-way", 1, 15},
        {"one press in the last frame", 1, 29},
        {"a child mashing it", 5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Director::resetForTests();
        log_.clear();
        d()->runWithScene(scene("old"));
        d()->mainLoopStep();
        Scene* in = scene("new");
        d()->replaceScene(createTransition(2, 0.5f, in));
        // Applies the change and starts the transition. The frames in atFrame are counted after
        // this step.
        d()->mainLoopStep();
        ASSERT_TRUE(d()->isInTransition());
        for (int f = 0; f < c.atFrame; ++f) d()->mainLoopStep();
        ASSERT_TRUE(d()->isInTransition());
        // A held press already counts as taken, so every one returns true, even the later ones
        // that add no delivery of their own.
        for (int p = 0; p < c.presses; ++p) EXPECT_TRUE(d()->handleBackKey()) << "press " << p;
        EXPECT_TRUE(d()->isBackKeyWaiting());
        EXPECT_TRUE(log_.empty()) << "delivered during the transition";
        const int left = untilSettled();
        // For five presses at frame 10, 20 steps must be left: 10 + 20 = 30. Holding a key may not
        // change the length.
        EXPECT_EQ(c.atFrame + left, 30) << "the key held the transition up or cut it short";
        EXPECT_EQ(d()->getRunningScene(), in);
        EXPECT_EQ(log_, (Log{"new back"}));
        EXPECT_FALSE(d()->isBackKeyWaiting());
        // One more step, in which a key that was not cleared on delivery would arrive again.
        d()->mainLoopStep();
        EXPECT_EQ(log_.size(), 1u) << "delivered twice";
        EXPECT_EQ(d()->getSceneStackSize(), 1u);
    }
}

// What the held key's handler does, and what happens to the transition before it ends.
TEST_F(TransitionKeys, TheSceneStackStaysWholeAroundAHeldKey) {
    // The incoming scene's back leads on with a transition of its own, as the game's screens do.
    {
        SCOPED_TRACE("the handler starts another transition");
        KeyLayer* layer = nullptr;
        d()->runWithScene(scene("first"));
        d()->mainLoopStep();
        Scene* second = scene("second", &layer);
        // The handler needs this scene only many frames later, so a counted reference keeps it
        // alive until then. The lambda holds one of its own.
        RefPtr<Scene> third(scene("third"));
        layer->onBack = [third] {
            Director::getInstance()->replaceScene(createTransition(2, 0.5f, third.get()));
        };
        d()->replaceScene(createTransition(2, 0.5f, second));
        d()->mainLoopStep();
        EXPECT_TRUE(d()->handleBackKey());
        // Returns when the first transition is over. The handler has run by then, but its
        // replaceScene() is only queued; the next step starts it.
        untilSettled();
        EXPECT_EQ(log_, (Log{"second back"}));
        d()->mainLoopStep();
        ASSERT_TRUE(d()->isInTransition()) << "the handler's transition did not start";
        untilSettled();
        EXPECT_EQ(d()->getRunningScene(), third.get());
        EXPECT_EQ(d()->getSceneStackSize(), 1u);
        EXPECT_EQ(log_, (Log{"second back"})) << "the key went on to the next scene";
    }
    {
        SCOPED_TRACE("the transition replaced by another before it ends");
        Director::resetForTests();
        log_.clear();
        d()->runWithScene(scene("first"));
        d()->mainLoopStep();
        Scene* dropped = scene("dropped");
        d()->replaceScene(createTransition(2, 0.5f, dropped));
        d()->mainLoopStep();
        EXPECT_TRUE(d()->handleBackKey());
        d()->mainLoopStep();
        Scene* last = scene("last");
        d()->replaceScene(createTransition(2, 0.5f, last));
        // One call covers both transitions: the first still counts as running until the step that
        // puts the second in its place. The key waits on through that change, and the dropped
        // scene never hears it.
        untilSettled();
        EXPECT_EQ(d()->getRunningScene(), last);
        EXPECT_EQ(log_, (Log{"last back"}));
        EXPECT_EQ(d()->getSceneStackSize(), 1u);
    }
    {
        SCOPED_TRACE("a pushed scene's held back pops it");
        Director::resetForTests();
        log_.clear();
        Scene* base = scene("base");
        d()->runWithScene(base);
        d()->mainLoopStep();
        KeyLayer* layer = nullptr;
        Scene* top = scene("top", &layer);
        // Pops from inside the key's delivery; the pop takes effect on the next step.
        layer->onBack = [] { Director::getInstance()->popScene(); };
        d()->pushScene(createTransition(2, 0.5f, top));
        d()->mainLoopStep();
        EXPECT_TRUE(d()->handleBackKey());
        untilSettled();
        // The base scene has a key-enabled layer too, so a key sent to it would show as "base
        // back".
        EXPECT_EQ(log_, (Log{"top back"})) << "the suspended scene below took the key";
        d()->mainLoopStep();
        EXPECT_EQ(d()->getRunningScene(), base);
        EXPECT_EQ(d()->getSceneStackSize(), 1u);
        // Popping back to the base must leave the director running, since one scene is still on
        // the stack.
        EXPECT_FALSE(d()->isEnded());
    }
    {
        SCOPED_TRACE("the director ended while a key waits");
        Director::resetForTests();
        log_.clear();
        d()->runWithScene(scene("first"));
        d()->mainLoopStep();
        d()->replaceScene(createTransition(2, 0.5f, scene("second")));
        d()->mainLoopStep();
        EXPECT_TRUE(d()->handleBackKey());
        d()->end();
        // end() is acted on in this step, which must also drop the waiting key.
        d()->mainLoopStep();
        EXPECT_FALSE(d()->isBackKeyWaiting());
        // Runs again without a reset, so a key left over from before would still be there to
        // arrive; the three steps give it time to.
        d()->runWithScene(scene("again"));
        for (int f = 0; f < 3; ++f) d()->mainLoopStep();
        EXPECT_TRUE(log_.empty()) << "a key of the ended run reached the next one";
    }
}

TEST_F(TransitionKeys, WithoutATransitionTheKeyGoesAtOnceAndNobodyTakingItIsSaid) {
    d()->runWithScene(scene("only"));
    d()->mainLoopStep();
    EXPECT_TRUE(d()->handleBackKey());
    EXPECT_EQ(log_, (Log{"only back"}));
    EXPECT_FALSE(d()->isBackKeyWaiting());
    // A held key for a scene with no key-enabled layer is dropped at the end, without harm.
    Scene* silent = Scene::create();
    d()->replaceScene(createTransition(2, 0.5f, silent));
    d()->mainLoopStep();
    // True because the key is held; whether the incoming scene can take it is not known until the
    // transition ends.
    EXPECT_TRUE(d()->handleBackKey());
    untilSettled();
    EXPECT_EQ(d()->getRunningScene(), silent);
    EXPECT_FALSE(d()->isBackKeyWaiting());
    // No transition to hold the key and no layer to take it, so this time the answer is false.
    EXPECT_FALSE(d()->handleBackKey());
    // The outgoing scene does have a key-enabled layer, yet the dropped key does not fall back to
    // it.
    EXPECT_EQ(log_, (Log{"only back"}));
}

}  // namespace
}  // namespace stage
