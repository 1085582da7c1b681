#include "stage/actions/transitions/TransitionFlip.h"

#include <cmath>

#include "stage/actions/grid/Grid.h"
#include "stage/actions/grid/MeshMath.h"

namespace stage {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr GridSize kFlipMesh{8, 8};       // fine enough that the perspective shows no seam
constexpr GridSize kPageMesh{32, 4};      // many columns: the fold line cuts through one of them

Grid3D* attachGrid(Scene* scene, Grid3D*& slot, GridSize size, Size window) {
    if (!slot && scene) {
        slot = Grid3D::create(size, window);
        if (!slot) return nullptr;
        slot->retain();
        slot->setActive(true);
        scene->setGrid(slot);
    }
    return slot;
}

void dropGrid(Grid3D*& slot) {
    if (!slot) return;
    slot->setActive(false);
    slot->release();
    slot = nullptr;
}
}  // namespace

TransitionFlip* TransitionFlip::create(float duration, Scene* in, FlipAxis axis, bool zoom) {
    auto* t = new TransitionFlip();
    t->axis_ = axis;
    t->zoom_ = zoom;
    if (!t->initWithDuration(duration, in)) {
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

TransitionFlip::~TransitionFlip() {
    dropGrid(outGrid_);
    dropGrid(inGrid_);
}

Grid3D* TransitionFlip::gridFor(Scene* scene, Grid3D*& slot) { return attachGrid(scene, slot, kFlipMesh, windowSize()); }

void TransitionFlip::onProgress(float t) {
    const Vec2 axis = axis_ == FlipAxis::Horizontal ? Vec2{0, 1} : (axis_ == FlipAxis::Vertical ? Vec2{1, 0} : Vec2{1, 1});
    const float k = ease::inOut(t);
    const float scale = zoom_ ? 1 - 0.5f * std::sin(kPi * k) : 1;
    const bool first = k < 0.5f;
    if (Scene* out = getOutScene()) {
        out->setVisible(first);
        if (Grid3D* g = gridFor(out, outGrid_)) meshRotate(*g, axis, k * kPi, scale);
    }
    getInScene()->setVisible(!first);
    if (Grid3D* g = gridFor(getInScene(), inGrid_)) meshRotate(*g, axis, k * kPi - kPi, scale);
}

void TransitionFlip::onExit() {
    dropGrid(outGrid_);
    dropGrid(inGrid_);
    EffectTransition::onExit();
}

TransitionPageTurn* TransitionPageTurn::create(float duration, Scene* in) {
    auto* t = new TransitionPageTurn();
    if (!t->initWithDuration(duration, in)) {
        t->release();
        return nullptr;
    }
    t->setInSceneOnTop(false);
    t->autorelease();
    return t;
}

TransitionPageTurn::~TransitionPageTurn() { dropGrid(grid_); }

void TransitionPageTurn::onProgress(float t) {
    const Size w = windowSize();
    // The fold line crosses the page from the right edge; past the middle the folded part leaves the
    // window on the left, and by the end nothing of the page is left.
    const float foldX = w.width * (1 - ease::inOut(t));
    if (Grid3D* g = attachGrid(getOutScene(), grid_, kPageMesh, w)) meshFold(*g, foldX);
    if (getOutScene()) getOutScene()->setVisible(t < 1);
}

void TransitionPageTurn::onExit() {
    dropGrid(grid_);
    EffectTransition::onExit();
}

}  // namespace stage
