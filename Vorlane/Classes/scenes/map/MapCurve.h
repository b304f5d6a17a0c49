#pragma once

#include <vector>

#include "engine/math/Vec2.h"

namespace mapcurve {

// The dots of the dotted path between two map locations: a cubic Bezier from `from` through the
// control points to `to`, flattened by halving the parameter intervals (starting from 0, 0.25,
// 0.5, 0.75, 1) until each piece is nearly straight, then dotted every `step` units along the
// flattened line, starting at `from`.
std::vector<eng::Vec2> dots(const eng::Vec2& from, const eng::Vec2& controlA, const eng::Vec2& controlB,
                            const eng::Vec2& to, float step = 18);

}  // namespace mapcurve
