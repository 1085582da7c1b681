/*
 * Draws one scene whole and paints a captured picture of the other over it, cut to shape by a
 * ProgressTimer. onProgress only stores the progress; the next draw turns it into the timer's
 * percentage. The timer is built on the first draw that yields a picture, because it needs that
 * picture's texture, and is then kept until the destructor.
 */
#include "stage/actions/transitions/TransitionWipe.h"

#include "stage/nodes/ProgressTimer.h"
#include "stage/nodes/Sprite.h"
#include "stage/render/RenderTarget.h"

namespace stage {

TransitionWipe* TransitionWipe::create(float duration, Scene* in, WipeStyle style) {
    auto* t = new TransitionWipe();
    t->style_ = style;
    if (!t->initWithDuration(duration, in)) {
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

TransitionWipe::~TransitionWipe() {
    if (timer_) timer_->release();
}

void TransitionWipe::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // The shaped scene is the incoming one except for ShrinkToCentre, where the outgoing scene
    // lies on top and loses area.
    const bool revealIn = style_ != WipeStyle::ShrinkToCentre;
    Scene* shown = revealIn ? getInScene() : getOutScene();
    Scene* under = revealIn ? getOutScene() : getInScene();
    if (under) under->visit(renderer, nodeToWorld);
    if (!shown) return;
    RenderTarget* picture = capture(renderer, shown, nodeToWorld);
    // Without a picture the scene is drawn unshaped, so it covers the other one at once.
    if (!picture) {
        shown->visit(renderer, nodeToWorld);
        return;
    }
    if (!timer_) {
        Sprite* sprite = Sprite::createWithTexture(picture->texture());
        if (!sprite) return;
        sprite->setFlipY(true);   // the target's rows are bottom-up
        timer_ = ProgressTimer::create(sprite);
        // Balanced by the release in the destructor; the timer has to outlive this frame.
        timer_->retain();
        const Size w = windowSize();
        timer_->setPosition(w.width / 2, w.height / 2);
        switch (style_) {
            case WipeStyle::RadialClockwise:
                timer_->setType(ProgressTimerType::Radial);
                break;
            case WipeStyle::RadialCounterClockwise:
                timer_->setType(ProgressTimerType::Radial);
                timer_->setReverseDirection(true);
                break;
            case WipeStyle::Horizontal:
                timer_->setType(ProgressTimerType::Bar);
                timer_->setMidpoint({0, 0});
                timer_->setBarChangeRate({1, 0});
                break;
            case WipeStyle::Vertical:
                timer_->setType(ProgressTimerType::Bar);
                // The bar grows away from the midpoint, here the top edge, and a change rate of 0
                // keeps the x axis at full width.
                timer_->setMidpoint({0, 1});
                timer_->setBarChangeRate({0, 1});
                break;
            case WipeStyle::GrowFromCentre:
            case WipeStyle::ShrinkToCentre:
                timer_->setType(ProgressTimerType::Bar);
                timer_->setMidpoint({0.5f, 0.5f});
                timer_->setBarChangeRate({1, 1});
                break;
        }
    }
    // At progress 0.25 a revealing wipe shows 25 percent of the incoming scene, while
    // ShrinkToCentre still shows 75 percent of the outgoing one.
    timer_->setPercentage((revealIn ? progress_ : 1 - progress_) * 100);
    timer_->visit(renderer, nodeToWorld);
}

}  // namespace stage
