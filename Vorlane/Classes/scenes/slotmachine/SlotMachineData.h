#pragma once

#include <array>
#include <map>
#include <string>

#include <pugixml.hpp>

// The slot machine's data (element "slotmachine" of its layout): three reels of "section_count"
// symbols, each "section_height" high, turning at "velocity"; "seven_id" is the symbol that counts
// as a seven and "combinations" maps the patterns "777", "xxx", "77x" and "xx" to payout factors.
// Anything else (another reel count, fewer than two sections, a height or velocity not above 0, a
// seven outside the symbols) is refused, logged: the machine does not open.
struct SlotMachineData {
    static constexpr int kReels = 3;

    int reelCount = 0;
    float sectionHeight = 0;
    int sectionCount = 0;
    float velocity = 0;
    int sevenId = -1;
    std::map<std::string, int> combinations;
    bool valid = false;

    void read(const pugi::xml_node& element, const std::string& file);
    // The payout factor of these three symbols (0 for none).
    int factor(std::array<int, kReels> symbols) const;
};
