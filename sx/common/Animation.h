#pragma once

#include <string>
#include <vector>

#include "engine/sprite/Animation.h"
#include "sx/IntrusivePtr.h"

namespace sx {

// Frame animations played once, each frame for duration / number of frames.
//
// Each name is a sprite frame of the image manager or else an image file (the frame is the
// whole texture); names that are neither are skipped (the texture cache logs them).
IntrusivePtr<eng::Animation> createAnimation(const std::vector<std::string>& frames, float duration);
// prefix + name + suffix for each name.
IntrusivePtr<eng::Animation> createAnimation(const std::string& prefix, const std::vector<std::string>& names,
                                             const std::string& suffix, float duration);
// prefix + number + suffix from first to last inclusive (counting down when first > last), the
// numbers padded with "0" to the digits of the longer bound: 1..12 gives "01".."12". More than
// 10,000 frames is a data error: logged, an empty animation.
IntrusivePtr<eng::Animation> createAnimation(const std::string& prefix, int first, int last,
                                             const std::string& suffix, float duration);

}  // namespace sx
