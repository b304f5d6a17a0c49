#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/sprite/Animation.h"
#include "sx/IntrusivePtr.h"

namespace sx {

// Frame lists of the "Animate" action text, e.g.
//   [folder:units/gunner/,frames:walk_1.png,walk_2.png]   the frames named, under the folder
//   [folder:units/gunner/,indexes:walk.png,1:3,10]        walk01.png..walk03.png, walk10.png
// Indexes are numbers N or ranges A:B (counting down when A > B), written with leading zeros to
// the width of the longest number among them; an indexed frame is kept only when the image manager
// has it. Without "frames:" or "indexes:" (or with fewer than two indexes pieces) the list
// is a data error and gives no frame.
std::vector<std::string> framesOfFrameList(std::string_view frameList);

// The animation of a frame list, spread over the duration: built on first use and kept in the
// engine's shared animation cache under the frame-list text, so later texts share it (and its
// frame delay). Null, logged, when no frame is found.
IntrusivePtr<eng::Animation> animationOfFrameList(const std::string& frameList, float duration);

}  // namespace sx
