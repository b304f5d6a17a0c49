/*
 * Works out the bounds of a transformed rectangle and the inverse of a transform.
 */
#include "engine/math/AffineTransform.h"

#include <algorithm>

namespace eng {

Rect AffineTransform::apply(const Rect& r) const {
    // Rotation, skew or a negative scale can make any corner the extreme one, so all four are
    // mapped.
    Vec2 p[4] = {apply(Vec2{r.getMinX(), r.getMinY()}), apply(Vec2{r.getMaxX(), r.getMinY()}),
                 apply(Vec2{r.getMinX(), r.getMaxY()}), apply(Vec2{r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    if (det == 0) return {};  // a collapsed node: nothing maps back, identity is the safe answer
    float id = 1.0f / det;
    // Scale 2 with tx 10 has det 4 and inverts to scale 0.5 with tx (0 - 2 * 10) / 4 = -5.
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
}

}  // namespace eng
