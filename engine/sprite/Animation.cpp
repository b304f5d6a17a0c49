/*
 * Builds and copies frame lists, dropping null frames on entry so that players need not check for
 * them.
 */
#include "engine/sprite/Animation.h"

#include <algorithm>

namespace eng {

RefPtr<Animation> Animation::create() {
    return makeRef<Animation>();
}

RefPtr<Animation> Animation::create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerUnit,
                                    unsigned loops) {
    auto a = makeRef<Animation>();
    // Done before storing, so nulls take no time: three entries, one null, at 0.1 s last 0.2 s.
    std::erase(frames, nullptr);
    a->_frames = std::move(frames);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) _frames.emplace_back(frame);
}

RefPtr<Animation> Animation::clone() const {
    // Copies the list but shares the frames themselves.
    auto a = create(_frames, _delay, _loops);
    a->_restoreOriginalFrame = _restoreOriginalFrame;
    return a;
}

}  // namespace eng
