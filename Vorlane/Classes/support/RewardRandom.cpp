/*
 * Draws bounded integers, first from a queue of fixed numbers and, once that is used up, from the
 * seeded engine.
 */
#include "support/RewardRandom.h"

#include "engine/director/Director.h"

RewardRandom RewardRandom::fromClock() {
    const double now = eng::Director::getInstance()->getClock().wallSeconds();
    return RewardRandom(static_cast<std::uint64_t>(now));
}

RewardRandom RewardRandom::fixed(std::vector<int> draws) {
    RewardRandom random(0);
    random._fixed.assign(draws.begin(), draws.end());
    return random;
}

int RewardRandom::below(int bound) {
    if (bound < 1) return 0;
    if (!_fixed.empty()) {
        const int draw = _fixed.front();
        _fixed.pop_front();
        // The second modulo lifts a negative draw into the range: -1 with bound 5 gives (-1 + 5) %
        // 5 = 4.
        return ((draw % bound) + bound) % bound;
    }
    return static_cast<int>(std::uniform_int_distribution<int>(0, bound - 1)(_engine));
}
