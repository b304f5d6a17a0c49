/*
 * Checks a name character by character before building a path from it, so dots and slashes cannot
 * lead out of the units folder.
 */
#include "game/UnitName.h"

#include "engine/base/Log.h"

bool isValidUnitName(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_' && c != '-') return false;
    }
    return true;
}

std::string unitDescriptionPath(std::string_view name) {
    if (!isValidUnitName(name)) {
        // A view need not end in a zero byte, so its length is passed along.
        eng::log("unit name refused: [%.*s]", static_cast<int>(name.size()), name.data());
        return "";
    }
    return "ini/units/" + std::string(name) + ".xml";
}
