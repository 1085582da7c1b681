#pragma once
// Animation: a list of sprite frames, each shown for the same delay; Animate plays one on a sprite.

#include <string>
#include <vector>

#include "stage/base/Ref.h"
#include "stage/nodes/SpriteFrame.h"

namespace stage {

class Animation : public Ref {
public:
    static Animation* create();                                                  // empty; autoreleased
    // The frames in order (null entries are skipped), each shown for delay seconds.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay);

    void addSpriteFrame(SpriteFrame* frame);                                     // retained; null ignored
    // Appends the whole picture of a file (through the texture cache). False, and no frame, when the
    // picture cannot be loaded (the cache logs it once).
    bool addSpriteFrameWithFileName(const std::string& fileName);
    void setDelayPerUnit(float seconds);                                         // negative counts as 0
    float getDelayPerUnit() const { return delay_; }
    float getDuration() const { return delay_ * static_cast<float>(frames_.size()); }   // seconds
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    size_t frameCount() const { return frames_.size(); }
    // When on, the sprite gets back the frame it showed before the animation when it ends (off by default:
    // the sprite stays on the last frame).
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    bool getRestoreOriginalFrame() const { return restore_; }

private:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    bool restore_ = false;
};

}  // namespace stage
