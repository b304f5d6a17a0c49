#include "game/RadiusEllipse.h"

#include <cmath>

#include "Config.h"
#include "sx/common/Log.h"

bool checkRadiusByEllipse(const eng::Vec2& center, const eng::Vec2& point, float radius) {
    float isometric = Config::shared().get<float>("isometricValue");
    // Absent or not positive, it would flatten every range into a vertical strip.
    if (!(isometric > 0)) {
        sx::log_once("isometricValue [%s] is not positive; 1 is used",
                     Config::shared().get("isometricValue").c_str());
        isometric = 1;
    }
    const float dx = std::fabs(point.x - center.x);
    const float dy = std::fabs(point.y - center.y) * isometric;
    return dx * dx + dy * dy <= radius * radius;
}
