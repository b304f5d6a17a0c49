/*
 * Picks a line by sub-type; the pointer leads into this object and must not outlive it.
 */
#include "game/TripleRoute.h"

#include "game/RouteSubType.h"

const Route* TripleRoute::line(int subType) const {
    switch (subType) {
        case kRouteMain:
            return &main;
        case kRouteLeft:
            return &left;
        case kRouteRight:
            return &right;
        default:
            return nullptr;
    }
}
