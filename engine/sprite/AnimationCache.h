#pragma once

#include <string>
#include <unordered_map>

#include "engine/sprite/Animation.h"

namespace eng {

// Animations by name. The engine has a shared one; the game may keep private ones too.
class AnimationCache {
public:
    static AnimationCache* getInstance();

    AnimationCache() = default;

    // Replaces an animation of the same name; null or an empty name is ignored.
    void addAnimation(Animation* animation, const std::string& name);
    // Null when absent (no log, like the frame cache).
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name) { _animations.erase(name); }
    void removeAllAnimations() { _animations.clear(); }
    size_t size() const { return _animations.size(); }

private:
    std::unordered_map<std::string, RefPtr<Animation>> _animations;
};

}  // namespace eng
