#pragma once

#include <string_view>

namespace eng {

// Decodes the code point that starts at s[i] and moves i past it. A malformed or cut-off sequence
// reads as U+FFFD and advances one byte, so that broken text still lays out, one character a byte.
char32_t nextCodePoint(std::string_view s, size_t& i);

}  // namespace eng
