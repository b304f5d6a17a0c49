#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/math/Vec2.h"

// One flag of the campaign map, as the map description's "locations" (campaign levels in order)
// and "locations_survival" list them. Declared as the schema types "map/locations" and
// "map/location"; a refused value is logged, naming the file, and its default used.
struct MapLocation {
    eng::Vec2 pos;
    eng::Vec2 poslock;             // where the flag stands while the level is star-locked
    eng::Vec2 controlA, controlB;  // inner control points of the curve to the next location
    int stars = 0;                 // stars needed to unlock; 0: no star lock
    int afterlevel = -1;           // survival: passed levels needed
    std::string unlockframe, unlocktext;
    bool survival = false;

    // Every child element of `list` is a location; `file` names the description in log lines.
    static std::vector<MapLocation> read(const pugi::xml_node& list, const std::string& file);
};
