#pragma once
// SpriteFrameCache: the process-wide sprite frames by name.

#include <map>
#include <string>

#include "stage/nodes/SpriteFrame.h"

namespace stage {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Puts a frame under a name (retained); replaces an older one of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame of that name, owned by the cache. An unknown name logs "Invalid spriteFrameName: %s" at
    // error level and gives null.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    // The frame of that name, or null without a log line.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    size_t count() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
};

}  // namespace stage
