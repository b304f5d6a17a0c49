/*
 * Converts layer names to bit values and back. Names match exactly, case included, and a mixed set
 * such as earth with sea, 5, has no name.
 */
#include "game/UnitLayer.h"

UnitLayer strToUnitLayer(std::string_view text) {
    if (text == "sky") return kUnitLayerSky;
    if (text == "sea") return kUnitLayerSea;
    if (text == "any") return kUnitLayerAny;
    return kUnitLayerEarth;
}

std::string unitLayerToStr(int layer) {
    switch (layer) {
        case kUnitLayerEarth:
            return "earth";
        case kUnitLayerSky:
            return "sky";
        case kUnitLayerSea:
            return "sea";
        case kUnitLayerAny:
            return "any";
        default:
            return "";
    }
}
