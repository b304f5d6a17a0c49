#pragma once

#include <string_view>

#include "sx/schema/Schema.h"

// The level file ("ini/maps/mapN.xml", "ini/maps/online_N.xml"), declared element by element:
// "level" (the root), "level/params" (the root or its "normal", "hard", "survival"),
// "level/routes", "level/route", "level/line", "level/point", "level/towerplaces",
// "level/place", "level/waves", "level/wave", "level/creep", "level/events", "level/eventlist",
// "level/decorations", "level/decoration". Each reader reads its element through levelElement()
// (with sx::schema::Reader), and the content checker validates the file by the same declarations.
//
// Numbers that cannot be meant are refused: NaN and infinities anywhere, negative scores, lives,
// stars, delays, counts and route indices.
const sx::schema::Type& levelElement(std::string_view name);
