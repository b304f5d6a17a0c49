#pragma once

#include "engine/math/Rect.h"

namespace eng {

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The linear part only (for directions and sizes).
    constexpr Vec2 applyToVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // Axis-aligned bounds of the transformed rectangle.
    Rect apply(const Rect& r) const;

    // (this * o): apply o first, then this. parentWorld * childLocal gives the child's world.
    constexpr AffineTransform operator*(const AffineTransform& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    AffineTransform inverted() const;
    constexpr bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

}  // namespace eng
