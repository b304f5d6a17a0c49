/*
 * Reads the machine's settings and payout table from one XML element, decides whether they are
 * usable, and rates a result of three symbols. read() must run first: factor() relies on sevenId
 * and combinations, and `valid` tells the caller whether the numbers can be used for a spin at
 * all.
 */
#include "scenes/slotmachine/SlotMachineData.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;

// The fallbacks for the reels, sizes, velocity and seven are values that read() refuses, so
// leaving one of these attributes out closes the machine instead of running it on a guess.
const sx::schema::Declaration kMachine("slotmachine/data", "", [](sx::schema::Type& type) {
    type.attribute("reel_count", Kind::Int)
        .fallback("0")
        .attribute("section_height", Kind::Float)
        .fallback("0")
        .attribute("section_count", Kind::Int)
        .fallback("0")
        .attribute("velocity", Kind::Float)
        .fallback("0")
        .attribute("seven_id", Kind::Int)
        .fallback("-1")
        .child("combinations", "slotmachine/combinations");
});
const sx::schema::Declaration kCombinations("slotmachine/combinations", "", [](sx::schema::Type& type) {
    type.child("*", "slotmachine/combination");
});
const sx::schema::Declaration kCombination("slotmachine/combination", "", [](sx::schema::Type& type) {
    type.attribute("value", Kind::Word)
        .words({"777", "xxx", "77x", "xx"})
        .required()
        .attribute("multiplier", Kind::Int)
        .atLeast(0)
        .fallback("0");
});

}  // namespace

void SlotMachineData::read(const pugi::xml_node& element, const std::string& file) {
    const sx::schema::Reader read("slotmachine/data", element, file);
    reelCount = read.integer("reel_count");
    sectionHeight = read.number("section_height");
    sectionCount = read.integer("section_count");
    velocity = read.number("velocity");
    sevenId = read.integer("seven_id");
    // A second read() would otherwise keep patterns that the new element no longer lists.
    combinations.clear();
    for (pugi::xml_node child : element.child("combinations").children()) {
        if (child.type() != pugi::node_element) continue;
        const sx::schema::Reader combination("slotmachine/combination", child, file);
        combinations[combination.text("value")] = combination.integer("multiplier");
    }
    // The spin divides by the velocity and takes symbols modulo the section count, so neither may
    // be 0. Symbols run from 0 to sectionCount - 1; a seven outside that range could never come
    // up.
    valid = reelCount == kReels && sectionCount >= 2 && sectionHeight > 0 && velocity > 0 && sevenId >= 0 &&
            sevenId < sectionCount;
    if (!valid)
        eng::log(
            "SlotMachineData: [%s] needs %d reels, 2 sections or more, a height and velocity above 0 and a "
            "seven among the symbols; it has reels [%d], sections [%d], height [%g], velocity [%g], seven "
            "[%d]: no slot machine",
            file.c_str(), kReels, reelCount, sectionCount, sectionHeight, velocity, sevenId);
}

int SlotMachineData::factor(std::array<int, kReels> s) const {
    // Sorting puts equal symbols side by side: {4, 1, 4} becomes {1, 4, 4}. Equal ends then mean
    // three of a kind.
    std::sort(s.begin(), s.end());
    const auto of = [this](const char* pattern) {
        const auto found = combinations.find(pattern);
        return found == combinations.end() ? 0 : found->second;
    };
    if (s[0] == s[2]) return of(s[0] == sevenId ? "777" : "xxx");
    // The middle symbol belongs to the pair on either side, so it alone decides the pattern: with
    // seven 4, {1, 4, 4} is "77x". A single seven beside another pair, such as {2, 2, 4}, counts
    // as "xx".
    if (s[0] == s[1] || s[1] == s[2]) return of(s[1] == sevenId ? "77x" : "xx");
    return 0;
}
