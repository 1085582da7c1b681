#include "stage/actions/transitions/TransitionTiles.h"

#include "stage/actions/grid/Grid.h"
#include "stage/base/Random.h"
#include "stage/core/Director.h"
#include "stage/render/GlContexts.h"
#include "stage/render/RenderTarget.h"
#include "stage/render/Texture2D.h"

namespace stage {

namespace {
constexpr GridSize kTiles{12, 16};
constexpr int kSplitStrips = 8;

// Common end of the create() functions. Initialisation is passed as an argument, so it has already
// run when ok is tested; a failed object is released and becomes null.
template <class T>
T* make(T* t, bool ok) {
    if (!ok) {
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}
}  // namespace

// --- TiledTransition ---

TiledTransition::~TiledTransition() {
    if (grid_) grid_->release();
}

bool TiledTransition::initTiled(float duration, Scene* in, GridSize size) {
    if (!initWithDuration(duration, in)) return false;
    size_ = size;
    // The outgoing scene has to be on top, or the incoming one would hide the tiles.
    setInSceneOnTop(false);
    return true;
}

TiledGrid3D* TiledTransition::grid() {
    if (!grid_ && getOutScene()) {
        // Over everything the player sees, past the window on a screen of another shape.
        grid_ = TiledGrid3D::create(size_, Director::getInstance()->getVisibleRect());
        if (!grid_) return nullptr;
        grid_->retain();
    }
    return grid_;
}

void TiledTransition::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    TiledGrid3D* g = grid();
    if (!g || !g->getTarget()) {
        TransitionScene::draw(renderer, nodeToWorld);
        return;
    }
    // Again when the picture went with a lost surface.
    if (!captured_ || !isLiveContextGeneration(g->getTarget()->texture()->backendGeneration())) {
        g->beforeDraw(renderer);   // into the grid's picture, cleared
        drawOutScene(renderer, nodeToWorld);
        // Every tile whole and in its place over an opaque picture: nothing of the incoming scene shows.
        const bool hidesIn = tilesWhole(*g) && renderer.isTargetOpaque();
        renderer.popRenderTarget();
        captured_ = true;
        releaseOutgoingPictures(renderer, nodeToWorld);
        // The incoming scene is then first drawn (its new pictures uploaded) on the next frame, once the
        // driver has finished the frames that drew the outgoing pictures and let their memory go (a
        // rasterizer that draws behind the calling thread keeps what its unfinished work samples).
        if (hidesIn) {
            g->blit(renderer);
            return;
        }
    }
    drawInScene(renderer, nodeToWorld);
    g->blit(renderer);
}

bool TiledTransition::tilesWhole(const TiledGrid3D& g) {
    const GridSize s = g.getGridSize();
    auto same = [](const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    for (int i = 0; i < s.columns; ++i)
        for (int j = 0; j < s.rows; ++j) {
            const TileQuad t = g.tile(i, j), o = g.originalTile(i, j);
            if (g.tileAlpha(i, j) < 1.f || !same(t.bl, o.bl) || !same(t.br, o.br) || !same(t.tl, o.tl) ||
                !same(t.tr, o.tr))
                return false;
        }
    return true;
}

void TiledTransition::onExit() {
    EffectTransition::onExit();
}

// --- TransitionTilesFade ---

TransitionTilesFade* TransitionTilesFade::create(float duration, Scene* in, TileFadeDirection direction) {
    auto* t = new TransitionTilesFade();
    t->direction_ = direction;
    return make(t, t->initTiled(duration, in, kTiles));
}

void TransitionTilesFade::onProgress(float t) {
    if (TiledGrid3D* g = grid()) applyTileFade(*g, direction_, t);
}

// --- TransitionTurnOffTiles ---

TransitionTurnOffTiles* TransitionTurnOffTiles::create(float duration, Scene* in) {
    auto* t = new TransitionTurnOffTiles();
    return make(t, t->initTiled(duration, in, kTiles));
}

void TransitionTurnOffTiles::onProgress(float t) {
    TiledGrid3D* g = grid();
    if (!g) return;
    const GridSize s = g->getGridSize();
    const int count = s.columns * s.rows;
    // The order is drawn once and kept, so a tile that is off stays off as progress rises. The
    // shuffle is Fisher-Yates: going down from the last place, each place k swaps with a random
    // one in 0..k, itself included.
    if (order_.empty()) {
        order_.resize(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k) order_[static_cast<size_t>(k)] = k;
        for (int k = count - 1; k > 0; --k)
            std::swap(order_[static_cast<size_t>(k)], order_[Random::instance().next() % static_cast<uint32_t>(k + 1)]);
    }
    // Rounds to the nearest count: of 192 tiles, 96 are off at t = 0.5 and all at t = 1.
    const int off = static_cast<int>(t * static_cast<float>(count) + 0.5f);
    for (int k = 0; k < count; ++k) {
        const int tile = order_[static_cast<size_t>(k)];
        // Tile numbers run along a column first: with 16 rows, tile 35 is column 2, row 3.
        g->setTileAlpha(tile / s.rows, tile % s.rows, k < off ? 0.f : 1.f);
    }
}

// --- TransitionSplit ---

TransitionSplit* TransitionSplit::create(float duration, Scene* in, bool rows) {
    auto* t = new TransitionSplit();
    t->rows_ = rows;
    return make(t, t->initTiled(duration, in, rows ? GridSize{1, kSplitStrips} : GridSize{kSplitStrips, 1}));
}

void TransitionSplit::onProgress(float t) {
    TiledGrid3D* g = grid();
    if (!g) return;
    const GridSize s = g->getGridSize();
    const Size w = g->getWindowSize();
    const float k = ease::in(t);
    for (int i = 0; i < s.columns; ++i)
        for (int j = 0; j < s.rows; ++j) {
            // Strips are counted from 1: odd rows go left, odd columns go up.
            const int n = (rows_ ? j : i) + 1;
            const float sign = (n % 2 == 1) ? -1.f : 1.f;
            const Vec3 d = rows_ ? Vec3{sign * k * w.width, 0, 0} : Vec3{0, -sign * k * w.height, 0};
            TileQuad q = g->originalTile(i, j);
            for (Vec3* p : {&q.bl, &q.br, &q.tl, &q.tr}) {
                p->x += d.x;
                p->y += d.y;
            }
            g->setTile(i, j, q);
        }
}

}  // namespace stage
