#pragma once

#include <vector>

#include "engine/sprite/SpriteFrame.h"

namespace eng {

// A frame animation: its frames shown one after another, each for the same delay, the whole run
// `loops` times (once by default; at least once; RepeatForever plays one without end). With
// restoreOriginalFrame, the sprite gets back the frame it showed before, once the animation ends
// or is stopped. Animations are data: the Animate actions playing one share it, so change it only
// while none plays it.
class Animation : public Ref {
public:
    static RefPtr<Animation> create();
    static RefPtr<Animation> create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerUnit,
                                    unsigned loops = 1);

    // Null frames are ignored.
    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return _frames; }

    // Seconds each frame stays; a negative delay counts as 0.
    void setDelayPerUnit(float seconds) { _delay = seconds > 0 ? seconds : 0; }
    float getDelayPerUnit() const { return _delay; }
    void setLoops(unsigned loops) { _loops = loops > 0 ? loops : 1; }
    unsigned getLoops() const { return _loops; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }

    // frames x delay x loops.
    float getDuration() const {
        return static_cast<float>(_frames.size()) * _delay * static_cast<float>(_loops);
    }

    RefPtr<Animation> clone() const;

private:
    std::vector<RefPtr<SpriteFrame>> _frames;
    float _delay = 0;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

}  // namespace eng
