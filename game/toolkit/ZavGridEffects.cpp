/*
 * Turns toolkit calls into engine grid and tile actions, one static method per effect. Column and
 * row counts are raised to at least 1 on the way, through gridOf or, for the two split effects, by
 * the same test inline. The other arguments reach the engine unaltered, except that an x, y pair
 * is packed into one Vec2. No state is kept and no action is started here: the caller has to run
 * the returned action on a node.
 */
#include "game/toolkit/ZavGridEffects.h"

#include "stage/actions/grid/MeshEffects.h"
#include "stage/actions/grid/TileEffects.h"

namespace {

// Corrects the two counts independently, so the grid has at least one cell: (0, 12) becomes 1 x 12
// and (-3, 0) becomes 1 x 1. There is no upper limit, so a very large count goes through as given.
stage::GridSize gridOf(int columns, int rows) {
    return stage::GridSize{columns < 1 ? 1 : columns, rows < 1 ? 1 : rows};
}

}  // namespace

// Only the grid size is corrected; duration and range go on without a check.
stage::ActionInterval* ZavShaky3D::applyShaky3D(float duration, int columns, int rows, int range,
                                                bool shakeZ) {
    return stage::Shaky3D::create(duration, gridOf(columns, rows), range, shakeZ);
}

stage::ActionInterval* ZavWaves3D::applyWaves3D(float duration, int columns, int rows, int waves,
                                                float amplitude) {
    return stage::Waves3D::create(duration, gridOf(columns, rows), waves, amplitude);
}

// Takes no grid size, so gridOf plays no part; the duration is the one setting a caller has.
stage::ActionInterval* ZavFlipX3D::applyFlipX3D(float duration) {
    return stage::FlipX3D::create(duration);
}

stage::ActionInterval* ZavFlipY3D::applyFlipY3D(float duration) {
    return stage::FlipY3D::create(duration);
}

// The centre and radius are not converted or limited to the window: a caller working in design
// units has to convert them to points first.
stage::ActionInterval* ZavRipple3D::applyRipple3D(float duration, int columns, int rows, float x, float y,
                                                  float radius, int waves, float amplitude) {
    return stage::Ripple3D::create(duration, gridOf(columns, rows), stage::Vec2{x, y}, radius, waves,
                                   amplitude);
}

stage::ActionInterval* ZavLiquid::applyLiquid(float duration, int columns, int rows, int waves,
                                              float amplitude) {
    return stage::Liquid::create(duration, gridOf(columns, rows), waves, amplitude);
}

// The two direction flags are independent and passed on as they come, including the case where
// both are false.
stage::ActionInterval* ZavWaves::applyWaves(float duration, int columns, int rows, int waves, float amplitude,
                                            bool horizontal, bool vertical) {
    return stage::Waves::create(duration, gridOf(columns, rows), waves, amplitude, horizontal, vertical);
}

// As with the ripple, the centre is expected in points already, and the sign of twirls is kept.
stage::ActionInterval* ZavTwirl::applyTwirl(float duration, int columns, int rows, float x, float y,
                                            int twirls, float amplitude) {
    return stage::Twirl::create(duration, gridOf(columns, rows), stage::Vec2{x, y}, twirls, amplitude);
}

stage::ActionInterval* ZavShakyTiles3D::applyShakyTiles3D(float duration, int columns, int rows, int range,
                                                          bool shakeZ) {
    return stage::ShakyTiles3D::create(duration, gridOf(columns, rows), range, shakeZ);
}

// Has the same parameter list as applyShakyTiles3D, so the two effects can be swapped without
// touching the arguments.
stage::ActionInterval* ZavShatteredTiles3D::applyShatteredTiles3D(float duration, int columns, int rows,
                                                                  int range, bool shatterZ) {
    return stage::ShatteredTiles3D::create(duration, gridOf(columns, rows), range, shatterZ);
}

// The seed is passed through and none is drawn here, so a caller who wants a different order each
// time must supply a different value.
stage::ActionInterval* ZavShuffleTiles::applyShuffleTiles(float duration, int columns, int rows,
                                                          uint32_t seed) {
    return stage::ShuffleTiles::create(duration, gridOf(columns, rows), seed);
}

stage::ActionInterval* ZavFadeOutTRTiles::applyFadeOutTRTiles(float duration, int columns, int rows) {
    return stage::FadeOutTRTiles::create(duration, gridOf(columns, rows));
}

stage::ActionInterval* ZavFadeOutBLTiles::applyFadeOutBLTiles(float duration, int columns, int rows) {
    return stage::FadeOutBLTiles::create(duration, gridOf(columns, rows));
}

stage::ActionInterval* ZavFadeOutUpTiles::applyFadeOutUpTiles(float duration, int columns, int rows) {
    return stage::FadeOutUpTiles::create(duration, gridOf(columns, rows));
}

stage::ActionInterval* ZavFadeOutDownTiles::applyFadeOutDownTiles(float duration, int columns, int rows) {
    return stage::FadeOutDownTiles::create(duration, gridOf(columns, rows));
}

// Unlike applyShuffleTiles there is no seed parameter, so the order cannot be chosen through this
// call.
stage::ActionInterval* ZavTurnOffTiles::applyTurnOffTiles(float duration, int columns, int rows) {
    return stage::TurnOffTiles::create(duration, gridOf(columns, rows));
}

stage::ActionInterval* ZavWavesTiles3D::applyWavesTiles3D(float duration, int columns, int rows, int waves,
                                                          float amplitude) {
    return stage::WavesTiles3D::create(duration, gridOf(columns, rows), waves, amplitude);
}

stage::ActionInterval* ZavJumpTiles3D::applyJumpTiles3D(float duration, int columns, int rows, int jumps,
                                                        float amplitude) {
    return stage::JumpTiles3D::create(duration, gridOf(columns, rows), jumps, amplitude);
}

// Has a single count, so the lower limit is applied here instead of in gridOf: 0 or -2 rows become
// 1, while 8 stays 8.
stage::ActionInterval* ZavSplitRows::applySplitRows(float duration, int rows) {
    return stage::SplitRows::create(duration, rows < 1 ? 1 : rows);
}

// The column counterpart of applySplitRows, with the same lower limit of 1.
stage::ActionInterval* ZavSplitCols::applySplitCols(float duration, int columns) {
    return stage::SplitCols::create(duration, columns < 1 ? 1 : columns);
}

stage::ActionInterval* ZavLens3D::applyLens3D(float duration, int columns, int rows, float x, float y,
                                              float radius) {
    return stage::Lens3D::create(duration, gridOf(columns, rows), stage::Vec2{x, y}, radius);
}
