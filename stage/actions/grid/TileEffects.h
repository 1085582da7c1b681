#pragma once
// Grid effects on separate tiles. Each create() takes the duration in seconds and the grid size
// (columns x rows) first; lengths in window points. All return autoreleased actions.

#include <cstdint>
#include <vector>

#include "stage/actions/grid/GridAction.h"
#include "stage/actions/grid/TileFade.h"

namespace stage {

// Every tile jumps randomly within +-range (in depth too when shakeZ), anew each frame.
class ShakyTiles3D : public TiledGrid3DAction {
public:
    static ShakyTiles3D* create(float duration, GridSize size, int range, bool shakeZ);
    ShakyTiles3D* clone() const override;
    void update(float t) override;

protected:
    ShakyTiles3D(float d, GridSize s, int r, bool z) : TiledGrid3DAction(d, s), range_(r), shakeZ_(z) {}
    int range_;
    bool shakeZ_;
};

// The tiles break apart once, each by a random offset within +-range, and stay so.
class ShatteredTiles3D : public TiledGrid3DAction {
public:
    static ShatteredTiles3D* create(float duration, GridSize size, int range, bool shatterZ);
    ShatteredTiles3D* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ShatteredTiles3D(float d, GridSize s, int r, bool z) : TiledGrid3DAction(d, s), range_(r), shatterZ_(z) {}
    int range_;
    bool shatterZ_;
    bool done_ = false;
};

// The tiles move to the places of a permutation drawn from the seed (the same seed, the same shuffle).
class ShuffleTiles : public TiledGrid3DAction {
public:
    static ShuffleTiles* create(float duration, GridSize size, uint32_t seed);
    ShuffleTiles* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const std::vector<int>& permutation() const { return order_; }   // tile k goes to place order_[k]

protected:
    ShuffleTiles(float d, GridSize s, uint32_t seed) : TiledGrid3DAction(d, s), seed_(seed) {}
    uint32_t seed_;
    std::vector<int> order_;
};

// Tiles shrink and fade in a wave: towards the top right, the bottom left, upwards or downwards.
class FadeOutTiles : public TiledGrid3DAction {
public:
    static FadeOutTiles* create(float duration, GridSize size, TileFadeDirection direction);
    FadeOutTiles* clone() const override;
    void update(float t) override;

protected:
    FadeOutTiles(float d, GridSize s, TileFadeDirection dir) : TiledGrid3DAction(d, s), direction_(dir) {}
    TileFadeDirection direction_;
};

struct FadeOutTRTiles {
    static FadeOutTiles* create(float d, GridSize s) { return FadeOutTiles::create(d, s, TileFadeDirection::TowardsTopRight); }
};
struct FadeOutBLTiles {
    static FadeOutTiles* create(float d, GridSize s) { return FadeOutTiles::create(d, s, TileFadeDirection::TowardsBottomLeft); }
};
struct FadeOutUpTiles {
    static FadeOutTiles* create(float d, GridSize s) { return FadeOutTiles::create(d, s, TileFadeDirection::Up); }
};
struct FadeOutDownTiles {
    static FadeOutTiles* create(float d, GridSize s) { return FadeOutTiles::create(d, s, TileFadeDirection::Down); }
};

// Tiles vanish one by one in a random order (stage::Random, drawn when the action starts).
class TurnOffTiles : public TiledGrid3DAction {
public:
    static TurnOffTiles* create(float duration, GridSize size);
    TurnOffTiles* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    using TiledGrid3DAction::TiledGrid3DAction;
    std::vector<int> order_;
};

// Tiles rise and sink in diagonal waves.
class WavesTiles3D : public TiledGrid3DAction {
public:
    static WavesTiles3D* create(float duration, GridSize size, int waves, float amplitude);
    WavesTiles3D* clone() const override;
    void update(float t) override;

protected:
    WavesTiles3D(float d, GridSize s, int w, float a) : TiledGrid3DAction(d, s), waves_(w), amplitude_(a) {}
    int waves_;
    float amplitude_;
};

// Tiles jump towards the viewer, neighbours in opposite phase.
class JumpTiles3D : public TiledGrid3DAction {
public:
    static JumpTiles3D* create(float duration, GridSize size, int jumps, float amplitude);
    JumpTiles3D* clone() const override;
    void update(float t) override;

protected:
    JumpTiles3D(float d, GridSize s, int j, float a) : TiledGrid3DAction(d, s), jumps_(j), amplitude_(a) {}
    int jumps_;
    float amplitude_;
};

// Rows slide out of the window sideways (odd rows left, even rows right; counted from 1 at the bottom),
// or columns vertically (odd up, even down).
class SplitRows : public TiledGrid3DAction {
public:
    static SplitRows* create(float duration, int rows);
    SplitRows* clone() const override;
    void update(float t) override;

protected:
    SplitRows(float d, int rows) : TiledGrid3DAction(d, {1, rows < 1 ? 1 : rows}) {}
};

class SplitCols : public TiledGrid3DAction {
public:
    static SplitCols* create(float duration, int columns);
    SplitCols* clone() const override;
    void update(float t) override;

protected:
    SplitCols(float d, int cols) : TiledGrid3DAction(d, {cols < 1 ? 1 : cols, 1}) {}
};

}  // namespace stage
