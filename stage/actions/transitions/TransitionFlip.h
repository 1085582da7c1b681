#pragma once
// Scene transitions that turn the screen over in 3D.
//
// TransitionFlip: the outgoing scene turns a quarter about an axis in the screen plane until it is
// edge-on, then the incoming scene turns the second quarter into place, as the back face. Axes:
// horizontal flip about the vertical axis, vertical flip about the horizontal axis, diagonal about the
// rising diagonal. With zoom the screen also shrinks to half size half-way and grows back.
// TransitionPageTurn: the outgoing scene is folded over from its right edge to its left like a page,
// uncovering the incoming scene.

#include "stage/actions/transitions/EffectTransition.h"

namespace stage {

class Grid3D;

enum class FlipAxis { Horizontal, Vertical, Diagonal };

class TransitionFlip : public EffectTransition {
public:
    static TransitionFlip* create(float duration, Scene* in, FlipAxis axis, bool zoom = false);
    FlipAxis getAxis() const { return axis_; }
    bool isZooming() const { return zoom_; }
    const char* typeName() const override { return "TransitionFlip"; }

protected:
    ~TransitionFlip() override;
    void onProgress(float t) override;
    void onExit() override;

private:
    Grid3D* gridFor(Scene* scene, Grid3D*& slot);
    FlipAxis axis_ = FlipAxis::Horizontal;
    bool zoom_ = false;
    Grid3D* outGrid_ = nullptr;   // retained
    Grid3D* inGrid_ = nullptr;
};

class TransitionPageTurn : public EffectTransition {
public:
    static TransitionPageTurn* create(float duration, Scene* in);
    const char* typeName() const override { return "TransitionPageTurn"; }

protected:
    ~TransitionPageTurn() override;
    void onProgress(float t) override;
    void onExit() override;

private:
    Grid3D* grid_ = nullptr;   // retained
};

}  // namespace stage
