#pragma once
// Scene: the root of what the Director shows. Its content size is the window size (320 x 480 points),
// it ignores its anchor point for positioning and its anchor is the centre, so it scales and turns about
// the middle of the screen (transitions rely on this).

#include "stage/nodes/Node.h"

namespace stage {

class Scene : public Node {
  public:
    static Scene* create();  // autoreleased, or null
    bool init() override;
    const char* typeName() const override { return "Scene"; }

  protected:
    Scene();
};

}  // namespace stage
