/*
 * Places every vertex of a mesh from its undeformed position, so a call replaces the earlier
 * deformation and the result depends only on the arguments and the grid's size.
 */
#include "stage/actions/grid/MeshMath.h"

#include <cmath>

namespace stage {

void meshRotate(Grid3D& grid, Vec2 axis, float angle, float scale) {
    const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y);
    // An axis of zero length falls back to the vertical one instead of dividing by 0.
    const float ux = len > 0 ? axis.x / len : 0, uy = len > 0 ? axis.y / len : 1;
    const float c = std::cos(angle), s = std::sin(angle);
    const Size w = grid.getWindowSize();
    const float cx = w.width / 2, cy = w.height / 2;
    const GridSize g = grid.getGridSize();
    for (int i = 0; i <= g.columns; ++i)
        for (int j = 0; j <= g.rows; ++j) {
            const Vec3 o = grid.originalVertex(i, j);
            const float px = o.x - cx, py = o.y - cy;   // z = 0 in the plane
            // Rotation about the unit axis u = (ux, uy, 0): p cos + (u x p) sin + u (u . p)(1 - cos).
            const float dot = ux * px + uy * py;
            const float rx = px * c + ux * dot * (1 - c);
            const float ry = py * c + uy * dot * (1 - c);
            // For the vertical axis this is -px * s: up to half a turn, the left half comes
            // towards the viewer and the right half recedes.
            const float rz = (ux * py - uy * px) * s;
            grid.setVertex(i, j, {cx + rx * scale, cy + ry * scale, rz * scale});
        }
}

void meshFold(Grid3D& grid, float foldX) {
    const GridSize g = grid.getGridSize();
    const float lift = grid.getWindowSize().width * 0.04f;
    for (int i = 0; i <= g.columns; ++i)
        for (int j = 0; j <= g.rows; ++j) {
            const Vec3 o = grid.originalVertex(i, j);
            if (o.x <= foldX) {
                grid.setVertex(i, j, o);
            } else {
                // Mirrored about the fold: with foldX = 600 a vertex at 700 lands at 500. The lift
                // of 4% of the width brings the flap towards the viewer.
                const float d = o.x - foldX;
                grid.setVertex(i, j, {foldX - d, o.y, lift});
            }
        }
}

}  // namespace stage
