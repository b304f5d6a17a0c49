#pragma once

#include "engine/math/Vec2.h"

// Range tests stretch vertical distances by the configuration value "isometricValue": the point
// is inside when dx² + (dy · isometricValue)² is at most radius². A value that is absent or not
// positive counts as 1.
bool checkRadiusByEllipse(const eng::Vec2& center, const eng::Vec2& point, float radius);
// The same with the value given (read once by the caller through isometricValue()).
inline bool checkRadiusByEllipse(const eng::Vec2& center, const eng::Vec2& point, float radius,
                                 float isometric) {
    const float dx = point.x - center.x;
    const float dy = (point.y - center.y) * isometric;
    return dx * dx + dy * dy <= radius * radius;
}
// "isometricValue" as the tests above take it.
float isometricValue();
