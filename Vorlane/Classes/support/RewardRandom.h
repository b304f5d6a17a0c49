#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

// The random source of the reward screens (daily gifts, the wheel, the roulette, the slot
// machine). Each window owns one, seeded from the wall clock, so that their draws neither disturb
// nor depend on the game's shared source; a test hands a window one with fixed draws.
class RewardRandom {
public:
    explicit RewardRandom(std::uint64_t seed) : _engine(seed) {}
    // Seeded with the engine clock's wall time.
    static RewardRandom fromClock();
    // These draws come first, in order, each taken modulo the bound asked for.
    static RewardRandom fixed(std::vector<int> draws);

    // A number in [0, bound); 0 when bound < 1.
    int below(int bound);

private:
    std::mt19937_64 _engine;
    std::deque<int> _fixed;
};
