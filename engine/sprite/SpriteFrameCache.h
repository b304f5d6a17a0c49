#pragma once

#include <string>
#include <unordered_map>

#include "engine/sprite/SpriteFrame.h"

namespace eng {

// Sprite frames by name. The engine has a shared one; the game may keep private ones too.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    SpriteFrameCache() = default;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when absent (no log: callers often probe before falling back to a file).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return _frames.count(name) != 0; }
    void removeSpriteFrameByName(const std::string& name);
    // Frames nobody else holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t size() const { return _frames.size(); }

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
};

}  // namespace eng
