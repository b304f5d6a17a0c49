/*
 * Computes evenly spaced dots along a Bezier curve in two passes. The curve is first broken into
 * short straight pieces, and then a walk along the pieces drops a dot at each full step, carrying
 * the rest of a step from one piece into the next.
 */
#include "scenes/map/MapCurve.h"

#include <cmath>

namespace mapcurve {

namespace {

constexpr float kFlatness = 0.5f;  // how far a piece's midpoint may stray from its chord
constexpr int kMaxDepth = 12;

struct Bezier {
    eng::Vec2 p0, p1, p2, p3;
    eng::Vec2 at(float t) const {
        const float u = 1 - t;
        return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
    }
};

// a and c are the curve's points at t0 and t1. Just c is added, so neighbouring pieces share their
// joint once.
void flatten(const Bezier& b, float t0, float t1, const eng::Vec2& a, const eng::Vec2& c, int depth,
             std::vector<eng::Vec2>& out) {
    const float tm = (t0 + t1) / 2;
    const eng::Vec2 m = b.at(tm);
    if (depth < kMaxDepth && m.distance((a + c) * 0.5f) > kFlatness) {
        flatten(b, t0, tm, a, m, depth + 1, out);
        flatten(b, tm, t1, m, c, depth + 1, out);
        return;
    }
    out.push_back(c);
}

}  // namespace

std::vector<eng::Vec2> dots(const eng::Vec2& from, const eng::Vec2& controlA, const eng::Vec2& controlB,
                            const eng::Vec2& to, float step) {
    const Bezier b{from, controlA, controlB, to};
    std::vector<eng::Vec2> line{from};
    // Starting from quarters matters for an S-shaped curve, whose middle can lie on the chord and
    // would pass for straight.
    const float starts[] = {0, 0.25f, 0.5f, 0.75f, 1};
    for (int i = 0; i + 1 < 5; ++i)
        flatten(b, starts[i], starts[i + 1], b.at(starts[i]), b.at(starts[i + 1]), 0, line);

    std::vector<eng::Vec2> result;
    // A step of 0 would keep the walk below from ending; the negated test also refuses NaN.
    if (!(step > 0)) return result;
    result.push_back(from);
    float carried = 0;  // length walked since the last dot
    for (size_t i = 1; i < line.size(); ++i) {
        const eng::Vec2 a = line[i - 1], c = line[i];
        const float length = a.distance(c);
        if (length <= 0) continue;
        // With step 18 and pieces of 10, the first piece gets no dot and carries 10; the second
        // gets one at 8 and carries 2.
        float along = step - carried;
        // The small tolerance keeps a dot that falls on a piece's end from being lost to rounding.
        while (along <= length + 1e-4f) {
            result.push_back(a + (c - a) * (along / length));
            along += step;
        }
        carried = length - (along - step);
    }
    return result;
}

}  // namespace mapcurve
