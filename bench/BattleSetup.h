#pragma once

#include <random>
#include <vector>

#include "game/gameboard.h"

// Creeps of the shipped kinds on random routes of the board, spread along them, then slowed so
// that none reaches its end while measured.
inline std::vector<Unit::Pointer> spreadCreeps(GameBoard& board, int count, std::mt19937& random) {
    const char* kinds[] = {"creep_runner", "creep_grunt", "creep_tank", "creep_flyer", "creep_raft"};
    const int routes = static_cast<int>(board.getCreepsRoutes().size());
    std::vector<Unit::Pointer> creeps;
    for (int i = 0; i < count; ++i) {
        auto creep = board.createCreep(kinds[i % 5], kRouteRandom, static_cast<int>(random() % routes));
        if (!creep) continue;
        Mover& mover = creep->getMover();
        const int hops = static_cast<int>(random() % 300);
        for (int h = 0; h < hops && mover.getRouteCurrentSegment() + 2 < mover.getRoute().size(); ++h)
            mover.update(0.1f);
        mover.setDefaultVelocity(0.5f);
        mover.setVelocity(0.5f);
        creeps.push_back(creep);
    }
    return creeps;
}
