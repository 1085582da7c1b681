#pragma once
// Grid and tile effect factories of the toolkit. Each returns a new autoreleased action to run on a node
// (the node is then drawn through a grid of columns x rows tiles or mesh cells while the effect runs).
// Durations in seconds, positions and radii in window points.

#include <cstdint>

#include "stage/actions/ActionInterval.h"

class ZavShaky3D {
  public:
    // 3D shaking of the grid; shakeZ shakes depth too.
    static stage::ActionInterval* applyShaky3D(float duration, int columns, int rows, int range, bool shakeZ);
};

class ZavWaves3D {
  public:
    // 3D waves.
    static stage::ActionInterval* applyWaves3D(float duration, int columns, int rows, int waves,
                                               float amplitude);
};

class ZavFlipX3D {
  public:
    // A flip around the vertical axis.
    static stage::ActionInterval* applyFlipX3D(float duration);
};

class ZavFlipY3D {
  public:
    // A flip around the horizontal axis.
    static stage::ActionInterval* applyFlipY3D(float duration);
};

class ZavRipple3D {
  public:
    // A ripple around (x, y) points.
    static stage::ActionInterval* applyRipple3D(float duration, int columns, int rows, float x, float y,
                                                float radius, int waves, float amplitude);
};

class ZavLiquid {
  public:
    // A liquid wobble.
    static stage::ActionInterval* applyLiquid(float duration, int columns, int rows, int waves,
                                              float amplitude);
};

class ZavWaves {
  public:
    // 2D waves.
    static stage::ActionInterval* applyWaves(float duration, int columns, int rows, int waves,
                                             float amplitude, bool horizontal, bool vertical);
};

class ZavTwirl {
  public:
    // A twirl around (x, y) points.
    static stage::ActionInterval* applyTwirl(float duration, int columns, int rows, float x, float y,
                                             int twirls, float amplitude);
};

class ZavShakyTiles3D {
  public:
    // Shaking tiles.
    static stage::ActionInterval* applyShakyTiles3D(float duration, int columns, int rows, int range,
                                                    bool shakeZ);
};

class ZavShatteredTiles3D {
  public:
    // Shattered tiles.
    static stage::ActionInterval* applyShatteredTiles3D(float duration, int columns, int rows, int range,
                                                        bool shatterZ);
};

class ZavShuffleTiles {
  public:
    // Tiles shuffled (the seed fixes the order).
    static stage::ActionInterval* applyShuffleTiles(float duration, int columns, int rows, uint32_t seed);
};

class ZavFadeOutTRTiles {
  public:
    // Tiles fade out towards the top right.
    static stage::ActionInterval* applyFadeOutTRTiles(float duration, int columns, int rows);
};

class ZavFadeOutBLTiles {
  public:
    // Tiles fade out towards the bottom left.
    static stage::ActionInterval* applyFadeOutBLTiles(float duration, int columns, int rows);
};

class ZavFadeOutUpTiles {
  public:
    // Tiles fade out upwards.
    static stage::ActionInterval* applyFadeOutUpTiles(float duration, int columns, int rows);
};

class ZavFadeOutDownTiles {
  public:
    // Tiles fade out downwards.
    static stage::ActionInterval* applyFadeOutDownTiles(float duration, int columns, int rows);
};

class ZavTurnOffTiles {
  public:
    // Tiles turn off in random order.
    static stage::ActionInterval* applyTurnOffTiles(float duration, int columns, int rows);
};

class ZavWavesTiles3D {
  public:
    // Waving tiles.
    static stage::ActionInterval* applyWavesTiles3D(float duration, int columns, int rows, int waves,
                                                    float amplitude);
};

class ZavJumpTiles3D {
  public:
    // Jumping tiles.
    static stage::ActionInterval* applyJumpTiles3D(float duration, int columns, int rows, int jumps,
                                                   float amplitude);
};

class ZavSplitRows {
  public:
    // Rows slide apart.
    static stage::ActionInterval* applySplitRows(float duration, int rows);
};

class ZavSplitCols {
  public:
    // Columns slide apart.
    static stage::ActionInterval* applySplitCols(float duration, int columns);
};

class ZavLens3D {
  public:
    // A lens at (x, y) points.
    static stage::ActionInterval* applyLens3D(float duration, int columns, int rows, float x, float y,
                                              float radius);
};
