#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sx {

// The grammar of action text: Name, or Name[param,param,...], where the parameters are split at
// the commas outside brackets and each may itself be action text (or a bracketed frame
// list). Text after the bracket that closes the parameters is ignored.
struct ActionTextParts {
    std::string_view name;
    // Always at least one: an empty parameter text gives one empty parameter.
    std::vector<std::string_view> params;
};

// The text without spaces, tabs and line breaks.
std::string compactActionText(std::string_view text);
// Every "]" closes an earlier "[" and every "[" is closed. Action text whose brackets do not pair
// up is a data error, refused whole.
bool bracketsBalance(std::string_view text);
// Splits balanced text; the parts are views into it.
ActionTextParts parseActionText(std::string_view text);

}  // namespace sx
