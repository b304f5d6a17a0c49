#pragma once

#include <string>
#include <string_view>

// A nickname as this client shows it: the text as it came when it is a sound name (valid UTF-8, 1
// to 20 characters, no control characters and none of #<>&%"\), else "Player" and the id. The
// server holds names to the same rule at login; checking again here keeps a name from acting as a
// macro reference ("##...##") or markup on this screen whatever the server sends.
std::string shownNickname(std::string_view name, int id);
bool isSoundNickname(std::string_view name);
