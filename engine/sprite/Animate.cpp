#include "engine/sprite/Animate.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/sprite/Sprite.h"

namespace eng {

namespace {
// A thousandth of a frame: times that add up to a frame boundary in float land on that frame.
constexpr double kFrameSlack = 1e-3;
}  // namespace

RefPtr<Animate> Animate::create(Animation* animation) {
    ENG_ASSERT(animation != nullptr, "Animate needs an animation");
    if (!animation) return nullptr;
    auto a = makeRef<Animate>();
    a->_animation = animation;
    a->initWithDuration(animation->getDuration());
    return a;
}

RefPtr<Action> Animate::clone() const {
    return create(_animation.get());
}

RefPtr<Action> Animate::reverse() const {
    std::vector<RefPtr<SpriteFrame>> frames(_animation->getFrames().rbegin(), _animation->getFrames().rend());
    RefPtr<Animation> backwards =
        Animation::create(std::move(frames), _animation->getDelayPerUnit(), _animation->getLoops());
    backwards->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(backwards.get());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _sprite = dynamic_cast<Sprite*>(target);
    _originalFrame = nullptr;
    _shown = kNothingShown;
    if (!_sprite) {
        if (!_warned && target) {
            std::string who = target->getName();
            if (who.empty())
                who = formatString("node %llu", static_cast<unsigned long long>(target->getObjectId()));
            log("Animate: target [%s] is not a sprite; the animation does nothing", who.c_str());
            _warned = true;
        }
        return;
    }
    if (_animation->getRestoreOriginalFrame()) _originalFrame = _sprite->getSpriteFrame();
    update(0);
}

void Animate::stop() {
    // A target being destroyed (count 0) stops its actions from its destructor: leave it alone.
    if (_sprite && _originalFrame && _sprite->getReferenceCount() > 0)
        _sprite->setSpriteFrame(_originalFrame.get());
    _sprite = nullptr;
    _originalFrame = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!_sprite) return;
    const auto& frames = _animation->getFrames();
    const size_t count = frames.size();
    if (count == 0) return;
    const size_t total = count * _animation->getLoops();
    // Held to the last frame before the conversion: an eased t far past 1 would not fit.
    const double position = static_cast<double>(t) * static_cast<double>(total) + kFrameSlack;
    const size_t index = position >= static_cast<double>(total - 1) ? total - 1
                         : position > 0                             ? static_cast<size_t>(position)
                                                                    : 0;
    if (index == _shown) return;
    _shown = index;
    _sprite->setSpriteFrame(frames[index % count].get());
}

}  // namespace eng
