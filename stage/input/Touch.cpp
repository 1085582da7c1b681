/*
 * Keeps a touch's start, previous and current positions in both coordinate spaces.
 */
#include "stage/input/Touch.h"

namespace stage {

Touch::Touch(int id, Vec2 viewPoint, Vec2 glPoint)
    : id_(id),
      viewLocation_(viewPoint),
      previousViewLocation_(viewPoint),
      startViewLocation_(viewPoint),
      location_(glPoint),
      previousLocation_(glPoint),
      startLocation_(glPoint) {}

void Touch::moveTo(Vec2 viewPoint, Vec2 glPoint) {
    // Saved before the new position overwrites it, or getDelta would be zero.
    previousViewLocation_ = viewLocation_;
    previousLocation_ = location_;
    viewLocation_ = viewPoint;
    location_ = glPoint;
}

}  // namespace stage
