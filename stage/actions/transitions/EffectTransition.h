#pragma once
// EffectTransition: what the concrete scene transitions share.
//
// Each kind animates from onProgress(t), t = 0..1, by setting the two scenes' position, scale, rotation
// and visibility, or by drawing them in its own way (captured into an off-screen picture, through a grid).
// When the transition leaves the stage both scenes get back their plain state (position 0, scale 1, no
// rotation, visible, no grid), so the incoming scene runs on undisturbed.

#include "stage/core/TransitionScene.h"
#include "stage/render/Renderer.h"

namespace stage {

class RenderTarget;

namespace ease {
float inOut(float t);        // smooth start and end (cubic)
float out(float t);          // fast start, smooth end (quadratic)
float in(float t);           // smooth start (quadratic)
}  // namespace ease

class EffectTransition : public TransitionScene {
public:
    void onExit() override;

protected:
    EffectTransition() = default;
    ~EffectTransition() override;

    // Plain state for both scenes (see above).
    void restoreScenes();
    static void restore(Scene* scene);

    // Draws the scene into the transition's off-screen picture of the window (made on first use; `slot`
    // chooses one of two) and returns it; null when no target can be made.
    RenderTarget* capture(Renderer& renderer, Scene* scene, const AffineTransform& nodeToWorld, int slot = 0);
    // Draws a captured picture over the whole window with an opacity 0..1.
    static void drawPicture(Renderer& renderer, RenderTarget* target, float alpha);
    // Once the outgoing scene is captured for good: the picture files only it draws give their GPU copies
    // back now, before the incoming scene's pictures are uploaded, so the two scenes' pictures are not on the
    // GPU together (drawn again, they load again). Pictures the incoming scene draws as well stay.
    void releaseOutgoingPictures(Renderer& renderer, const AffineTransform& nodeToWorld);
    // A solid colour (straight alpha 0..1) over the whole window.
    static void drawColour(Renderer& renderer, Color4F colour);
    Size windowSize() const;

private:
    RenderTarget* targets_[2] = {nullptr, nullptr};   // retained
};

}  // namespace stage
