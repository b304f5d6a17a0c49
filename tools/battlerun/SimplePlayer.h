#pragma once

#include <vector>

#include "engine/math/Vec2.h"

class GameBoard;

namespace battlerun {

// The runner's built-in player: it calls the first wave (the others come by themselves), builds the cheapest
// tower it may take into battle that shoots at the creeps its towers cover least, on the free place nearest a
// road whenever it can pay (digging one out when no place is free), and upgrades its weakest tower when it
// has twice the price. Its abilities it uses as soon as their cooldowns allow: the air strike on the densest
// group of at least three creeps, the soldiers on the road near its end while creeps walk it; its heroes
// it sends to the earth road with the most creeps, near its end.
class SimplePlayer {
public:
    // Once a step; it acts every quarter second.
    void act(GameBoard& board);

private:
    bool build(GameBoard& board, int money);
    bool upgrade(GameBoard& board, int money);
    void useAbilities(GameBoard& board);
    void moveHeroes(GameBoard& board, const std::vector<eng::Vec2>& creeps);

    double _airStrikeReady = 0;
    double _soldiersReady = 0;
};

}  // namespace battlerun
