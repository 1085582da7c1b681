#pragma once
// One finger on the screen, from touch began to touch ended or cancelled.
//
// Locations come in two spaces: view (frame pixels, origin top-left, y down, as the host reports them) and
// GL (window points of the 320 x 480 logical screen, origin bottom-left, y up), the space the scene graph
// uses. The dispatcher owns touches; a handler that keeps one past its callback retains it.

#include <cstdint>
#include <vector>

#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"

namespace stage {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Touch : public Ref {
  public:
    Touch(int id, Vec2 viewPoint, Vec2 glPoint);

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }                  // GL, window points
    Vec2 getPreviousLocation() const { return previousLocation_; }  // GL, at the previous event of this touch
    Vec2 getStartLocation() const { return startLocation_; }        // GL, where the touch began
    Vec2 getDelta() const { return location_ - previousLocation_; }
    Vec2 getLocationInView() const { return viewLocation_; }  // view, frame pixels
    Vec2 getPreviousLocationInView() const { return previousViewLocation_; }
    Vec2 getStartLocationInView() const { return startViewLocation_; }

    void moveTo(Vec2 viewPoint, Vec2 glPoint);  // the dispatcher records a new event of this touch

  private:
    int id_;
    Vec2 viewLocation_, previousViewLocation_, startViewLocation_;
    Vec2 location_, previousLocation_, startLocation_;
};

// The touches of one event, in the order the host reported them. Not owning.
using TouchSet = std::vector<Touch*>;

// What handlers receive beside the touches: the phase of the event.
class Event {
  public:
    explicit Event(TouchPhase phase) : phase_(phase) {}
    TouchPhase getPhase() const { return phase_; }

  private:
    TouchPhase phase_;
};

}  // namespace stage
