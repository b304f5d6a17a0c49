#pragma once

#include <string_view>

// Which of a road's three lines a creep follows; random is resolved when the creep is made.
enum RouteSubType : int {
    kRouteRandom = -1,
    kRouteMain = 0,
    kRouteLeft = 1,
    kRouteRight = 2,
};

// "main", "left", "right"; every other text ("random", "-1" included) is random.
RouteSubType strToRouteSubType(std::string_view text);
