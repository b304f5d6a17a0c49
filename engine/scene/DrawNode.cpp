/*
 * Turns lines, outlines and filled shapes into one flat triangle list in the node's own space. The
 * shape methods premultiply their colour and go through addStroke, addFan or addTriangle, which
 * append to _vertices. Each draw transforms and tints that list into _world and submits it in
 * chunks, leaving _vertices as it was, so shapes persist from frame to frame and later ones land
 * on top of earlier ones.
 */
#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr unsigned kDotSegments = 24;
constexpr unsigned kCapSegments = 8;
// Sharp corners would push a mitre far out; past this many half-widths it is cut short.
constexpr float kMiterLimit = 4;

std::uint8_t toByte(float v) {
    // Adding 0.5 rounds to nearest instead of truncating: 0.5 becomes 127.5 + 0.5 = 128. The clamp
    // keeps the conversion within a byte.
    return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

Color4B premultiplied(const Color4F& c) {
    // Alpha is clamped before it scales the channels. Opaque-red input at alpha 0.5 becomes (128,
    // 0, 0, 128).
    float a = std::clamp(c.a, 0.f, 1.f);
    return {toByte(c.r * a), toByte(c.g * a), toByte(c.b * a), toByte(a)};
}

// Turns the unit direction a quarter turn counter-clockwise: a path heading along (1, 0) has its
// left at (0, 1).
Vec2 leftNormal(const Vec2& from, const Vec2& to) {
    Vec2 d = (to - from).normalized();
    return {-d.y, d.x};
}

}  // namespace

RefPtr<DrawNode> DrawNode::create() {
    return createWithInit<DrawNode>();
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color) {
    _vertices.push_back({a, color, {}});
    _vertices.push_back({b, color, {}});
    _vertices.push_back({c, color, {}});
}

void DrawNode::addFan(std::span<const Vec2> points, const Color4B& color) {
    // Every triangle shares points[0], so n points give n - 2 triangles; the fill is exact for
    // convex outlines, while a concave one can spill outside. Writing the test as i + 1 < size
    // avoids an unsigned wrap on an empty span.
    for (size_t i = 1; i + 1 < points.size(); ++i) addTriangle(points[0], points[i], points[i + 1], color);
}

// Builds two triangles per edge, with the width centred on the path. Fewer than two points or a
// width of zero or less adds nothing.
void DrawNode::addStroke(std::span<const Vec2> points, bool closed, float width, const Color4B& color) {
    const size_t n = points.size();
    if (n < 2 || width <= 0) return;
    const float half = width / 2;
    // Offset of each point to the left of the path, mitred between its two edges.
    auto offsetAt = [&](size_t i) -> Vec2 {
        bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        // Adding n before subtracting keeps the unsigned index from wrapping: in a closed path of
        // 4 points, point 0 has point 3 before it.
        Vec2 prev = hasPrev ? leftNormal(points[(i + n - 1) % n], points[i]) : Vec2{};
        Vec2 next = hasNext ? leftNormal(points[i], points[(i + 1) % n]) : Vec2{};
        // The ends of an open path have one edge only, so they are cut square.
        if (!hasPrev) return next * half;
        if (!hasNext) return prev * half;
        Vec2 m = (prev + next).normalized();
        // The cosine of half the turn. Dividing by it lengthens the offset so that both edges keep
        // their full width: at a right-angle turn it is about 0.707, so a half-width of 1 reaches
        // 1.414 along the diagonal.
        float cos = m.dot(next);
        // At a cosine of 0.25 the mitre would be 4 half-widths long. From there on, and when
        // opposite normals cancel out, the corner uses the plain offset of the next edge.
        if (m == Vec2{} || cos <= 1.f / kMiterLimit) return next * half;
        return m * (half / cos);
    };
    const size_t edges = closed ? n : n - 1;
    Vec2 firstOffset = offsetAt(0);
    Vec2 offset = firstOffset;
    for (size_t i = 0; i < edges; ++i) {
        size_t j = (i + 1) % n;
        // The closing edge reuses the first offset, so the outline meets itself exactly.
        Vec2 nextOffset = j == 0 ? firstOffset : offsetAt(j);
        const Vec2 &a = points[i], &b = points[j];
        // Repeated points would give triangles without a length, so that edge is skipped.
        if (a != b) {
            addTriangle(a - offset, a + offset, b - nextOffset, color);
            addTriangle(b - nextOffset, a + offset, b + nextOffset, color);
        }
        // The next edge starts from the same two corners on which this one ended, which leaves no
        // gap at the join.
        offset = nextOffset;
    }
}

// Points run counter-clockwise from angle 0, and the first is not repeated at the end: 4 segments
// at radius 1 give (1,0), (0,1), (-1,0), (0,-1), up to rounding. Callers close the ring
// themselves. Fewer than 3 segments are raised to 3, and out is overwritten.
void DrawNode::circlePoints(const Vec2& center, float radius, unsigned segments, std::vector<Vec2>& out) {
    segments = std::max(3u, segments);
    out.clear();
    out.reserve(segments);
    for (unsigned i = 0; i < segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({center.x + radius * std::cos(a), center.y + radius * std::sin(a)});
    }
}

void DrawNode::drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    addTriangle(a, b, c, premultiplied(color));
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float width) {
    if (from == to) return;
    const Vec2 points[2] = {from, to};
    addStroke(points, false, width, premultiplied(color));
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (radius <= 0) return;
    const Color4B c = premultiplied(color);
    if (from != to) {
        const Vec2 points[2] = {from, to};
        addStroke(points, false, radius * 2, c);
    }
    // Half discs at both ends, facing away from the segment.
    Vec2 n = from == to ? Vec2{0, 1} : leftNormal(from, to);
    // For a segment heading right the normal points up, so base is 90 degrees: the cap at from
    // sweeps 90 to 270 on the left side, the one at to 270 to 450 on the right. When both ends
    // coincide, the two halves form a full disc.
    float base = std::atan2(n.y, n.x);
    for (int end = 0; end < 2; ++end) {
        const Vec2& centre = end == 0 ? from : to;
        float start = end == 0 ? base : base + kPi;
        for (unsigned i = 0; i < kCapSegments; ++i) {
            float a0 = start + kPi * static_cast<float>(i) / kCapSegments;
            float a1 = start + kPi * static_cast<float>(i + 1) / kCapSegments;
            addTriangle(centre, centre + Vec2{std::cos(a0), std::sin(a0)} * radius,
                        centre + Vec2{std::cos(a1), std::sin(a1)} * radius, c);
        }
    }
}

// The outline straddles the rectangle, so half the width lies outside it.
void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color, float width) {
    const Vec2 points[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    addStroke(points, true, width, premultiplied(color));
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    if (origin.x == destination.x || origin.y == destination.y) return;
    const Vec2 points[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    addFan(points, premultiplied(color));
}

void DrawNode::drawPoly(std::span<const Vec2> points, bool closed, const Color4F& color, float width) {
    // Two points are always treated as open; closing them would lay the same edge down twice,
    // which shows with a translucent colour.
    addStroke(points, closed && points.size() > 2, width, premultiplied(color));
}

void DrawNode::drawPolygon(std::span<const Vec2> points, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (points.size() < 3) return;
    // The fill goes in before the border, so the inner half of the border covers the fill's edge.
    if (fill.a > 0) addFan(points, premultiplied(fill));
    if (borderWidth > 0 && border.a > 0) addStroke(points, true, borderWidth, premultiplied(border));
}

void DrawNode::drawSolidPoly(std::span<const Vec2> points, const Color4F& color) {
    addFan(points, premultiplied(color));
}

void DrawNode::drawCircle(const Vec2& center, float radius, unsigned segments, const Color4F& color,
                          float width) {
    if (radius <= 0) return;
    std::vector<Vec2> points;
    circlePoints(center, radius, segments, points);
    // The ring is centred on the radius: radius 10 with width 2 covers roughly 9 to 11.
    addStroke(points, true, width, premultiplied(color));
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, unsigned segments, const Color4F& color) {
    if (radius <= 0) return;
    std::vector<Vec2> points;
    circlePoints(center, radius, segments, points);
    addFan(points, premultiplied(color));
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    drawSolidCircle(position, radius, kDotSegments, color);
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& world) {
    if (_vertices.empty()) return;
    // The buffer is a member, so its capacity is reused on later draws.
    _world.resize(_vertices.size());
    const Color3B tint = _displayedColor;
    const std::uint32_t alpha = _displayedOpacity;
    // With a white tint and full opacity the stored colours are already final and are copied
    // without the arithmetic below.
    const bool plain = tint == Color3B::white() && alpha == 255;
    for (size_t i = 0; i < _vertices.size(); ++i) {
        const Vertex& v = _vertices[i];
        Vertex& out = _world[i];
        out.position = world.apply(v.position);
        out.uv = v.uv;
        if (plain) {
            out.color = v.color;
        } else {
            // Premultiplied: the opacity scales every channel.
            out.color = {static_cast<std::uint8_t>(v.color.r * tint.r * alpha / (255 * 255)),
                         static_cast<std::uint8_t>(v.color.g * tint.g * alpha / (255 * 255)),
                         static_cast<std::uint8_t>(v.color.b * tint.b * alpha / (255 * 255)),
                         static_cast<std::uint8_t>(v.color.a * alpha / 255)};
        }
    }
    // The null texture means plain colour, which is why the vertices carry an empty uv.
    DrawState state{nullptr, _shaderProgram.get(), _blend};
    // A batch indexes its vertices with 16 bits.
    constexpr size_t kChunk = 65535;
    // 65535 is 3 * 21845, so no chunk splits a triangle: 70,002 vertices go out as 65,535 and
    // 4,467. All chunks share one state and global z, and the stable sort keeps them in order.
    for (size_t first = 0; first < _world.size(); first += kChunk) {
        size_t count = std::min(kChunk, _world.size() - first);
        renderer.submitTriangles(state, _globalZOrder, _world.data() + first,
                                 static_cast<std::uint32_t>(count));
    }
}

}  // namespace eng
