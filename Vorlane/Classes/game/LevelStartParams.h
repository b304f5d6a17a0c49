#pragma once

#include <string>
#include <vector>

// The level parameters of the chosen mode: start money and lives, the lives left that one, two
// and three stars need, and the towers (and "hero") left out of the battle.
struct LevelStartParams {
    int startScore = 0;
    int healths = 0;
    int stars[3] = {0, 0, 0};
    std::vector<std::string> exclude;
};
