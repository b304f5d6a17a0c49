#pragma once

#include <string>
#include <string_view>

// Unit names become file paths, and in online battles they come from the other player: only
// letters, digits, "_" and "-" are taken, and the name must not be empty.
bool isValidUnitName(std::string_view name);
// "ini/units/" + name + ".xml"; "" (logged with the name) for a name that is not valid.
std::string unitDescriptionPath(std::string_view name);
