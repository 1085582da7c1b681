#pragma once
// Animate: plays an Animation on a sprite once. Frame i shows from i x delay on; the action lasts
// frames x delay seconds and leaves the sprite on its last frame (or restores the frame it had before,
// when the animation asks for it). Run on a node that is not a sprite, it only lets the time pass.

#include "stage/actions/ActionInterval.h"
#include "stage/actions/Animation.h"

namespace stage {

class Sprite;

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);   // autoreleased; null (logged) for a null animation
    ~Animate() override;

    Animate* clone() const override;
    Animate* reverse() const override;              // the frames in reverse order
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animation* getAnimation() const { return animation_; }

protected:
    explicit Animate(Animation* animation);
    Animation* animation_;                          // retained
    Sprite* sprite_ = nullptr;                      // the target, when it is a sprite
    RefPtr<SpriteFrame> original_;
    int shown_ = -1;                                // index of the frame on the sprite, -1 before the first
};

}  // namespace stage
