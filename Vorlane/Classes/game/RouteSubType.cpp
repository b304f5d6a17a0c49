/*
 * Turns a line's word into its enum value, case-sensitively.
 */
#include "game/RouteSubType.h"

RouteSubType strToRouteSubType(std::string_view text) {
    if (text == "main") return kRouteMain;
    if (text == "left") return kRouteLeft;
    if (text == "right") return kRouteRight;
    return kRouteRandom;
}
