/*
 * Maps names to retained sprite frames and fills itself on lookup for pictures found in the
 * atlases. fromAtlas_ records which names were filled that way, so that removeUnusedSpriteFrames()
 * can drop those and spare the frames added by hand; each change to frames_ must keep the two in
 * step.
 */
#include "stage/nodes/SpriteFrameCache.h"

#include "stage/base/Log.h"
#include "stage/render/TextureAtlas.h"

namespace stage {

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    frames_[name] = frame;
    // A name added by hand no longer counts as made on lookup, even if it was before.
    fromAtlas_.erase(name);
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second.get();
    // Names outside the atlases stop here, so a lookup does not try to load them as files.
    if (!TextureAtlas::getInstance()->find(name)) return nullptr;
    SpriteFrame* frame = SpriteFrame::createWithFile(name);  // the picture's view of its sheet
    if (!frame) return nullptr;
    frames_[name] = frame;
    fromAtlas_.insert(name);
    return frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    SpriteFrame* f = findSpriteFrame(name);
    if (!f) logError("Invalid spriteFrameName: %s", name.c_str());
    return f;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
    fromAtlas_.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    fromAtlas_.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = fromAtlas_.begin(); it != fromAtlas_.end();) {
        auto frame = frames_.find(*it);
        if (frame == frames_.end() || frame->second->referenceCount() == 1) {
            if (frame != frames_.end()) frames_.erase(frame);
            // erase() returns the next iterator, which keeps the loop valid.
            it = fromAtlas_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace stage
