#pragma once
// What the studio's source files share: the brush pictures and two small helpers.

#include <cmath>
#include <string>

#include "stage/base/Geometry.h"

namespace stage {
class Ref;
}

namespace studio {

inline constexpr const char* kBrushFormat = "Main_Brush_%d.png";
inline constexpr int kBrushes = 12;

std::string formatted(const char* format, int n);  // a picture name formatted with n
int tagOf(stage::Ref* item);                       // the tag of a node, 0 for anything else

inline float distance(stage::Vec2 a, stage::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace studio
