/*
 * Provides a 2D float vector and a width-height pair, with the arithmetic that geometry code
 * needs. Operators return new values, except the compound ones, which change the vector in place.
 * Equality is exact, so computed positions are better compared with fuzzyEquals. A Vec2 becomes a
 * Size only through an explicit conversion, which keeps points and extents from being mixed
 * unnoticed.
 */
#pragma once

#include <cmath>

namespace eng {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Positive when o lies counter-clockwise from this vector (y up): (1, 0) cross (0, 1) is 1.
    constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    Vec2 normalized() const {
        float l = length();
        // A zero vector has no direction and stays zero, which avoids a division by zero.
        return l > 0 ? Vec2{x / l, y / l} : Vec2{};
    }
    // Radians, counter-clockwise from +x.
    float angle() const { return std::atan2(y, x); }
    Vec2 rotated(float radians) const {
        float c = std::cos(radians), s = std::sin(radians);
        // A positive angle turns counter-clockwise with y up: (1, 0) by pi/2 gives about (0, 1).
        return {x * c - y * s, x * s + y * c};
    }
    bool fuzzyEquals(const Vec2& o, float eps) const {
        // Each axis is tested alone, so a diagonal distance of up to about 1.41 * eps still
        // passes.
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
    }
    // t is not clamped: values below 0 or above 1 run on past the end points.
    static Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }
};

constexpr Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr explicit Size(const Vec2& v) : width(v.x), height(v.y) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Vec2 toVec2() const { return {width, height}; }
    // Both sides must be zero: a size of 0 by 5 is not zero in this sense.
    constexpr bool isZero() const { return width == 0 && height == 0; }
};

}  // namespace eng
