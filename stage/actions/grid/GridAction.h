#pragma once
// Grid actions: interval actions that draw their node through a grid (see Grid.h) and deform it.
//
// Starting one puts a grid of its kind and size on the node (Node::setGrid) and switches it on; when
// the node already carries an active grid of the same kind and size with a reuse count above 0 (set by
// ReuseGrid), that grid is kept as it was left and the count goes down by one. A grid action that ends
// leaves the grid on, showing its last state (a faded-out node stays faded out); StopGrid switches it
// off and the node draws normally again.

#include "stage/actions/ActionInterval.h"
#include "stage/actions/grid/Grid.h"

namespace stage {

class GridAction : public ActionInterval {
public:
    ~GridAction() override;
    void startWithTarget(Node* target) override;
    GridSize getGridSize() const { return gridSize_; }

protected:
    GridAction(float duration, GridSize size) : ActionInterval(duration < 0 ? 0 : duration), gridSize_(size) {}
    virtual GridBase* makeGrid() const = 0;                // autoreleased, or null
    virtual bool isSameKind(const GridBase* grid) const = 0;
    GridBase* gridBase() const { return grid_; }

    GridSize gridSize_;

private:
    void holdGrid(GridBase* grid);
    // The grid this action deforms, retained: another grid action or StopGrid may take it off the node
    // while this one still runs.
    GridBase* grid_ = nullptr;
};

// Effects on a mesh of shared vertices.
class Grid3DAction : public GridAction {
protected:
    using GridAction::GridAction;
    GridBase* makeGrid() const override;
    bool isSameKind(const GridBase* grid) const override;
    Grid3D* grid() const { return static_cast<Grid3D*>(gridBase()); }
};

// Effects on separate tiles.
class TiledGrid3DAction : public GridAction {
protected:
    using GridAction::GridAction;
    GridBase* makeGrid() const override;
    bool isSameKind(const GridBase* grid) const override;
    TiledGrid3D* grid() const { return static_cast<TiledGrid3D*>(gridBase()); }
};

// Switches the node's grid off at once (instant).
class StopGrid : public ActionInterval {
public:
    static StopGrid* create();
    StopGrid* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    StopGrid() : ActionInterval(0) {}
};

// Lets the next `times` grid actions on the node keep its grid as left (instant).
class ReuseGrid : public ActionInterval {
public:
    static ReuseGrid* create(int times);
    ReuseGrid* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    explicit ReuseGrid(int times) : ActionInterval(0), times_(times) {}
    int times_;
};

}  // namespace stage
