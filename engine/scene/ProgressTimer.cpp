/*
 * Turns a percentage into triangles that cover the shown part of a sprite's image. The setters
 * only store values and mark the geometry dirty; refresh(), run by both draw() and getTriangles(),
 * compares the sprite with a snapshot of its quad and rebuilds if anything differs. rebuild()
 * picks the bar or radial builder, and both pass plain triangles to addClipped(), which cuts them
 * to the image and appends to _local. draw() then transforms _local into _world and submits it.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace eng {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

Vec2 clamp01(const Vec2& v) {
    return {std::clamp(v.x, 0.f, 1.f), std::clamp(v.y, 0.f, 1.f)};
}

// Where a ray from a point inside [0,w]x[0,h] leaves the rectangle.
Vec2 exitPoint(const Vec2& from, const Vec2& dir, float w, float h) {
    // Components this close to zero are skipped, so a ray parallel to an edge never divides by
    // almost nothing. From (50, 50) along (0, 1) in a 100x100 box only the top edge counts: t =
    // 50, giving (50, 100).
    constexpr float kEps = 1e-6f;
    float t = std::numeric_limits<float>::infinity();
    if (dir.x > kEps) t = std::min(t, (w - from.x) / dir.x);
    if (dir.x < -kEps) t = std::min(t, -from.x / dir.x);
    if (dir.y > kEps) t = std::min(t, (h - from.y) / dir.y);
    if (dir.y < -kEps) t = std::min(t, -from.y / dir.y);
    if (!std::isfinite(t)) t = 0;
    return from + dir * t;
}

}  // namespace

RefPtr<ProgressTimer> ProgressTimer::create(Sprite* sprite) {
    auto p = makeRef<ProgressTimer>();
    if (!p->initWithSprite(sprite)) return nullptr;
    return p;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    setAnchorPoint({0.5f, 0.5f});
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    _sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size{});
    _dirty = true;
}

void ProgressTimer::setType(Type type) {
    if (_type == type) return;
    _type = type;
    _dirty = true;
}

void ProgressTimer::setPercentage(float percentage) {
    percentage = std::clamp(percentage, 0.f, 100.f);
    // Compared after clamping, so setting 120 on a timer already at 100 causes no rebuild.
    if (_percentage == percentage) return;
    _percentage = percentage;
    _dirty = true;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    _midpoint = clamp01(midpoint);
    _dirty = true;
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _barChangeRate = clamp01(rate);
    _dirty = true;
}

void ProgressTimer::setReverseDirection(bool reverse) {
    if (_reverse == reverse) return;
    _reverse = reverse;
    _dirty = true;
}

// The span points into _local, so its contents change with the next rebuild.
std::span<const Vertex> ProgressTimer::getTriangles() {
    refresh();
    return {_local, _count};
}

void ProgressTimer::refresh() {
    if (_sprite) {
        Texture2D* tex = _sprite->getTexture();
        // The old texture is compared by address only and never dereferenced, so the raw pointer
        // needs no ownership.
        bool same = tex == _seenTexture;
        for (int i = 0; i < 4 && same; ++i)
            same = _sprite->getQuadCorner(i) == _seenCorners[i] && _sprite->getQuadUV(i) == _seenUV[i];
        // Checked apart from the corners because the builders work in the content size: a frame
        // with the same quad but another untrimmed size still needs new geometry.
        if (_sprite->getContentSize() != _contentSize) {
            setContentSize(_sprite->getContentSize());
            same = false;
        }
        if (!same) {
            _seenTexture = tex;
            for (int i = 0; i < 4; ++i) {
                _seenCorners[i] = _sprite->getQuadCorner(i);
                _seenUV[i] = _sprite->getQuadUV(i);
            }
            _dirty = true;
        }
    }
    if (_dirty) rebuild();
}

void ProgressTimer::rebuild() {
    // Cleared before the early returns, so an empty result is kept too and not worked out again on
    // each draw.
    _dirty = false;
    _count = 0;
    if (!_sprite || !_sprite->getTexture() || _percentage <= 0) return;
    const Vec2 &bl = _seenCorners[0], &tr = _seenCorners[3];
    // uvAt() divides by this width and height, so both must be positive before any builder runs.
    if (tr.x <= bl.x || tr.y <= bl.y) return;
    if (_type == Type::Bar) {
        buildBar();
    } else {
        buildRadial();
    }
}

// Maps a position to texture coordinates by its fractions along the quad's bottom and left edges.
// In a quad from (0, 0) to (100, 50), the point (25, 25) gives s = 0.25 and t = 0.5. Working from
// UV edge vectors rather than a min and max is what carries rotation and flips through.
Vec2 ProgressTimer::uvAt(const Vec2& p) const {
    const Vec2 &bl = _seenCorners[0], &tr = _seenCorners[3];
    float s = (p.x - bl.x) / (tr.x - bl.x), t = (p.y - bl.y) / (tr.y - bl.y);
    return _seenUV[0] + (_seenUV[1] - _seenUV[0]) * s + (_seenUV[2] - _seenUV[0]) * t;
}

// Clips against one edge at a time, each pass reading the previous pass's polygon. With a right
// edge at x = 60, the triangle (0, 0), (100, 0), (0, 100) becomes (0, 0), (60, 0), (60, 40), (0,
// 100).
void ProgressTimer::addClipped(const Vec2& a, const Vec2& b, const Vec2& c) {
    const Vec2 &lo = _seenCorners[0], &hi = _seenCorners[3];
    // One pass per edge of the rectangle; a triangle gains one vertex per pass at most.
    Vec2 bufA[8] = {a, b, c}, bufB[8];
    // Three vertices plus one for each of four passes is seven, so eight slots suffice.
    Vec2 *in = bufA, *out = bufB;
    size_t n = 3;
    for (int edge = 0; edge < 4 && n > 0; ++edge) {
        const int axis = edge / 2;  // 0: x, 1: y
        const bool keepAbove = edge % 2 == 0;
        const float bound = keepAbove ? (axis ? lo.y : lo.x) : (axis ? hi.y : hi.x);
        auto inside = [&](const Vec2& p) {
            float v = axis ? p.y : p.x;
            return keepAbove ? v >= bound : v <= bound;
        };
        size_t m = 0;
        for (size_t i = 0; i < n; ++i) {
            const Vec2& p = in[i];
            const Vec2& q = in[(i + 1) % n];
            bool pin = inside(p), qin = inside(q);
            if (pin) out[m++] = p;
            // The ends lie on different sides of the bound, so qv - pv cannot be zero in the
            // division.
            if (pin != qin) {
                float pv = axis ? p.y : p.x, qv = axis ? q.y : q.x;
                out[m++] = Vec2::lerp(p, q, (bound - pv) / (qv - pv));
            }
        }
        std::swap(in, out);
        n = m;
    }
    if (n < 3) return;
    float area2 = 0;
    for (size_t i = 0; i < n; ++i) area2 += in[i].cross(in[(i + 1) % n]);
    // The absolute value matters: clockwise and counter-clockwise sweeps give areas of opposite
    // sign, and only slivers should be dropped.
    if (std::fabs(area2) < 1e-4f) return;
    // The clipped polygon is convex, so a fan from its first vertex covers it. The capacity test
    // admits whole triangles only.
    for (size_t i = 1; i + 1 < n && _count + 3 <= kMaxVertices; ++i) {
        for (const Vec2& p : {in[0], in[i], in[i + 1]}) _local[_count++] = {p, {}, uvAt(p)};
    }
}

void ProgressTimer::buildBar() {
    const Size& size = _contentSize;
    const float p = _percentage / 100;
    const Vec2 mid = _reverse ? Vec2{1 - _midpoint.x, 1 - _midpoint.y} : _midpoint;
    // At 25% with rate (1, 0), fx = 0.25 and fy = 1. On a 200-wide sprite, midpoint x = 0.5 gives
    // x0 = 200 * 0.5 * 0.75 = 75 and x1 = 125; midpoint x = 0 gives 0 to 50.
    const float fx = 1 - _barChangeRate.x * (1 - p), fy = 1 - _barChangeRate.y * (1 - p);
    const float x0 = size.width * mid.x * (1 - fx), y0 = size.height * mid.y * (1 - fy);
    const float x1 = x0 + size.width * fx, y1 = y0 + size.height * fy;
    if (x1 <= x0 || y1 <= y0) return;
    addClipped({x0, y0}, {x1, y0}, {x0, y1});
    addClipped({x0, y1}, {x1, y0}, {x1, y1});
}

// Walks the rectangle's outline from 12 o'clock to the hand and joins each stretch to the centre.
// For a centred 100x100 clockwise sweep at 30% (108 degrees), the outline is (50, 100), the corner
// (100, 100) at 45 degrees, then about (100, 33.8): two triangles.
void ProgressTimer::buildRadial() {
    const float w = _contentSize.width, h = _contentSize.height;
    const Vec2 centre{_midpoint.x * w, _midpoint.y * h};
    const float sweep = _percentage >= 100 ? kTwoPi : kTwoPi * _percentage / 100;
    const float side = _reverse ? -1.f : 1.f;
    // Angles are measured from 12 o'clock in the direction of the sweep.
    auto direction = [&](float angle) { return Vec2{side * std::sin(angle), std::cos(angle)}; };
    struct Corner {
        Vec2 p;
        float angle;
    };
    Corner corners[4] = {{{0, 0}, 0}, {{w, 0}, 0}, {{0, h}, 0}, {{w, h}, 0}};
    for (Corner& c : corners) {
        Vec2 d = c.p - centre;
        // Passing x before y puts zero at 12 o'clock, and side mirrors x for the reversed sweep.
        // Negative results are moved up so that angles run from 0 to a full turn, as sweep does.
        c.angle = std::atan2(side * d.x, d.y);
        if (c.angle < 0) c.angle += kTwoPi;
    }
    // The order depends on the midpoint and direction, so it is sorted rather than fixed; out of
    // order, the fan would overlap itself.
    std::sort(std::begin(corners), std::end(corners),
              [](const Corner& a, const Corner& b) { return a.angle < b.angle; });

    // Room for the start, four corners and the end. A corner at angle 0 is left out below, being
    // either the centre itself or on the starting ray.
    Vec2 outline[6];
    size_t n = 0;
    outline[n++] = exitPoint(centre, direction(0), w, h);
    for (const Corner& c : corners)
        if (c.angle > 0 && c.angle < sweep) outline[n++] = c.p;
    // A full turn reuses the first point exactly, since the sine and cosine of a rounded full turn
    // could leave a thin gap.
    outline[n++] = sweep >= kTwoPi ? outline[0] : exitPoint(centre, direction(sweep), w, h);
    for (size_t i = 0; i + 1 < n; ++i) addClipped(centre, outline[i], outline[i + 1]);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& world) {
    refresh();
    // A non-zero count means rebuild() found both a sprite and a texture, which the lines below
    // dereference.
    if (_count == 0) return;
    Texture2D* tex = _sprite->getTexture();
    Color4B c(_displayedColor, _displayedOpacity);
    if (tex->hasPremultipliedAlpha()) c = premultiplied(c);
    // Colour and world transform are applied here, so moving or fading the node leaves _local
    // valid.
    for (size_t i = 0; i < _count; ++i) _world[i] = {world.apply(_local[i].position), c, _local[i].uv};
    ShaderProgram* program = _shaderProgram ? _shaderProgram.get() : _sprite->getShaderProgram();
    DrawState state{tex, program, _sprite->getBlendFunc()};
    renderer.submitTriangles(state, _globalZOrder, _world, static_cast<std::uint32_t>(_count));
}

}  // namespace eng
