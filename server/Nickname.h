#pragma once

// Nicknames are shown to the other player and end up in the client's text macros, so login keeps
// only names that are safe to show.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// The name with spaces trimmed at both ends when it is valid UTF-8 of 1 to 20 characters with no
// control characters and none of #<>&%"\ ; nullopt otherwise.
std::optional<std::string> normaliseNickname(std::string_view name);

// The name given to a player whose nickname was refused.
std::string defaultNickname(std::int64_t playerId);

}  // namespace server
