/*
 * Builds small node trees and checks what walking, running and changing them does. Traced nodes
 * write their draws, enters and exits as text into the fixture's log_, so a test compares one list
 * of strings to check both what happened and in which order. Trees are driven in two ways: visit()
 * with a NullRenderer for a single walk, or a Scene run by the Director and advanced with
 * mainLoopStep(). The Director is shared by the tests, so the fixture resets it before and after
 * each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/actions/Action.h"
#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/nodes/Layer.h"
#include "stage/nodes/LayerColor.h"
#include "stage/nodes/Node.h"
#include "stage/nodes/Scene.h"
#include "stage/render/GridHook.h"
#include "stage/render/Renderer.h"

using namespace stage;

namespace {

// Records draws and life events into a shared log.
class Traced : public Node {
  public:
    // The node comes back autoreleased, so the caller must add it to a parent or put it in a
    // RefPtr to keep it. The log is only borrowed and must outlive the node.
    static Traced* make(std::string name, std::vector<std::string>* log) {
        auto* n = new Traced();
        n->name_ = std::move(name);
        n->log_ = log;
        n->autorelease();
        return n;
    }
    // The line is logged before the hook runs, so a hook that removes this node gives "draw third"
    // and then "exit third".
    void draw(Renderer&, const AffineTransform&) override {
        log_->push_back("draw " + name_);
        if (onDraw) onDraw();
    }
    // Logging before Node::onEnter() puts a parent's line ahead of its children's. The hook runs
    // last, after the base class has done its part of entering.
    void onEnter() override {
        log_->push_back("enter " + name_);
        Node::onEnter();
        if (onEntered) onEntered();
    }
    void onExit() override {
        log_->push_back("exit " + name_);
        Node::onExit();
    }
    // Both are empty unless a test sets them, hence the checks before each call.
    std::function<void()> onDraw, onEntered;

  private:
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
};

class NodeTest : public ::testing::Test {
  protected:
    void SetUp() override { Director::resetForTests(); }
    // log_ is still alive here, so a line that a node writes while the Director lets go of its
    // scene has somewhere to go.
    void TearDown() override { Director::resetForTests(); }
    std::vector<std::string> log_;
};

TEST_F(NodeTest, ChildrenAreOrderedByZThenInsertion) {
    RefPtr<Node> root(Node::create());
    struct Add {
        const char* name;
        int z;
    };
    // The z values are mixed so that insertion order alone cannot pass: -1 gives b, e; 0 gives a,
    // d, g; 2 gives c, f.
    const Add adds[] = {{"a", 0}, {"b", -1}, {"c", 2}, {"d", 0}, {"e", -1}, {"f", 2}, {"g", 0}};
    for (const Add& a : adds) root->addChild(Traced::make(a.name, &log_), a.z);
    NullRenderer r;
    root->visit(r, AffineTransform::identity());
    EXPECT_EQ(log_, (std::vector<std::string>{"draw b", "draw e", "draw a", "draw d", "draw g", "draw c",
                                              "draw f"}));

    // Reordering to the same z puts the child behind its new peers (drawn after them).
    log_.clear();
    // getChildren() is in draw order, b e a d g c f, so index 2 is "a". Its z does not change, yet
    // it must move behind d and g.
    root->reorderChild(root->getChildren()[2], 0);  // "a" again at z 0
    root->visit(r, AffineTransform::identity());
    EXPECT_EQ(log_, (std::vector<std::string>{"draw b", "draw e", "draw d", "draw g", "draw a", "draw c",
                                              "draw f"}));
    EXPECT_EQ(root->getChildren().front()->getZOrder(), -1);
}

TEST_F(NodeTest, ParentDrawsBetweenNegativeAndOtherChildren) {
    RefPtr<Traced> root(Traced::make("root", &log_));
    root->addChild(Traced::make("front", &log_), 1);
    root->addChild(Traced::make("zero", &log_), 0);
    // Added last but drawn first: a negative z goes before the parent's own draw, while z 0
    // already comes after it.
    root->addChild(Traced::make("back", &log_), -3);
    Traced* hidden = Traced::make("hidden", &log_);
    hidden->addChild(Traced::make("under hidden", &log_));
    // Hiding a node also drops its children from the walk, so neither "hidden" nor "under hidden"
    // may appear in the log.
    hidden->setVisible(false);
    root->addChild(hidden, 5);
    NullRenderer r;
    root->visit(r, AffineTransform::identity());
    EXPECT_EQ(log_, (std::vector<std::string>{"draw back", "draw root", "draw zero", "draw front"}));
}

// One transform and the box it should give in the parent's space. The rotation is in degrees,
// clockwise; the position says where the anchor lands, or the unscaled bottom-left corner when
// ignoreAnchor is set.
struct BoxCase {
    const char* name;
    Size content;
    Vec2 anchor;
    bool ignoreAnchor;
    Vec2 position;
    float rotation;
    float scaleX, scaleY;
    Rect expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BoxCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

class BoundingBoxes : public NodeTest, public ::testing::WithParamInterface<BoxCase> {};

// Corner and size are compared with a tolerance because turning by 45 or 90 degrees in floats is
// not exact.
TEST_P(BoundingBoxes, AreTheAxisAlignedBoxOfTheTransformedContent) {
    const BoxCase& c = GetParam();
    RefPtr<Node> n(Node::create());
    n->setContentSize(c.content);
    n->setAnchorPoint(c.anchor);
    n->ignoreAnchorPointForPosition(c.ignoreAnchor);
    n->setPosition(c.position);
    n->setRotation(c.rotation);
    n->setScaleX(c.scaleX);
    n->setScaleY(c.scaleY);
    n->setVisible(false);  // hidden nodes have a box too
    const Rect b = n->boundingBox();
    EXPECT_NEAR(b.minX(), c.expected.minX(), 1e-3);
    EXPECT_NEAR(b.minY(), c.expected.minY(), 1e-3);
    EXPECT_NEAR(b.size.width, c.expected.size.width, 1e-3);
    EXPECT_NEAR(b.size.height, c.expected.size.height, 1e-3);
}

// Examples: a quarter turn clockwise about the corner takes (x, y) to (y, -x), so (10, 20) lands
// on (20, -10) and the box is {0, -10, 20, 10}. With the anchor ignored, doubling still happens
// about (5, 10), so the corner moves to (5 - 10, 10 - 20) = (-5, -10). The case names become test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Node, BoundingBoxes,
    ::testing::Values(
        BoxCase{"plain", {10, 20}, {0, 0}, false, {5, 6}, 0, 1, 1, {5, 6, 10, 20}},
        BoxCase{"centred_anchor", {10, 20}, {0.5f, 0.5f}, false, {100, 100}, 0, 1, 1, {95, 90, 10, 20}},
        BoxCase{
            "scaled_about_anchor", {10, 20}, {0.5f, 0.5f}, false, {100, 100}, 0, 2, 0.5f, {90, 95, 20, 10}},
        BoxCase{"negative_scale_flips", {10, 20}, {0, 0}, false, {0, 0}, 0, -1, 1, {-10, 0, 10, 20}},
        BoxCase{
            "quarter_turn_clockwise", {10, 20}, {0.5f, 0.5f}, false, {100, 100}, 90, 1, 1, {90, 95, 20, 10}},
        BoxCase{"quarter_turn_about_corner", {10, 20}, {0, 0}, false, {0, 0}, 90, 1, 1, {0, -10, 20, 10}},
        BoxCase{"eighth_turn",
                {10, 10},
                {0.5f, 0.5f},
                false,
                {0, 0},
                45,
                1,
                1,
                {-7.0710678f, -7.0710678f, 14.142136f, 14.142136f}},
        BoxCase{"ignore_anchor_places_corner", {10, 20}, {0.5f, 0.5f}, true, {5, 6}, 0, 1, 1, {5, 6, 10, 20}},
        BoxCase{"ignore_anchor_still_scales_about_it",
                {10, 20},
                {0.5f, 0.5f},
                true,
                {0, 0},
                0,
                2,
                2,
                {-5, -10, 20, 40}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(NodeTest, SpaceConversionsFollowTheWholeChain) {
    RefPtr<Node> root(Node::create());
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    mid->setPosition(100, 50);
    mid->setRotation(90);
    mid->setScale(2);
    leaf->setPosition(10, 0);
    leaf->setContentSize({4, 4});
    leaf->setAnchorPoint({0.5f, 0.5f});
    // The leaf's anchor sits 10 units along mid's x axis, which points down after the clockwise turn, twice
    // as long.
    const Vec2 anchorInWorld = leaf->convertToWorldSpace(leaf->getAnchorPointInPoints());
    // Step by step: (10, 0) in mid is doubled to (20, 0), turned clockwise to (0, -20), then moved
    // by (100, 50) to (100, 30).
    EXPECT_NEAR(anchorInWorld.x, 100, 1e-3);
    EXPECT_NEAR(anchorInWorld.y, 30, 1e-3);
    // Node space counts from the leaf's bottom-left corner, so the middle of its 4 x 4 content is
    // (2, 2). The AR form below counts from the anchor and gives (0, 0) for the same point.
    const Vec2 back = leaf->convertToNodeSpace(anchorInWorld);
    EXPECT_NEAR(back.x, 2, 1e-3);
    EXPECT_NEAR(back.y, 2, 1e-3);
    const Vec2 ar = leaf->convertToNodeSpaceAR(anchorInWorld);
    EXPECT_NEAR(ar.x, 0, 1e-3);
    EXPECT_NEAR(ar.y, 0, 1e-3);
    // The walk hands draw() the same node-to-world transform.
    const AffineTransform w = leaf->nodeToWorldTransform();
    const Vec2 p = w.apply(Vec2{2, 2});
    EXPECT_NEAR(p.x, anchorInWorld.x, 1e-3);
    EXPECT_NEAR(p.y, anchorInWorld.y, 1e-3);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    RefPtr<Node> menu(Node::create());
    Node* item = Node::create();
    Node* grandchild = Node::create();
    menu->addChild(item);
    item->addChild(grandchild);
    item->setOpacity(200);
    menu->setOpacity(128);
    EXPECT_EQ(item->getDisplayedOpacity(), 200);  // off by default
    menu->setCascadeOpacityEnabled(true);
    // Integer arithmetic that rounds down: 25600 / 255 is 100.
    EXPECT_EQ(item->getDisplayedOpacity(), 200 * 128 / 255);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // the item itself does not cascade
    menu->setOpacity(0);
    EXPECT_EQ(item->getDisplayedOpacity(), 0);
    // The cascade changes only the displayed value. The item's own 200 is kept, which is why it
    // can come back when the cascade is switched off below.
    EXPECT_EQ(item->getOpacity(), 200);
    Node* late = Node::create();
    menu->addChild(late);  // a child added later picks the cascade up at once
    EXPECT_EQ(late->getDisplayedOpacity(), 0);
    menu->setCascadeOpacityEnabled(false);
    EXPECT_EQ(item->getDisplayedOpacity(), 200);

    // The opacity cascade is off by now, so colour is checked by itself. Each channel is
    // multiplied and divided by 255: red 128 * 255 / 255 = 128, green 255 * 0 / 255 = 0, blue 255
    // * 128 / 255 = 128.
    menu->setCascadeColorEnabled(true);
    menu->setColor({255, 0, 128});
    item->setColor({128, 255, 255});
    EXPECT_EQ(item->getDisplayedColor(), (Color3B{128, 0, 128}));
    EXPECT_EQ(item->getColor(), (Color3B{128, 255, 255}));
}

TEST_F(NodeTest, ChildByTagAndRemovalRelease) {
    int destroyed = 0;
    // Counts destructions through a pointer, since the count has to be read after the node is
    // gone.
    struct Mortal : Node {
        explicit Mortal(int* d) : d_(d) {}
        ~Mortal() override { ++*d_; }
        int* d_;
    };
    RefPtr<Node> root(Node::create());
    root->addChild(new Mortal(&destroyed), 0, 7);  // the parent's reference is the only one
    // Gives up the reference that came with new. This must follow addChild(), which takes the
    // parent's own; released earlier, the node would die before it had a parent.
    root->getChildByTag(7)->release();
    root->addChild(Node::create(), 0, 8);
    EXPECT_NE(root->getChildByTag(7), nullptr);
    EXPECT_EQ(root->getChildByTag(99), nullptr);
    // Drops the last reference, so the destructor has run by the next line without an autorelease
    // pool being drained. The node with tag 8 must stay.
    root->removeChildByTag(7);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(root->getChildByTag(7), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtreeOnce) {
    RefPtr<Scene> scene(Scene::create());
    Traced* a = Traced::make("a", &log_);
    a->addChild(Traced::make("a1", &log_));
    scene->addChild(a);
    Director::getInstance()->runWithScene(scene.get());
    // A single step lets the scene enter and draws one frame. No step follows, so "b" below is
    // logged as entering but never as drawn.
    Director::getInstance()->mainLoopStep();
    EXPECT_TRUE(a->isRunning());
    // A child added to a running node enters at once.
    scene->addChild(Traced::make("b", &log_));
    // The scene may have held the last reference, so a must not be used after this line.
    a->removeFromParent();
    EXPECT_EQ(log_, (std::vector<std::string>{"enter a", "enter a1", "draw a", "draw a1", "enter b", "exit a",
                                              "exit a1"}));
}

TEST_F(NodeTest, TreeChangesDuringTheWalkAreSafe) {
    RefPtr<Scene> scene(Scene::create());
    Traced* first = Traced::make("first", &log_);
    Traced* second = Traced::make("second", &log_);
    scene->addChild(first);
    scene->addChild(second);
    // Entering removes a sibling and adds another child; drawing removes the drawer itself.
    first->onEntered = [&] {
        // second has not entered yet when first does, so the walk must pass over it although it
        // was a child when the walk began.
        if (second->getParent()) second->removeFromParent();
        scene->addChild(Traced::make("third", &log_));
    };
    Director::getInstance()->runWithScene(scene.get());
    Director::getInstance()->mainLoopStep();
    // With equal z the newest child is last, so back() is the one added while entering. It must
    // enter exactly once, not once from addChild() and again from the walk.
    Traced* third = static_cast<Traced*>(scene->getChildren().back());
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "enter second"), 0);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "enter third"), 1);
    third->onDraw = [third] { third->removeFromParent(); };
    log_.clear();
    // In the first step third draws and then removes itself; the second step shows that only first
    // is left.
    Director::getInstance()->mainLoopStep();
    Director::getInstance()->mainLoopStep();
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(log_, (std::vector<std::string>{"draw first", "draw third", "exit third", "draw first"}));

    // A draw that adds a sibling in front of itself: nobody is drawn twice, the newcomer shows next frame.
    first->onDraw = [&] {
        // z -5 sorts the newcomer ahead of first and shifts first from index 0 to 1 in mid-walk. A
        // walk by index over the live list would then draw first again.
        scene->addChild(Traced::make("behind", &log_), -5);
        first->onDraw = nullptr;
    };
    log_.clear();
    Director::getInstance()->mainLoopStep();
    Director::getInstance()->mainLoopStep();
    EXPECT_EQ(log_, (std::vector<std::string>{"draw first", "enter behind", "draw behind", "draw first"}));
}

TEST_F(NodeTest, ActiveGridWrapsTheSubtreeDraw) {
    struct Grid : GridHook {
        std::vector<std::string>* log;
        bool active = true;
        Node* target = nullptr;
        bool isActive() const override { return active; }
        void beforeDraw(Renderer&) override { log->push_back("grid before"); }
        void afterDraw(Renderer&, Node* t) override {
            target = t;
            log->push_back("grid after");
        }
    };
    RefPtr<Traced> root(Traced::make("root", &log_));
    root->addChild(Traced::make("child", &log_));
    auto* grid = new Grid();
    grid->log = &log_;
    root->setGrid(grid);
    // The raw pointer stays usable below only while root holds the grid, so it must not be touched
    // after setGrid(nullptr).
    grid->release();  // the node holds it
    NullRenderer r;
    root->visit(r, AffineTransform::identity());
    EXPECT_EQ(log_, (std::vector<std::string>{"grid before", "draw root", "draw child", "grid after"}));
    // afterDraw() is handed the node whose subtree was wrapped, not the child drawn last.
    EXPECT_EQ(grid->target, root.get());
    log_.clear();
    grid->active = false;
    root->visit(r, AffineTransform::identity());
    EXPECT_EQ(log_, (std::vector<std::string>{"draw root", "draw child"}));
    root->setGrid(nullptr);
    EXPECT_EQ(root->getGrid(), nullptr);
}

TEST_F(NodeTest, LayersAndScenesFillTheWindowAndIgnoreTheirAnchor) {
    RefPtr<Layer> layer(Layer::create());
    RefPtr<Scene> scene(Scene::create());
    // The casts give the braced list a single element type, which the range-for needs to deduce
    // it.
    for (Node* n : {static_cast<Node*>(layer.get()), static_cast<Node*>(scene.get())}) {
        EXPECT_EQ(n->getContentSize(), (Size{320, 480}));
        EXPECT_TRUE(n->isIgnoreAnchorPointForPosition());
        n->setPosition(10, 20);
        EXPECT_EQ(n->boundingBox(), (Rect{10, 20, 320, 480}));
    }
}

// Remembers the quads it is given.
class QuadRecorder : public NullRenderer {
  public:
    // Copies the quads so a test can read them after the walk. There is one texture entry per call
    // but one quad entry per quad, so the two lists line up only while each call brings a single
    // quad.
    void drawQuads(Texture2D* texture, BlendFunc b, const Quad* quads, size_t count) override {
        textures.push_back(texture);
        for (size_t i = 0; i < count; ++i) this->quads.push_back(quads[i]);
        NullRenderer::drawQuads(texture, b, quads, count);
    }
    std::vector<Texture2D*> textures;
    std::vector<Quad> quads;
};

TEST_F(NodeTest, LayerColorDrawsOneSolidQuadWithItsDisplayedColour) {
    RefPtr<Node> parent(Node::create());
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    LayerColor* lc = LayerColor::create({255, 0, 0, 255}, 100, 50);
    ASSERT_NE(lc, nullptr);
    lc->setPosition(10, 20);
    parent->addChild(lc);
    QuadRecorder r;
    parent->visit(r, AffineTransform::identity());
    ASSERT_EQ(r.quads.size(), 1u);
    EXPECT_EQ(r.textures[0], nullptr);
    const Quad& q = r.quads[0];
    EXPECT_EQ(q.bl.position, (Vec2{10, 20}));
    // Position plus size: 10 + 100 and 20 + 50.
    EXPECT_EQ(q.tr.position, (Vec2{110, 70}));
    // The parent's 128 reaches the alpha only; red stays 255, so the vertex colour is not
    // premultiplied.
    EXPECT_EQ(q.bl.color, (Color4B{255, 0, 0, 128}));
    lc->setOpacity(0);  // fully transparent: nothing sent
    parent->visit(r, AffineTransform::identity());
    // The recorder is never cleared, so a count still at 1 means the second walk sent nothing.
    EXPECT_EQ(r.quads.size(), 1u);
    EXPECT_EQ(LayerColor::create({1, 2, 3, 4})->getContentSize(), (Size{320, 480}));
}

// Never finishes; counts its steps and notes when it is stopped.
class Forever : public Action {
  public:
    Forever(int* steps, int* stops) : steps_(steps), stops_(stops) {}
    // A clone shares the same counters, so its steps and stops are added to the original's.
    Forever* clone() const override { return autoreleased(new Forever(steps_, stops_)); }
    bool isDone() const override { return false; }
    void step(float) override { ++*steps_; }
    void stop() override { ++*stops_; }

  private:
    int* steps_;
    int* stops_;
};

TEST_F(NodeTest, ActionsWaitForTheStageAndStopWithCleanup) {
    int steps = 0, stops = 0;
    Scene* scene = Scene::create();
    RefPtr<Node> parent(Node::create());  // held while it waits off the stage
    Node* child = Node::create();
    parent->addChild(child);
    child->runAction(autoreleased(new Forever(&steps, &stops)));
    child->runAction(autoreleased(new Forever(&steps, &stops)))->setTag(4);
    EXPECT_EQ(child->getNumberOfRunningActions(), 2u);
    EXPECT_NE(child->getActionByTag(4), nullptr);
    Director* d = Director::getInstance();
    d->runWithScene(scene);
    d->mainLoopStep();
    d->mainLoopStep();
    EXPECT_EQ(steps, 0);  // not on the stage yet
    scene->addChild(parent.get());
    d->mainLoopStep();
    // Two actions, one step each.
    EXPECT_EQ(steps, 2);
    child->stopActionByTag(4);
    EXPECT_EQ(stops, 1);
    parent->removeFromParent(true);  // the subtree's actions stop with it
    EXPECT_EQ(stops, 2);
    // parent is held by its RefPtr and holds child in turn, so child can still be asked after the
    // removal.
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    d->mainLoopStep();
    EXPECT_EQ(steps, 2);
}

TEST_F(NodeTest, BadTreeOperationsAreRefusedWithALogLine) {
    RefPtr<Node> a(Node::create());
    RefPtr<Node> b(Node::create());
    Node* child = Node::create();
    a->addChild(child);
    b->addChild(child);  // already has a parent
    a->addChild(nullptr);
    // a has no parent, so the check for an existing parent cannot catch this case; adding a node
    // to itself has to be refused separately.
    a->addChild(a.get());
    EXPECT_EQ(child->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_TRUE(LogTail::instance().contains("NODE: addChild of a node that already has a parent"));
    EXPECT_TRUE(LogTail::instance().contains("NODE: addChild with a null child"));
}

}  // namespace
