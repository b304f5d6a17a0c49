/*
 * Maps configuration words to unit and body types, and unit types back to words. Matching is exact
 * and case-sensitive; unknown text gets a fallback type instead of an error.
 */
#include "game/unit/UnitType.h"

UnitType strToUnitType(std::string_view text) {
    if (text == "creep") return kUnitCreep;
    if (text == "tower") return kUnitTower;
    if (text == "desant") return kUnitDesant;
    if (text == "hero") return kUnitHero;
    if (text == "airbomb") return kUnitAirbomb;
    if (text == "unstoppable") return kUnitUnstoppable;
    return kUnitOther;
}

// Takes a plain int, so a number outside the enum is accepted and gets the default text.
std::string unitTypeToStr(int type) {
    switch (type) {
        case kUnitCreep:
            return "creep";
        case kUnitTower:
            return "tower";
        case kUnitDesant:
            return "desant";
        case kUnitHero:
            return "hero";
        case kUnitUnstoppable:
            return "unstoppable";
        case kUnitOther:
            return "other";
        default:
            return "";
    }
}

BodyType strToBodyType(std::string_view text) {
    return text == "meat" ? kBodyMeat : kBodyEquipment;
}
