#pragma once

#include <cstdint>

// A battle's own random stream: seeded per battle, drawn only by the simulation (visuals keep to
// the framework's random source), so that one seed and one set of inputs replay one battle. Its
// position (the draws made) is part of the board's state hash.
class BoardRandom {
public:
    explicit BoardRandom(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed) {
        _state = seed;
        _draws = 0;
    }
    // A uniformly drawn non-negative number (splitmix64, upper half).
    std::uint32_t next() {
        ++_draws;
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 33);
    }
    // Uniform in [low, high).
    float uniform(float low, float high) {
        return low + (high - low) * static_cast<float>(next() / 2147483648.0);
    }
    std::uint64_t draws() const { return _draws; }
    std::uint64_t state() const { return _state; }

private:
    std::uint64_t _state = 0;
    std::uint64_t _draws = 0;
};
