#pragma once
// Fading scene transitions.
//
// TransitionCrossFade: the outgoing scene fades out over the incoming one.
// TransitionFadeColour: the outgoing scene fades to a colour (black by default) in the first half, then
// the incoming scene fades in from it.

#include "stage/actions/transitions/EffectTransition.h"

namespace stage {

class TransitionCrossFade : public EffectTransition {
public:
    static TransitionCrossFade* create(float duration, Scene* in);   // autoreleased; null for a null scene
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    const char* typeName() const override { return "TransitionCrossFade"; }

protected:
    void onProgress(float t) override { progress_ = t; }

private:
    float progress_ = 0;
};

class TransitionFadeColour : public EffectTransition {
public:
    static TransitionFadeColour* create(float duration, Scene* in, Color3B colour = Color3B::black());
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    const char* typeName() const override { return "TransitionFadeColour"; }

protected:
    void onProgress(float t) override { progress_ = t; }

private:
    float progress_ = 0;
    Color3B colour_;
};

}  // namespace stage
