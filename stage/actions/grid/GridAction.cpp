/*
 * Gives a grid effect the grid it deforms and manages how long that grid lasts. Starting an effect
 * either adopts the grid already on the node, using up one reuse, or installs a new active one;
 * the action keeps its own reference either way. If there is no node or no grid can be made, the
 * held grid stays null, and subclasses have to check for that in update.
 */
#include "stage/actions/grid/GridAction.h"

#include "stage/base/Log.h"
#include "stage/nodes/Node.h"

namespace stage {

GridAction::~GridAction() {
    if (grid_) grid_->release();
}

void GridAction::holdGrid(GridBase* grid) {
    if (grid == grid_) return;
    // Retained before the old grid is released, so the new one cannot vanish in between.
    if (grid) grid->retain();
    if (grid_) grid_->release();
    grid_ = grid;
}

void GridAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A restarted action must not go on deforming the grid of its previous run.
    holdGrid(nullptr);
    if (!target) return;
    auto* current = dynamic_cast<GridBase*>(target->getGrid());
    if (current && current->isActive() && current->getReuseGrid() > 0 && isSameKind(current) &&
        current->getGridSize() == gridSize_) {
        current->setReuseGrid(current->getReuseGrid() - 1);
        holdGrid(current);
        return;
    }
    GridBase* fresh = makeGrid();
    if (!fresh) {
        logError("GRID: cannot make a %d x %d grid", gridSize_.columns, gridSize_.rows);
        return;
    }
    fresh->setActive(true);
    target->setGrid(fresh);
    holdGrid(fresh);
}

GridBase* Grid3DAction::makeGrid() const { return Grid3D::create(gridSize_); }
bool Grid3DAction::isSameKind(const GridBase* grid) const { return dynamic_cast<const Grid3D*>(grid) != nullptr; }

GridBase* TiledGrid3DAction::makeGrid() const { return TiledGrid3D::create(gridSize_); }
bool TiledGrid3DAction::isSameKind(const GridBase* grid) const {
    return dynamic_cast<const TiledGrid3D*>(grid) != nullptr;
}

StopGrid* StopGrid::create() {
    auto* a = new StopGrid();
    a->autorelease();
    return a;
}

StopGrid* StopGrid::clone() const { return create(); }

void StopGrid::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Done before setGrid(nullptr), which may drop the last reference to the grid.
    if (auto* grid = dynamic_cast<GridBase*>(target->getGrid())) grid->setActive(false);
    target->setGrid(nullptr);
}

ReuseGrid* ReuseGrid::create(int times) {
    auto* a = new ReuseGrid(times < 0 ? 0 : times);
    a->autorelease();
    return a;
}

ReuseGrid* ReuseGrid::clone() const { return create(times_); }

void ReuseGrid::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Counts add up: 2 more on a count of 1 lets three effects keep the grid. Without a grid on
    // the node nothing is recorded, so this has to run after a grid effect has started.
    if (auto* grid = dynamic_cast<GridBase*>(target->getGrid())) grid->setReuseGrid(grid->getReuseGrid() + times_);
}

}  // namespace stage
