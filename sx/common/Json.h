#pragma once

#include <string>
#include <string_view>

#include <rapidjson/document.h>

namespace sx {

// A JSON text that cannot be read (or nests deeper than 256 levels, which would exhaust the stack
// when written or destroyed) gives a null document and a log line naming it.
rapidjson::Document strToJson(std::string_view text);
// Compact text.
std::string jsonToStr(const rapidjson::Value& value);

}  // namespace sx
