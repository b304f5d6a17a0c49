/*
 * Describes an axis-aligned rectangle by origin and size and answers containment, overlap and
 * combination queries. The far edges are computed from origin plus size on each call, so a change
 * to either field shows at once. A negative size is not normalised: it puts the max edge below the
 * min edge, and containsPoint then accepts no point.
 */
#pragma once

#include <algorithm>

#include "engine/math/Vec2.h"

namespace eng {

// Origin at the bottom-left corner (y up), like every coordinate of the scene graph.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }
    constexpr Vec2 center() const { return {getMidX(), getMidY()}; }

    // Edges included.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& r) const {
        // The comparisons are strict, so rectangles that share just an edge or a corner count as
        // intersecting, in line with containsPoint.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // Empty (zero size at the nearest corner) when the two do not overlap.
    Rect intersection(const Rect& r) const {
        float x0 = std::max(getMinX(), r.getMinX()), y0 = std::max(getMinY(), r.getMinY());
        float x1 = std::min(getMaxX(), r.getMaxX()), y1 = std::min(getMaxY(), r.getMaxY());
        // Each axis is clamped on its own: x 0 to 4 against x 6 to 9 gives x0 = 6, x1 = 4 and so
        // width 0.
        return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    Rect unionWithRect(const Rect& r) const {
        // An empty rectangle still counts through its origin: a default Rect joined with {10, 10,
        // 5, 5} gives {0, 0, 15, 15}.
        float x0 = std::min(getMinX(), r.getMinX()), y0 = std::min(getMinY(), r.getMinY());
        float x1 = std::max(getMaxX(), r.getMaxX()), y1 = std::max(getMaxY(), r.getMaxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    constexpr bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    constexpr bool operator==(const Rect& r) const { return equals(r); }
};

}  // namespace eng
