#pragma once
// Scene transitions that uncover one scene through a growing shape, drawn with a ProgressTimer over a
// picture of the scene captured every frame.
//
// Kinds: a radial sweep clockwise or counter-clockwise from twelve o'clock revealing the incoming scene;
// a horizontal bar wipe (left to right) and a vertical one (top to bottom) revealing it; the incoming
// scene growing out of the centre; the outgoing scene shrinking into the centre from its edges.

#include "stage/actions/transitions/EffectTransition.h"

namespace stage {

class ProgressTimer;
class Sprite;

enum class WipeStyle { RadialClockwise, RadialCounterClockwise, Horizontal, Vertical, GrowFromCentre, ShrinkToCentre };

class TransitionWipe : public EffectTransition {
public:
    static TransitionWipe* create(float duration, Scene* in, WipeStyle style);
    WipeStyle getStyle() const { return style_; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    const char* typeName() const override { return "TransitionWipe"; }

protected:
    ~TransitionWipe() override;
    void onProgress(float t) override { progress_ = t; }

private:
    WipeStyle style_ = WipeStyle::RadialClockwise;
    float progress_ = 0;
    ProgressTimer* timer_ = nullptr;   // retained; shows the captured picture
};

}  // namespace stage
