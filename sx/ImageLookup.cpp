/*
 * Turns an image name into a sprite or a source kind by asking the engine's shared frame cache
 * first and treating other names as files. No state is kept, so an answer holds only while the
 * cache stays unchanged.
 */
#include "sx/ImageLookup.h"

#include "engine/base/Log.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace sx {

eng::ImageSource imageSourceOf(const std::string& name) {
    return eng::SpriteFrameCache::getInstance()->hasSpriteFrame(name) ? eng::ImageSource::SpriteFrame
                                                                      : eng::ImageSource::File;
}

IntrusivePtr<eng::Sprite> imageSprite(const std::string& name) {
    IntrusivePtr<eng::Sprite> sprite;
    if (auto* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        sprite = eng::Sprite::createWithSpriteFrame(frame);
    } else if (!name.empty()) {
        // An empty name skips this attempt and ends in the log line below.
        sprite = eng::Sprite::create(name);
    }
    if (!sprite) eng::log("Sprite with resource [%s] not created.", name.c_str());
    return sprite;
}

}  // namespace sx
