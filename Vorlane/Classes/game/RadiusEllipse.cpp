#include "game/RadiusEllipse.h"

#include <cmath>

#include "Config.h"

bool checkRadiusByEllipse(const eng::Vec2& center, const eng::Vec2& point, float radius) {
    const float isometric = Config::shared().get<float>("isometricValue");
    const float dx = std::fabs(point.x - center.x);
    const float dy = std::fabs(point.y - center.y) * isometric;
    return dx * dx + dy * dy <= radius * radius;
}
