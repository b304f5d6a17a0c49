#pragma once

#include "engine/math/Vec2.h"

// Range tests stretch vertical distances by the configuration value "isometricValue": the point
// is inside when dx² + (dy · isometricValue)² is at most radius². A value that is absent or not
// positive counts as 1.
bool checkRadiusByEllipse(const eng::Vec2& center, const eng::Vec2& point, float radius);
