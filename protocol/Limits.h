#pragma once

// Limits of the protocol that both sides know.

#include <cstddef>

namespace protocol::limits {

inline constexpr std::size_t maxBodyBytes = 64 * 1024;  // a request body; larger is refused
inline constexpr std::size_t maxNicknameChars = 20;     // after normalisation at login
inline constexpr std::size_t maxClientIdBytes = 256;
inline constexpr int maxScoresCount = 100;    // statistic: entries per answer
inline constexpr int ticketSeconds = 5;       // a search ticket not polled for this long expires
inline constexpr int disconnectSeconds = 10;  // a player silent this long during a duel has left

}  // namespace protocol::limits
