#pragma once
// Scene transitions that cut the outgoing scene into tiles over the incoming one.
//
// TransitionTilesFade: the tiles shrink and fade in a wave (TileFadeDirection), uncovering the incoming
// scene; works for any duration (a zero duration shows the incoming scene on the next frame).
// TransitionTurnOffTiles: the tiles vanish one by one in a random order (stage::Random).
// TransitionSplit: rows slide apart sideways (odd rows left, even rows right) or columns slide apart
// vertically (odd columns up, even columns down).

#include <vector>

#include "stage/actions/grid/TileFade.h"
#include "stage/actions/transitions/EffectTransition.h"

namespace stage {

class TiledGrid3D;

// Tiles of the outgoing scene on top of the incoming one. The grid is made when the transition starts. The
// outgoing scene is captured into the grid's picture once, on the transition's first frame, and the
// pictures only it shows leave the GPU before the incoming scene's are uploaded; the tiles then show that
// picture while the incoming scene is drawn under them every frame (a lost surface takes the picture with it:
// the next frame captures the outgoing scene again). When the first frame's tiles are whole and the picture
// is opaque throughout, the incoming scene is hidden on that frame and is first drawn on the next one: its
// pictures are then uploaded a frame after the outgoing ones were given back.
class TiledTransition : public EffectTransition {
public:
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    TiledTransition() = default;
    ~TiledTransition() override;
    bool initTiled(float duration, Scene* in, GridSize size);
    TiledGrid3D* grid();   // null without an outgoing scene
    // Every tile at full opacity where it started: the grid shows its whole picture as it was captured.
    static bool tilesWhole(const TiledGrid3D& g);
    void onExit() override;

private:
    TiledGrid3D* grid_ = nullptr;   // retained
    GridSize size_;
    bool captured_ = false;
};

class TransitionTilesFade : public TiledTransition {
public:
    // 12 x 16 tiles. Autoreleased; null when `in` is null.
    static TransitionTilesFade* create(float duration, Scene* in, TileFadeDirection direction);
    TileFadeDirection getDirection() const { return direction_; }
    const char* typeName() const override { return "TransitionTilesFade"; }

protected:
    void onProgress(float t) override;

private:
    TileFadeDirection direction_ = TileFadeDirection::TowardsBottomLeft;
};

class TransitionTurnOffTiles : public TiledTransition {
public:
    static TransitionTurnOffTiles* create(float duration, Scene* in);   // 12 x 16 tiles
    const char* typeName() const override { return "TransitionTurnOffTiles"; }

protected:
    void onProgress(float t) override;

private:
    std::vector<int> order_;   // tile indices in the order they turn off
};

class TransitionSplit : public TiledTransition {
public:
    // rows: true for rows sliding sideways (8 rows), false for columns sliding vertically (8 columns).
    static TransitionSplit* create(float duration, Scene* in, bool rows);
    const char* typeName() const override { return "TransitionSplit"; }

protected:
    void onProgress(float t) override;

private:
    bool rows_ = true;
};

}  // namespace stage
