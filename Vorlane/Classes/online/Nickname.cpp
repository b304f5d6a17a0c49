/*
 * Judges a nickname by walking it one code point at a time, and builds a substitute from the id
 * when the text fails.
 */
#include "online/Nickname.h"

#include <string_view>

#include "engine/text/Utf8.h"
#include "protocol/Limits.h"

bool isSoundNickname(std::string_view name) {
    constexpr char32_t kReplacement = 0xFFFD;
    size_t characters = 0;
    for (size_t i = 0; i < name.size();) {
        const size_t start = i;
        const char32_t code = eng::nextCodePoint(name, i);
        // A malformed sequence reads as the replacement character, one byte long.
        if (code == kReplacement && i - start == 1) return false;
        // The second range covers DEL and the C1 controls, U+007F to U+009F.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return false;
        if (code < 0x80 &&
            std::string_view("#<>&%\"\\").find(static_cast<char>(code)) != std::string_view::npos) {
            return false;
        }
        ++characters;
    }
    // The limit counts code points, not bytes: twenty Cyrillic letters pass although they take 40
    // bytes.
    return characters >= 1 && characters <= protocol::limits::maxNicknameChars;
}

std::string shownNickname(std::string_view name, int id) {
    return isSoundNickname(name) ? std::string(name) : "Player" + std::to_string(id);
}
