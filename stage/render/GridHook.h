#pragma once
// The hook through which a grid effect takes over the drawing of a node: the node and its children are
// drawn into an off-screen target between beforeDraw and afterDraw, and afterDraw draws that target as a
// grid of tiles or a deformed mesh.

#include "stage/base/Ref.h"

namespace stage {

class Node;
class Renderer;

class GridHook : public Ref {
public:
    virtual bool isActive() const = 0;
    virtual void beforeDraw(Renderer& renderer) = 0;
    virtual void afterDraw(Renderer& renderer, Node* target) = 0;
};

}  // namespace stage
