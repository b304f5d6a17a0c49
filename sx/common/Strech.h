#pragma once

#include <string_view>

#include "engine/math/Vec2.h"

namespace eng {
class Node;
}

namespace sx {

// A rule that fits a node into a box by scaling it. Text form: size ":" mode, optionally followed
// by "[" bounds "]", e.g. "100x50:min[max:1]" or "frame:1x1:xy". The size is a point text (anchor
// prefixes work); the mode is "min", "max", "x", "y" or "xy" (anything else: none); the bounds are
// a parameter collection with "maxx", "maxu" (Y), "minx", "miny", and "max"/"min" for both axes,
// which override the single-axis keys. -1 means no bound.
struct Strech {
    enum class Mode { min = 0, max = 1, x = 2, y = 3, xy = 4, none = 5 };

    Mode mode = Mode::none;
    eng::Size size;
    float maxx = -1;
    float maxu = -1;
    float minx = -1;
    float miny = -1;
};

Strech strToStrech(std::string_view text);
Strech::Mode strToStrechMode(std::string_view text);

// Scales the node so that its content fits the rule's size: "min" and "max" keep proportions
// (the smaller or larger of the two ratios), "x", "y" and "xy" set the named axes. Then the bounds
// apply, max first, so a min bound wins. Nothing happens for a null node, a zero content size or
// a zero target. A mirrored node (negative X scale) stays mirrored in every mode; the bounds limit
// the size of its X scale, not the sign.
void strechNode(eng::Node* node, const Strech& strech);

// A node that keeps its rule and applies it again whenever its content changes (the framework's
// text node). strechNode hands it the rule even when it cannot be applied yet (empty text).
class StrechKeeper {
public:
    virtual ~StrechKeeper() = default;
    virtual void keepStrech(const Strech& strech) = 0;
};

}  // namespace sx
