#pragma once

#include <vector>

#include "engine/math/Vec2.h"

using Route = std::vector<eng::Vec2>;

// One road of the map: a main line, the reference of every distance query, and a line to either
// side of it; creeps walk one of the three from the first point to the last.
struct TripleRoute {
    int type = 0;  // UnitLayer; 0 for "no route"
    bool onlyForHero = false;
    Route main;
    Route left;
    Route right;

    // The line of sub-type 0, 1 or 2; null for any other value.
    const Route* line(int subType) const;
};
