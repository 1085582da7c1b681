#pragma once
// Grids: how a node under a grid effect is drawn. The node and its children are drawn into an off-screen
// target the size of the window, then that picture is drawn either as a deformable mesh (Grid3D) or as
// separate tiles that move and fade on their own (TiledGrid3D).
//
// Coordinates are window points. A grid covers an area of them: the window unless told (a transition's
// tiles cover the Director's visible rectangle, which reaches past the window on a screen of another
// shape). Grid cells are the area divided into columns x rows; vertex (i, j)
// is column line i (0 .. columns) and row line j (0 .. rows) counted from the bottom-left. z lifts a vertex
// towards the viewer: the mesh is drawn with a simple perspective about the window's centre (eye at
// 1.15 window heights), which is enough for flips and waves to read as depth. Tiles also carry an alpha
// (0..1) for fading.

#include <cstdint>
#include <vector>

#include "stage/base/Geometry.h"
#include "stage/render/GridHook.h"
#include "stage/render/Renderer.h"

namespace stage {

class RenderTarget;

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
};

// The four corners of one tile.
struct TileQuad {
    Vec3 bl, br, tl, tr;
};

struct GridSize {
    int columns = 1, rows = 1;
    constexpr bool operator==(const GridSize& o) const { return columns == o.columns && rows == o.rows; }
};

class GridBase : public GridHook {
public:
    // Largest grid accepted; more cells than this is clamped (logged).
    static constexpr int kMaxCells = 16000;

    bool isActive() const override { return active_; }
    void setActive(bool on) { active_ = on; }
    GridSize getGridSize() const { return size_; }
    Vec2 getStep() const { return step_; }                 // size of one cell in points
    Size getWindowSize() const { return window_; }  // the area's size
    Vec2 getOrigin() const { return origin_; }       // the area's bottom-left corner
    // Effects that start from where the previous one left the grid count down reuses.
    int getReuseGrid() const { return reuseGrid_; }
    void setReuseGrid(int n) { reuseGrid_ = n; }
    // Back to the undeformed grid.
    virtual void reset() = 0;

    void beforeDraw(Renderer& renderer) override;
    void afterDraw(Renderer& renderer, Node* target) override;
    // Draws the captured picture through the grid (afterDraw does this).
    virtual void blit(Renderer& renderer) = 0;

    // Perspective of a lifted point onto the window plane.
    Vec2 project(const Vec3& p) const;
    RenderTarget* getTarget() const { return target_; }

protected:
    GridBase() = default;
    ~GridBase() override;
    // size clamped to at least 1 x 1 and at most kMaxCells; area in points. False when no target.
    bool initWithSize(GridSize size, Rect area);
    Vertex makeVertex(const Vec3& p, const Vec3& original, float alpha) const;

    RenderTarget* target_ = nullptr;   // retained
    GridSize size_;
    Vec2 step_;
    Size window_;
    Vec2 origin_;
    bool active_ = false;
    int reuseGrid_ = 0;
    std::vector<Vertex> vertices_;     // scratch for blit
    std::vector<uint16_t> indices_;
};

// A mesh of (columns + 1) x (rows + 1) shared vertices.
class Grid3D : public GridBase {
public:
    // Autoreleased; window defaults to the Director's window. Null when no target can be made.
    static Grid3D* create(GridSize size);
    static Grid3D* create(GridSize size, Size window);

    Vec3 vertex(int i, int j) const { return vertices3_[index(i, j)]; }
    Vec3 originalVertex(int i, int j) const { return original_[index(i, j)]; }
    void setVertex(int i, int j, Vec3 v) { vertices3_[index(i, j)] = v; }
    void reset() override { vertices3_ = original_; }
    void blit(Renderer& renderer) override;

private:
    size_t index(int i, int j) const;
    std::vector<Vec3> vertices3_, original_;
};

// columns x rows tiles with four corners each and an alpha.
class TiledGrid3D : public GridBase {
public:
    static TiledGrid3D* create(GridSize size);
    static TiledGrid3D* create(GridSize size, Size window);
    static TiledGrid3D* create(GridSize size, Rect area);

    TileQuad tile(int i, int j) const { return tiles_[index(i, j)]; }
    TileQuad originalTile(int i, int j) const { return original_[index(i, j)]; }
    void setTile(int i, int j, const TileQuad& q) { tiles_[index(i, j)] = q; }
    float tileAlpha(int i, int j) const { return alpha_[index(i, j)]; }
    void setTileAlpha(int i, int j, float a) { alpha_[index(i, j)] = a < 0 ? 0 : (a > 1 ? 1 : a); }
    void reset() override;
    void blit(Renderer& renderer) override;

private:
    size_t index(int i, int j) const;
    std::vector<TileQuad> tiles_, original_;
    std::vector<float> alpha_;
};

}  // namespace stage
