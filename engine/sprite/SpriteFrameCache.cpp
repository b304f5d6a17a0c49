#include "engine/sprite/SpriteFrameCache.h"

namespace eng {

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        if (it->second->getReferenceCount() == 1) {
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() { _frames.clear(); }

}  // namespace eng
