#pragma once

#include <string>
#include <string_view>

// Where a unit moves and what a tower may hit: a bit set.
enum UnitLayer : int {
    kUnitLayerEarth = 1,
    kUnitLayerSky = 2,
    kUnitLayerSea = 4,
    kUnitLayerAny = 7,
};

// "earth", "sky", "sea", "any"; every other text, the empty one included, is earth.
UnitLayer strToUnitLayer(std::string_view text);
// The text of 1, 2, 4 and 7; "" for every other value.
std::string unitLayerToStr(int layer);
