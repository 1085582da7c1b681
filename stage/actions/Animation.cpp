/*
 * Builds a frame list whose entries hold references, so the frames live at least as long as the
 * animation.
 */
#include "stage/actions/Animation.h"

namespace stage {

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delay);
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) frames_.emplace_back(frame);
}

bool Animation::addSpriteFrameWithFileName(const std::string& fileName) {
    SpriteFrame* f = SpriteFrame::createWithFile(fileName);
    if (!f) return false;
    frames_.emplace_back(f);
    return true;
}

// A NaN fails the comparison too and becomes 0; with a zero delay, a finite list of frames lasts 0
// seconds.
void Animation::setDelayPerUnit(float seconds) { delay_ = seconds > 0 ? seconds : 0; }

}  // namespace stage
