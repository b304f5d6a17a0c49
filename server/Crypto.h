#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// 128 random bits from the system's cryptographic generator, as hex.
std::string randomToken();
std::string sha256Hex(std::string_view text);
// HMAC-SHA-256, as hex.
std::string keyedHashHex(std::string_view key, std::string_view text);
// A random game id: positive, fits the client's int.
std::int64_t randomGameId();

}  // namespace server
