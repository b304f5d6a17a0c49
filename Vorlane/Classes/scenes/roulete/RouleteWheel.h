#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "support/Award.h"
#include "sx/IntrusivePtr.h"

class RewardRandom;

// The roulette's wheel (element "wheel" of its layout): "radius", "velocity", "damping" and, under
// "awards", exactly eight awards, one a sector of 45 degrees, each with an integer weight
// "probability". A wheel with another number of awards, an award of no known type, a weight below 0
// or weights summing to 0 is refused as a whole (logged): it draws nothing.
struct RouleteWheel {
    static constexpr int kSectors = 8;

    struct Sector {
        sx::IntrusivePtr<Award> award;
        int probability = 0;
    };

    float radius = 0, velocity = 0, damping = 0;
    std::vector<Sector> sectors;
    bool valid = false;

    void read(const pugi::xml_node& element, const std::string& file);
    // A sector drawn by weight; -1 for a refused wheel.
    int draw(RewardRandom& random) const;
};

// The pauses before each tick of a spin lasting `duration` seconds: n = int(4 x duration - 2)
// ticks, fast in the middle and slow at both ends; none when n is below 2.
std::vector<float> rouleteTickPauses(float duration);
