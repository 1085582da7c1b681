/*
 * Animates the picture as separate tiles, by moving their corners or setting their alpha.
 * Movements are computed from the undeformed tiles, so they do not pile up from frame to frame.
 * Effects that need an order or a one-time step prepare it in startWithTarget, after the base
 * class has supplied the grid, and update(t) then reads it. Tile numbers run column by column, i *
 * rows + j, and are split back with / rows and % rows.
 */
#include "stage/actions/grid/TileEffects.h"

#include <cmath>
#include <utility>

#include "stage/base/Random.h"

namespace stage {

namespace {
constexpr float kPi = 3.14159265358979f;

template <class T>
T* made(T* action) {
    action->autorelease();
    return action;
}

GridSize atLeastOne(GridSize s) { return {s.columns < 1 ? 1 : s.columns, s.rows < 1 ? 1 : s.rows}; }

// Works on a copy and shifts all four corners alike, so the tile keeps its shape.
TileQuad moved(TileQuad q, float dx, float dy, float dz = 0) {
    for (Vec3* p : {&q.bl, &q.br, &q.tl, &q.tr}) {
        p->x += dx;
        p->y += dy;
        p->z += dz;
    }
    return q;
}

template <class F>
void forEachTile(TiledGrid3D* g, F f) {
    if (!g) return;
    const GridSize s = g->getGridSize();
    // Only corners are written. Alpha stays as it is, so tiles faded by an earlier effect on a
    // reused grid remain faded.
    for (int i = 0; i < s.columns; ++i)
        for (int j = 0; j < s.rows; ++j) g->setTile(i, j, f(i, j, g->originalTile(i, j)));
}

// The tiles of the grid the action runs on: the grid clamps a size beyond its cell limit, so the
// action's own size may be larger.
int tileCount(const TiledGrid3D* g) {
    if (!g) return 0;
    const GridSize s = g->getGridSize();
    return s.columns * s.rows;
}

// A small seeded generator (the same seed gives the same shuffle, whatever else uses stage::Random).
uint32_t nextSeeded(uint32_t& state) {
    // The state must not be 0: shifts and xors of 0 give 0 for ever.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}
}  // namespace

// --- ShakyTiles3D ---
ShakyTiles3D* ShakyTiles3D::create(float d, GridSize s, int r, bool z) { return made(new ShakyTiles3D(d, atLeastOne(s), r, z)); }
ShakyTiles3D* ShakyTiles3D::clone() const { return create(duration_, gridSize_, range_, shakeZ_); }
void ShakyTiles3D::update(float) {
    Random& r = Random::instance();
    const float range = static_cast<float>(range_);
    forEachTile(grid(), [&](int, int, TileQuad q) {
        // Each corner gets its own offsets, so tiles are distorted and gaps open between them.
        for (Vec3* p : {&q.bl, &q.br, &q.tl, &q.tr}) {
            p->x += r.minusOneToOne() * range;
            p->y += r.minusOneToOne() * range;
            if (shakeZ_) p->z += r.minusOneToOne() * range;
        }
        return q;
    });
}

// --- ShatteredTiles3D ---
ShatteredTiles3D* ShatteredTiles3D::create(float d, GridSize s, int r, bool z) {
    return made(new ShatteredTiles3D(d, atLeastOne(s), r, z));
}
ShatteredTiles3D* ShatteredTiles3D::clone() const { return create(duration_, gridSize_, range_, shatterZ_); }
void ShatteredTiles3D::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // Lets a restarted action shatter the picture anew.
    done_ = false;
}
void ShatteredTiles3D::update(float) {
    // The offsets are drawn at the first update only; later ones leave the tiles where they were
    // thrown, unlike ShakyTiles3D, which draws new ones every time.
    if (done_) return;
    done_ = true;
    Random& r = Random::instance();
    const float range = static_cast<float>(range_);
    forEachTile(grid(), [&](int, int, TileQuad q) {
        for (Vec3* p : {&q.bl, &q.br, &q.tl, &q.tr}) {
            p->x += r.minusOneToOne() * range;
            p->y += r.minusOneToOne() * range;
            if (shatterZ_) p->z += r.minusOneToOne() * range;
        }
        return q;
    });
}

// --- ShuffleTiles ---
ShuffleTiles* ShuffleTiles::create(float d, GridSize s, uint32_t seed) { return made(new ShuffleTiles(d, atLeastOne(s), seed)); }
ShuffleTiles* ShuffleTiles::clone() const { return create(duration_, gridSize_, seed_); }
void ShuffleTiles::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // Needs the grid from the base call above. Without one the count is 0 and order_ is left
    // empty.
    const int count = tileCount(grid());
    order_.resize(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) order_[static_cast<size_t>(k)] = k;
    // A seed of 0 would lock the generator at 0, so a fixed non-zero value stands in; seed 0
    // therefore repeats its shuffle too.
    uint32_t state = seed_ ? seed_ : 0x9e3779b9u;
    // Swaps each entry, from the last down, with one at or below it. order_ stays a permutation,
    // so no two tiles are sent to the same place.
    for (int k = count - 1; k > 0; --k)
        std::swap(order_[static_cast<size_t>(k)], order_[nextSeeded(state) % static_cast<uint32_t>(k + 1)]);
}
void ShuffleTiles::update(float t) {
    TiledGrid3D* g = grid();
    if (!g || order_.empty()) return;
    const Vec2 step = g->getStep();
    const int rows = g->getGridSize().rows;
    forEachTile(g, [&](int i, int j, TileQuad q) {
        const int place = order_[static_cast<size_t>(i * rows + j)];
        // With 3 rows, tile (0, 1) and place 7 give column 2, row 1, so the tile travels two steps
        // right and none up. At t = 1 it exactly fills the place of another tile or its own.
        const float dx = static_cast<float>(place / rows - i) * step.x, dy = static_cast<float>(place % rows - j) * step.y;
        return moved(q, dx * t, dy * t);
    });
}

// --- FadeOutTiles ---
FadeOutTiles* FadeOutTiles::create(float d, GridSize s, TileFadeDirection dir) { return made(new FadeOutTiles(d, atLeastOne(s), dir)); }
FadeOutTiles* FadeOutTiles::clone() const { return create(duration_, gridSize_, direction_); }
void FadeOutTiles::update(float t) {
    if (TiledGrid3D* g = grid()) applyTileFade(*g, direction_, t);
}

// --- TurnOffTiles ---
TurnOffTiles* TurnOffTiles::create(float d, GridSize s) { return made(new TurnOffTiles(d, atLeastOne(s))); }
TurnOffTiles* TurnOffTiles::clone() const { return create(duration_, gridSize_); }
void TurnOffTiles::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    const int count = tileCount(grid());
    order_.resize(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) order_[static_cast<size_t>(k)] = k;
    // Uses the shared generator, so the order is drawn afresh at every start and cannot be fixed
    // by a seed.
    for (int k = count - 1; k > 0; --k)
        std::swap(order_[static_cast<size_t>(k)], order_[Random::instance().next() % static_cast<uint32_t>(k + 1)]);
}
void TurnOffTiles::update(float t) {
    TiledGrid3D* g = grid();
    if (!g) return;
    const int count = static_cast<int>(order_.size());
    const int rows = g->getGridSize().rows;
    // Rounded down: of 12 tiles, 6 are off at t = 0.5, 11 just before the end and all at t = 1.
    const int off = static_cast<int>(t * static_cast<float>(count));
    for (int k = 0; k < count; ++k) {
        const int tile = order_[static_cast<size_t>(k)];
        // Writes the visible tiles too, so they come back if t runs backwards, and alphas left on
        // a reused grid are overwritten.
        g->setTileAlpha(tile / rows, tile % rows, k < off ? 0.f : 1.f);
    }
}

// --- WavesTiles3D ---
WavesTiles3D* WavesTiles3D::create(float d, GridSize s, int w, float a) { return made(new WavesTiles3D(d, atLeastOne(s), w, a)); }
WavesTiles3D* WavesTiles3D::clone() const { return create(duration_, gridSize_, waves_, amplitude_); }
void WavesTiles3D::update(float t) {
    const float phase = t * kPi * static_cast<float>(waves_) * 2;
    forEachTile(grid(), [&](int, int, TileQuad q) {
        // The whole tile takes its height from its resting bottom-left corner, so it stays
        // parallel to the window while neighbours differ.
        return moved(q, 0, 0, std::sin(phase + (q.bl.x + q.bl.y) * 0.01f) * amplitude_);
    });
}

// --- JumpTiles3D ---
JumpTiles3D* JumpTiles3D::create(float d, GridSize s, int j, float a) { return made(new JumpTiles3D(d, atLeastOne(s), j, a)); }
JumpTiles3D* JumpTiles3D::clone() const { return create(duration_, gridSize_, jumps_, amplitude_); }
void JumpTiles3D::update(float t) {
    // Each jump is a full sine turn, up and then equally far down, and the tiles are level again
    // at t = 1.
    const float up = std::sin(t * kPi * static_cast<float>(jumps_) * 2) * amplitude_;
    // Tiles alternate like a chessboard: while (0, 0) rises, (0, 1) and (1, 0) sink.
    forEachTile(grid(), [&](int i, int j, TileQuad q) { return moved(q, 0, 0, (i + j) % 2 == 0 ? up : -up); });
}

// --- SplitRows / SplitCols ---
SplitRows* SplitRows::create(float d, int rows) { return made(new SplitRows(d, rows)); }
SplitRows* SplitRows::clone() const { return create(duration_, gridSize_.rows); }
void SplitRows::update(float t) {
    TiledGrid3D* g = grid();
    if (!g) return;
    const float w = g->getWindowSize().width;
    // Row 0 goes left, row 1 right and so on. In a window 800 wide each row has moved 200 points
    // at t = 0.25 and a full width at t = 1, which takes it out of view.
    forEachTile(g, [&](int, int j, TileQuad q) { return moved(q, ((j + 1) % 2 == 1 ? -1.f : 1.f) * w * t, 0); });
}

SplitCols* SplitCols::create(float d, int cols) { return made(new SplitCols(d, cols)); }
SplitCols* SplitCols::clone() const { return create(duration_, gridSize_.columns); }
void SplitCols::update(float t) {
    TiledGrid3D* g = grid();
    if (!g) return;
    const float h = g->getWindowSize().height;
    // Column 0 goes up and column 1 down, each by a full window height at t = 1.
    forEachTile(g, [&](int i, int, TileQuad q) { return moved(q, 0, ((i + 1) % 2 == 1 ? 1.f : -1.f) * h * t); });
}

}  // namespace stage
