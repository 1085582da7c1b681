#pragma once
// The tile fade: a wave runs across a tiled grid and every tile it passes shrinks towards its centre
// while it fades out. Shared by the fade-out tile effects and the tile-fade scene transitions.

#include "stage/actions/grid/Grid.h"

namespace stage {

// Where the wave starts and which way it runs.
enum class TileFadeDirection {
    TowardsTopRight,     // from the bottom-left corner
    TowardsBottomLeft,   // from the top-right corner
    Up,                  // from the bottom edge
    Down,                // from the top edge
};

// How much of tile (i, j) is left at progress t (0..1): 1 untouched, 0 gone. Every tile is whole at
// t = 0 and gone at t = 1; a tile nearer the start goes first.
float tileFadeRemaining(TileFadeDirection direction, GridSize size, int i, int j, float t);

// Sets every tile of the grid to its state at progress t.
void applyTileFade(TiledGrid3D& grid, TileFadeDirection direction, float t);

}  // namespace stage
