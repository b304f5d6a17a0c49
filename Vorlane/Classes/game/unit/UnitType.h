#pragma once

#include <string>
#include <string_view>

// What a unit is; it decides who may target whom (the board's availability test).
enum UnitType : int {
    kUnitCreep = 0,
    kUnitTower = 1,  // bullets carry this type too
    kUnitDesant = 2,
    kUnitHero = 3,
    kUnitAirbomb = 4,
    kUnitUnstoppable = 5,
    kUnitOther = 6,
};

// "creep", "tower", "desant", "hero", "airbomb", "unstoppable"; every other text is other.
UnitType strToUnitType(std::string_view text);
// The text of each type but the air bomb, which has none ("").
std::string unitTypeToStr(int type);

// What a unit is made of (shot visuals and sounds choose by it).
enum BodyType : int {
    kBodyEquipment = 0,
    kBodyMeat = 1,
};

// "meat" is 1; every other text is equipment (0).
BodyType strToBodyType(std::string_view text);
