#pragma once
// Deformations of a Grid3D mesh, each as a function of the effect's progress t (0..1), applied to the
// grid's original (undeformed) vertices. Shared by the grid effect actions and the scene transitions.
// Lengths in window points; angles in radians unless named in degrees.

#include "stage/actions/grid/Grid.h"

namespace stage {

// Turns the whole picture about an axis in the window plane through the window's centre (axis need not
// be normalised), then scales it by `scale` about the centre. A quarter turn shows the picture edge-on.
void meshRotate(Grid3D& grid, Vec2 axis, float angle, float scale = 1);

// A page fold: the fold line runs vertically at x = foldX; everything right of it is turned over to the
// left of the line and lifted a little, so the page seems to be lifted from its right edge.
void meshFold(Grid3D& grid, float foldX);

}  // namespace stage
