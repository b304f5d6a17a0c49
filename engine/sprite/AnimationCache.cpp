/*
 * Stores animations by name as counted references, so an entry keeps its animation alive until it
 * is replaced or removed; getInstance creates the shared cache on first use and never deletes it.
 */
#include "engine/sprite/AnimationCache.h"

namespace eng {

AnimationCache* AnimationCache::getInstance() {
    static AnimationCache* instance = new AnimationCache();
    return instance;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation || name.empty()) return;
    _animations[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second.get();
}

}  // namespace eng
