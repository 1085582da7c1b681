#pragma once
// SpriteFrameCache: the process-wide sprite frames by name.

#include <map>
#include <set>
#include <string>

#include "stage/nodes/SpriteFrame.h"

namespace stage {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Puts a frame under a name (retained); replaces an older one of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame of that name, owned by the cache. A picture of the pack's atlases is a frame under its own
    // file name without being added (its whole picture, made on first use). An unknown name logs
    // "Invalid spriteFrameName: %s" at error level and gives null.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    // The frame of that name, or null without a log line.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    // Drops the atlas pictures' frames nobody else holds (reference count 1: only the cache); frames
    // added by name stay.
    void removeUnusedSpriteFrames();
    size_t count() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    mutable std::map<std::string, RefPtr<SpriteFrame>> frames_;
    mutable std::set<std::string> fromAtlas_;  // frames made for atlas pictures on lookup
};

}  // namespace stage
