#pragma once

#include <cstddef>

#include "engine/actions/Action.h"
#include "engine/sprite/Animation.h"

namespace eng {

class Sprite;

// Plays an Animation on a sprite. Its duration is frames x delay x loops, taken when it is made.
// Frame i (of each loop) shows from time i x delay; the first frame shows as soon as the action
// starts, the last stays on at the end unless the animation restores the original frame. A target
// that is not a Sprite is left alone, with one log line per action.
class Animate : public ActionInterval {
public:
    // Null animation: a programming error.
    static RefPtr<Animate> create(Animation* animation);

    Animation* getAnimation() const { return _animation.get(); }

    // Shares the animation.
    RefPtr<Action> clone() const override;
    // The frames in reverse order, same delay, loops and restoring.
    RefPtr<Action> reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    static constexpr size_t kNothingShown = static_cast<size_t>(-1);

    RefPtr<Animation> _animation;
    Sprite* _sprite = nullptr;
    RefPtr<SpriteFrame> _originalFrame;
    size_t _shown = kNothingShown;  // index over all loops of the frame on show
    bool _warned = false;
};

}  // namespace eng
