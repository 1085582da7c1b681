// Grid and tile effect actions and the progress actions, run on nodes of a running scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "stage/actions/ActionInterval.h"
#include "stage/actions/ActionProgress.h"
#include "stage/actions/grid/MeshEffects.h"
#include "stage/actions/grid/TileEffects.h"
#include "stage/base/Log.h"
#include "stage/base/Random.h"
#include "stage/core/Director.h"
#include "stage/nodes/ProgressTimer.h"
#include "stage/nodes/Scene.h"
#include "stage/nodes/Sprite.h"
#include "stage/render/Texture2D.h"

namespace stage {
namespace {

// Gives each test a running scene with one plain node in it, and lets it advance the Director step
// by step instead of waiting for real time.
class GridRun : public ::testing::Test {
protected:
    // The shared random generator gets a fixed seed, so its numbers repeat from run to run. One
    // step is taken here so that the frame counts in the tests start with the scene already in
    // place.
    void SetUp() override {
        Director::resetForTests();
        Random::instance().seed(11);
        scene_ = Scene::create();
        node_ = Node::create();
        scene_->addChild(node_);
        Director::getInstance()->runWithScene(scene_);
        Director::getInstance()->mainLoopStep();
    }
    void TearDown() override { Director::resetForTests(); }
    // The tests count a step as 1/60 second: 30 frames take a one-second action to its middle.
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoopStep();
    }
    // Plain pointers that own nothing: the Director holds the scene and the scene holds the node,
    // so both are valid until the reset in TearDown.
    Scene* scene_ = nullptr;
    Node* node_ = nullptr;
};

TEST_F(GridRun, ProgressActionsDriveTheTimer) {
    RefPtr<Texture2D> tex(Texture2D::createWithImage(Image(10, 10)));
    ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(tex.get()));
    scene_->addChild(timer);
    timer->setPercentage(20);
    // ProgressTo starts from the value the timer has, here 20. Halfway it is at 20 + 60 * 0.5 =
    // 50, and since a frame adds 1, the tolerance of 1.5 allows a frame and a half.
    timer->runAction(ProgressTo::create(1, 80));
    frames(30);
    EXPECT_NEAR(timer->getPercentage(), 50, 1.5);
    // 61 steps in all, one more than a second holds, so the end value must have been reached and
    // set exactly.
    frames(31);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 80);

    // Half a second is 30 steps, so the reversed run drops about 3.3 per step: some 97 after the
    // first one, and 0 well before the 40 further steps are over.
    timer->runAction(ProgressFromTo::create(0.5f, 0, 100)->reverse());
    frames(1);
    EXPECT_GT(timer->getPercentage(), 90) << "the reverse runs 100 -> 0";
    frames(40);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0);

    LogTail::instance().clear();
    // node_ is a plain Node. The action must notice that and log it instead of treating the node
    // as a timer.
    node_->runAction(ProgressTo::create(0.1f, 50));
    frames(10);
    EXPECT_TRUE(LogTail::instance().contains("ACTIONS: a progress action runs on a node that is not a progress timer"));
}

TEST_F(GridRun, EveryEffectRunsThroughItsGridAndStopGridEndsIt) {
    const GridSize g{8, 6};
    const Vec2 c{160, 240};
    // make builds the action when its turn comes. tiled says which grid class the effect must put
    // on the node: separate tiles, or a mesh with shared vertices.
    struct Case { const char* name; std::function<ActionInterval*()> make; bool tiled; };
    const Case cases[] = {
        {"Shaky3D", [&] { return Shaky3D::create(0.5f, g, 5, true); }, false},
        {"Waves3D", [&] { return Waves3D::create(0.5f, g, 2, 20); }, false},
        {"FlipX3D", [&] { return FlipX3D::create(0.5f); }, false},
        {"FlipY3D", [&] { return FlipY3D::create(0.5f); }, false},
        {"Ripple3D", [&] { return Ripple3D::create(0.5f, g, c, 200, 2, 30); }, false},
        {"Liquid", [&] { return Liquid::create(0.5f, g, 2, 10); }, false},
        {"Waves", [&] { return Waves::create(0.5f, g, 2, 10, true, true); }, false},
        {"Twirl", [&] { return Twirl::create(0.5f, g, c, 1, 2); }, false},
        {"Lens3D", [&] { return Lens3D::create(0.5f, g, c, 100); }, false},
        {"ShakyTiles3D", [&] { return ShakyTiles3D::create(0.5f, g, 5, false); }, true},
        {"ShatteredTiles3D", [&] { return ShatteredTiles3D::create(0.5f, g, 5, false); }, true},
        {"ShuffleTiles", [&] { return ShuffleTiles::create(0.5f, g, 3); }, true},
        {"FadeOutTRTiles", [&] { return FadeOutTRTiles::create(0.5f, g); }, true},
        {"FadeOutBLTiles", [&] { return FadeOutBLTiles::create(0.5f, g); }, true},
        {"FadeOutUpTiles", [&] { return FadeOutUpTiles::create(0.5f, g); }, true},
        {"FadeOutDownTiles", [&] { return FadeOutDownTiles::create(0.5f, g); }, true},
        {"TurnOffTiles", [&] { return TurnOffTiles::create(0.5f, g); }, true},
        {"WavesTiles3D", [&] { return WavesTiles3D::create(0.5f, g, 2, 20); }, true},
        {"JumpTiles3D", [&] { return JumpTiles3D::create(0.5f, g, 2, 20); }, true},
        {"SplitRows", [&] { return SplitRows::create(0.5f, 6); }, true},
        {"SplitCols", [&] { return SplitCols::create(0.5f, 8); }, true},
    };
    for (const Case& k : cases) {
        node_->runAction(k.make());
        // 12 of the 30 steps in 0.5 s, about 40 % of the way, so the effect is caught in motion
        // and not at either end.
        frames(12);
        auto* grid = dynamic_cast<GridBase*>(node_->getGrid());
        ASSERT_NE(grid, nullptr) << k.name;
        EXPECT_TRUE(grid->isActive()) << k.name;
        EXPECT_EQ(dynamic_cast<TiledGrid3D*>(grid) != nullptr, k.tiled) << k.name;
        // Something moved (or faded) from the plain grid.
        bool changed = false;
        if (auto* mesh = dynamic_cast<Grid3D*>(grid)) {
            // The size is read from the grid, not taken from g, because the flips are created
            // without one. A mesh has one more vertex than cells along each axis, hence <= here
            // and < for the tiles: 8 x 6 cells make 63 vertices but 48 tiles.
            const GridSize s = mesh->getGridSize();
            for (int i = 0; i <= s.columns; ++i)
                for (int j = 0; j <= s.rows; ++j) changed |= !(mesh->vertex(i, j) == mesh->originalVertex(i, j));
        } else if (auto* tiles = dynamic_cast<TiledGrid3D*>(grid)) {
            // Some effects may hide tiles without moving them, so an alpha below 1 counts as a
            // change as well as a moved corner.
            const GridSize s = tiles->getGridSize();
            for (int i = 0; i < s.columns; ++i)
                for (int j = 0; j < s.rows; ++j)
                    changed |= !(tiles->tile(i, j).bl == tiles->originalTile(i, j).bl) || tiles->tileAlpha(i, j) < 1;
        }
        EXPECT_TRUE(changed) << k.name;
        // 42 steps in all, past the 30 of the effect. The action is gone by then but its grid is
        // not; taking that off is left to StopGrid, which also readies the node for the next case.
        frames(30);
        EXPECT_EQ(node_->getNumberOfRunningActions(), 0u) << k.name;
        EXPECT_TRUE(node_->getGrid() && node_->getGrid()->isActive()) << k.name << ": the last state stays";
        node_->runAction(StopGrid::create());
        frames(1);
        EXPECT_EQ(node_->getGrid(), nullptr) << k.name;
    }
}

TEST_F(GridRun, EffectGeometry) {
    const Size w = Director::getInstance()->getWinSize();
    // Half-way through a flip the picture is edge-on: every vertex on the centre line, lifted or sunk.
    RefPtr<FlipX3D> flip(FlipX3D::create(1));
    // The effects in this test are driven by hand: startWithTarget puts the grid on the node, and
    // update takes the progress from 0 to 1, so no frames are needed.
    flip->startWithTarget(node_);
    flip->update(0.5f);
    auto* mesh = dynamic_cast<Grid3D*>(node_->getGrid());
    ASSERT_NE(mesh, nullptr);
    EXPECT_NEAR(mesh->vertex(0, 0).x, w.width / 2, 1e-3);
    // The corner lies half a window width from the turning axis, so at a quarter turn all of that
    // distance is depth. fabs leaves open which way it turns.
    EXPECT_NEAR(std::fabs(mesh->vertex(0, 0).z), w.width / 2, 1e-3);
    flip->update(1);
    EXPECT_NEAR(mesh->vertex(0, 0).x, w.width, 1e-3) << "a half turn mirrors the picture";

    // The lens pushes the inside outwards and leaves the outside alone; liquid keeps the border.
    RefPtr<Lens3D> lens(Lens3D::create(1, {10, 10}, {160, 240}, 100));
    lens->startWithTarget(node_);
    lens->update(0.5f);
    // Starting another effect may replace the node's grid, so the pointer is fetched again each
    // time; the earlier one must not be used any more.
    mesh = dynamic_cast<Grid3D*>(node_->getGrid());
    // In a 320 x 480 window vertex (6, 5) would rest at (192, 240), 32 right of the lens centre
    // and within its radius of 100. Vertex (0, 0) would be 288 away, so it must match its original
    // exactly.
    EXPECT_GT(mesh->vertex(6, 5).x, mesh->originalVertex(6, 5).x) << "right of the centre moves right";
    EXPECT_EQ(mesh->vertex(0, 0), mesh->originalVertex(0, 0));
    RefPtr<Liquid> liquid(Liquid::create(1, {10, 10}, 3, 12));
    liquid->startWithTarget(node_);
    liquid->update(0.3f);
    mesh = dynamic_cast<Grid3D*>(node_->getGrid());
    // (0, 4) is on the left edge and (10, 10) is a corner of the 10 x 10 grid; neither may move at
    // all.
    EXPECT_EQ(mesh->vertex(0, 4), mesh->originalVertex(0, 4));
    EXPECT_EQ(mesh->vertex(10, 10), mesh->originalVertex(10, 10));

    // Split rows: the first row leaves to the left, the second to the right.
    RefPtr<SplitRows> split(SplitRows::create(1, 4));
    split->startWithTarget(node_);
    split->update(1);
    auto* tiles = dynamic_cast<TiledGrid3D*>(node_->getGrid());
    ASSERT_NE(tiles, nullptr);
    // At the end the first row's right edge is at 0 and the second row's left edge at the window
    // width, so both have just left the window.
    EXPECT_FLOAT_EQ(tiles->tile(0, 0).br.x, 0);
    EXPECT_FLOAT_EQ(tiles->tile(0, 1).bl.x, w.width);

    // Shuffles: a permutation, the same for the same seed; turning off: half the tiles half-way.
    RefPtr<ShuffleTiles> s1(ShuffleTiles::create(1, {5, 4}, 99)), s2(ShuffleTiles::create(1, {5, 4}, 99));
    // Compared after both have started, since the order depends on the grid an effect gets. The
    // set drops repeats, so 20 entries for 5 x 4 tiles mean no value occurs twice.
    s1->startWithTarget(node_);
    s2->startWithTarget(node_);
    EXPECT_EQ(s1->permutation(), s2->permutation());
    std::set<int> places(s1->permutation().begin(), s1->permutation().end());
    EXPECT_EQ(places.size(), 20u);
    RefPtr<TurnOffTiles> off(TurnOffTiles::create(1, {5, 4}));
    off->startWithTarget(node_);
    off->update(0.5f);
    tiles = dynamic_cast<TiledGrid3D*>(node_->getGrid());
    int dark = 0;
    // Which tiles are off depends on the random order, so their number is checked and not their
    // places: half of 20 is 10.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) dark += tiles->tileAlpha(i, j) == 0;
    EXPECT_EQ(dark, 10);
}

TEST_F(GridRun, ReuseGridKeepsTheGridAsLeft) {
    // ReuseGrid stands between two effects of the same grid kind and size, 4 x 4 tiles, which is
    // what lets the second take over the first one's grid. The trailing nullptr ends the argument
    // list.
    node_->runAction(Sequence::create(FadeOutTRTiles::create(0.2f, {4, 4}), ReuseGrid::create(1),
                                      ShakyTiles3D::create(0.2f, {4, 4}, 2, false), nullptr));
    // Each effect lasts 12 steps, so after 14 the second one is running, and after 28 both are
    // done.
    frames(14);
    GridHook* first = node_->getGrid();
    ASSERT_NE(first, nullptr);
    frames(14);
    EXPECT_EQ(node_->getGrid(), first) << "the second effect went on with the same grid";

    // Drawing through a grid: one batch of triangles, two per visible tile.
    auto* tiles = dynamic_cast<TiledGrid3D*>(first);
    ASSERT_NE(tiles, nullptr);
    // Puts the tiles back to their plain state, so that all 16 are visible and the count is 16 * 2
    // = 32 triangles whatever the effects left behind.
    tiles->reset();
    NullRenderer r;
    r.beginFrame({});
    node_->visit(r, AffineTransform::identity());
    r.endFrame();
    EXPECT_EQ(r.stats().triangles, 32u);
    EXPECT_EQ(r.stats().drawCalls, 1u);
}

}  // namespace
}  // namespace stage

namespace stage {
namespace {

TEST_F(GridRun, AGridTakenOffTheNodeWhileItsEffectRunsStaysValidForThatEffect) {
    // The second step takes the first effect's grid off the node halfway through; the first effect
    // goes on deforming its own grid, which must still be alive (the address sanitizer build checks).
    struct Case { const char* name; std::function<ActionInterval*()> first, second; };
    const Case cases[] = {
        {"mesh, then StopGrid", [] { return Waves3D::create(1, {8, 6}, 2, 20); }, [] { return StopGrid::create(); }},
        {"tiles, then another size", [] { return ShakyTiles3D::create(1, {8, 6}, 3, false); },
         [] { return FadeOutTRTiles::create(0.2f, {4, 4}); }},
        {"mesh, then tiles", [] { return Liquid::create(1, {8, 6}, 2, 10); },
         [] { return TurnOffTiles::create(0.2f, {4, 4}); }},
    };
    // The first effect lasts 60 steps. After 10 the second action starts beside it on the same
    // node and takes the grid away, and the remaining steps of the first run without the node
    // holding its grid.
    for (const Case& c : cases) {
        node_->runAction(c.first());
        frames(10);
        GridHook* before = node_->getGrid();
        ASSERT_NE(before, nullptr) << c.name;
        node_->runAction(c.second());
        frames(5);
        // before is compared, not followed. As the first effect must still keep that grid alive, a
        // new grid cannot have been given the same address.
        EXPECT_NE(node_->getGrid(), before) << c.name;
        // 75 steps in all, beyond the end of both actions, so the first effect has made its last
        // update too.
        frames(60);
        EXPECT_EQ(node_->getNumberOfRunningActions(), 0u) << c.name;
        node_->runAction(StopGrid::create());
        frames(1);
    }
}

}  // namespace
}  // namespace stage

namespace stage {
namespace {

TEST_F(GridRun, TileOrderEffectsFollowTheGridTheyGetWhenTheirSizeIsClamped) {
    // 200 x 200 tiles are more than a grid takes; the grid is clamped, and the shuffle and the turn-off
    // order must cover exactly its tiles.
    const GridSize asked{200, 200};
    node_->runAction(TurnOffTiles::create(0.5f, asked));
    frames(40);
    auto* tiles = dynamic_cast<TiledGrid3D*>(node_->getGrid());
    ASSERT_NE(tiles, nullptr);
    // got is used again for the shuffle below, which asks for the same size and so gets the same
    // clamped one.
    const GridSize got = tiles->getGridSize();
    ASSERT_LE(got.columns * got.rows, GridBase::kMaxCells);
    int lit = 0;
    // An order made for the 40,000 tiles asked for would spread the turning off over places the
    // grid does not have and leave some of its real tiles lit.
    for (int i = 0; i < got.columns; ++i)
        for (int j = 0; j < got.rows; ++j) lit += tiles->tileAlpha(i, j) > 0;
    EXPECT_EQ(lit, 0) << "every tile of the clamped grid is off at the end";

    // Takes the darkened grid off, so the shuffle starts on a fresh one.
    node_->runAction(StopGrid::create());
    frames(1);
    node_->runAction(ShuffleTiles::create(0.5f, asked, 5));
    frames(40);
    tiles = dynamic_cast<TiledGrid3D*>(node_->getGrid());
    ASSERT_NE(tiles, nullptr);
    const Size w = tiles->getWindowSize();
    for (int i = 0; i < got.columns; ++i)
        for (int j = 0; j < got.rows; ++j) {
            // At the end each tile sits in the place of some tile of the grid, so its corners must
            // lie in the window. A place drawn from the larger size would be outside. The 0.01
            // allows for rounding, and ASSERT stops at the first stray tile instead of reporting
            // thousands.
            const TileQuad q = tiles->tile(i, j);
            ASSERT_TRUE(q.bl.x >= -0.01f && q.tr.x <= w.width + 0.01f && q.bl.y >= -0.01f &&
                        q.tr.y <= w.height + 0.01f)
                << "tile " << i << "," << j << " shuffled off the grid";
        }
}

}  // namespace
}  // namespace stage
