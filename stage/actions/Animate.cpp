/*
 * Maps progress to a frame index and touches the sprite only when that index changes. Starting
 * saves the current picture if the animation wants it restored, and stopping puts it back. The
 * duration is fixed at construction while updates read the live frame list, so frames added later
 * shorten each frame's share.
 */
#include "stage/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "stage/base/Log.h"
#include "stage/nodes/Sprite.h"

namespace stage {

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        logError("ACTIONS: Animate needs an animation");
        return nullptr;
    }
    auto* a = new Animate(animation);
    a->autorelease();
    return a;
}

// The base initializer already dereferences the animation, so null must be turned away before
// this, as create() does.
Animate::Animate(Animation* animation) : ActionInterval(animation->getDuration()), animation_(animation) {
    animation_->retain();
}

Animate::~Animate() { animation_->release(); }

Animate* Animate::clone() const { return Animate::create(animation_); }

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames;
    for (auto it = animation_->getFrames().rbegin(); it != animation_->getFrames().rend(); ++it)
        frames.push_back(it->get());
    Animation* back = Animation::createWithSpriteFrames(frames, animation_->getDelayPerUnit());
    back->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return Animate::create(back);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    // No index equals -1, so the first update sets a frame even when it is frame 0.
    shown_ = -1;
    original_.reset();
    if (sprite_ && animation_->getRestoreOriginalFrame() && sprite_->getTexture())
        original_ = SpriteFrame::create(sprite_->getTexture(), sprite_->getTextureRect());
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!sprite_ || frames.empty()) return;
    const int n = static_cast<int>(frames.size());
    // A small bias keeps a frame boundary reached by summed 1/60 s steps from showing the previous frame.
    int index = t >= 1 ? n - 1 : static_cast<int>(std::floor(std::max(0.f, t) * static_cast<float>(n) + 1e-4f));
    // With 4 frames, t = 0.99999 plus the bias floors to 4, one past the end; this brings it back
    // to 3.
    index = std::clamp(index, 0, n - 1);
    if (index == shown_) return;
    sprite_->setDisplayFrame(frames[static_cast<size_t>(index)].get());
    shown_ = index;
}

void Animate::stop() {
    if (sprite_ && original_) sprite_->setDisplayFrame(original_.get());
    sprite_ = nullptr;
    original_.reset();
    ActionInterval::stop();
}

}  // namespace stage
