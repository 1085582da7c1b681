/*
 * Works out how much of each tile a passing wave has left and writes that to the grid. The share
 * that remains serves both as the tile's scale about its centre and as its alpha. Corners are
 * rebuilt from the original tile on each call, so progress may jump or run backwards.
 */
#include "stage/actions/grid/TileFade.h"

#include <algorithm>

namespace stage {

namespace {
// Each tile takes this share of the whole time to go; the wave's front crosses the grid in the rest.
constexpr float kTileShare = 0.35f;
}  // namespace

float tileFadeRemaining(TileFadeDirection direction, GridSize size, int i, int j, float t) {
    // These are the highest indices, 0 for a single column or row, hence the checks before each
    // division below.
    const int c = std::max(1, size.columns) - 1, r = std::max(1, size.rows) - 1;
    float distance = 0;   // 0 at the start of the wave, 1 at its end
    switch (direction) {
        case TileFadeDirection::TowardsTopRight:
            distance = c + r > 0 ? static_cast<float>(i + j) / static_cast<float>(c + r) : 0;
            break;
        case TileFadeDirection::TowardsBottomLeft:
            distance = c + r > 0 ? static_cast<float>((c - i) + (r - j)) / static_cast<float>(c + r) : 0;
            break;
        case TileFadeDirection::Up:
            distance = r > 0 ? static_cast<float>(j) / static_cast<float>(r) : 0;
            break;
        case TileFadeDirection::Down:
            distance = r > 0 ? static_cast<float>(r - j) / static_cast<float>(r) : 0;
            break;
    }
    // The farthest tile starts at 0.65 and needs 0.35, so it finishes at t = 1. At distance 0.5
    // the start is 0.325, and t = 0.5 leaves half the tile.
    const float start = distance * (1 - kTileShare);
    const float gone = (std::clamp(t, 0.f, 1.f) - start) / kTileShare;
    return 1 - std::clamp(gone, 0.f, 1.f);
}

void applyTileFade(TiledGrid3D& grid, TileFadeDirection direction, float t) {
    const GridSize size = grid.getGridSize();
    for (int i = 0; i < size.columns; ++i)
        for (int j = 0; j < size.rows; ++j) {
            const float k = tileFadeRemaining(direction, size, i, j, t);
            const TileQuad o = grid.originalTile(i, j);
            const float cx = (o.bl.x + o.tr.x) / 2, cy = (o.bl.y + o.tr.y) / 2;
            auto shrink = [&](Vec3 p) { return Vec3{cx + (p.x - cx) * k, cy + (p.y - cy) * k, p.z}; };
            grid.setTile(i, j, {shrink(o.bl), shrink(o.br), shrink(o.tl), shrink(o.tr)});
            grid.setTileAlpha(i, j, k);
        }
}

}  // namespace stage
