#include "game/RadiusEllipse.h"

#include "Config.h"
#include "sx/common/Log.h"

float isometricValue() {
    const float isometric = Config::shared().get<float>("isometricValue");
    // Absent or not positive, it would flatten every range into a vertical strip.
    if (isometric > 0) return isometric;
    sx::log_once("isometricValue [%s] is not positive; 1 is used",
                 Config::shared().get("isometricValue").c_str());
    return 1;
}

bool checkRadiusByEllipse(const eng::Vec2& center, const eng::Vec2& point, float radius) {
    return checkRadiusByEllipse(center, point, radius, isometricValue());
}
