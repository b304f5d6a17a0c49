/*
 * Turns lists of names into frame animations. The two overloads that take a prefix only build full
 * names, and the first one looks these up and sets the timing. Each lookup tries the image manager
 * before the texture cache, so a sprite frame wins over an image file of the same name.
 */
#include "sx/common/Animation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "sx/ImageManager.h"

namespace sx {

namespace {

constexpr long long kMaxFrames = 10000;

// Decimal digits of n without its sign: 0 gives 1, -12 gives 2. Widened first because the absolute
// value of the lowest int does not fit an int.
int digits(int n) {
    long long v = std::llabs(static_cast<long long>(n));
    int d = 1;
    while (v >= 10) {
        v /= 10;
        ++d;
    }
    return d;
}

}  // namespace

IntrusivePtr<eng::Animation> createAnimation(const std::vector<std::string>& frames, float duration) {
    auto animation = eng::Animation::create();
    const ImageManager& images = ImageManager::shared();
    auto* textureCache = eng::Director::getInstance()->getTextureCache();
    for (const std::string& name : frames) {
        if (eng::SpriteFrame* frame = images.spriteFrame(name)) {
            animation->addSpriteFrame(frame);
        } else if (eng::Texture2D* texture = textureCache->addImage(name)) {
            animation->addSpriteFrame(eng::SpriteFrame::create(texture).get());
        }
    }
    // Counts the frames found, not the names given: 4 names with one missing over 0.6 s show 3
    // frames of 0.2 s. With none found there is nothing to divide by.
    const size_t count = animation->getFrames().size();
    if (count > 0) animation->setDelayPerUnit(duration / static_cast<float>(count));
    return animation;
}

IntrusivePtr<eng::Animation> createAnimation(const std::string& prefix, const std::vector<std::string>& names,
                                             const std::string& suffix, float duration) {
    std::vector<std::string> frames;
    frames.reserve(names.size());
    for (const std::string& name : names) frames.push_back(prefix + name + suffix);
    return createAnimation(frames, duration);
}

IntrusivePtr<eng::Animation> createAnimation(const std::string& prefix, int first, int last,
                                             const std::string& suffix, float duration) {
    // Both bounds count, so 3..1 is 3 frames. The subtraction is done in long long because distant
    // bounds would overflow an int.
    const long long count = std::llabs(static_cast<long long>(last) - first) + 1;
    if (count > kMaxFrames) {
        eng::log("createAnimation: too many frames [%s%d..%d%s]", prefix.c_str(), first, last,
                 suffix.c_str());
        return eng::Animation::create();
    }
    const int width = std::max(digits(first), digits(last));
    const int step = first <= last ? 1 : -1;
    std::vector<std::string> frames;
    frames.reserve(static_cast<size_t>(count));
    char number[32];
    // Ends by count, which serves both directions: 10..8 gives "10", "09", "08". n is wider than
    // int since it steps once past the last bound.
    for (long long i = 0, n = first; i < count; ++i, n += step) {
        std::snprintf(number, sizeof number, "%0*lld", width, n);
        frames.push_back(prefix + number + suffix);
    }
    return createAnimation(frames, duration);
}

}  // namespace sx
