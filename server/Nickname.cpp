/*
 * Checks a nickname by trimming spaces, then decoding it one code point at a time; the first
 * broken or refused one, or one too many, rejects the whole name instead of repairing it.
 */
#include "server/Nickname.h"

#include "protocol/Limits.h"

namespace server {
namespace {

// The code point at text[i], advancing i; nullopt for a broken, overlong or surrogate sequence.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t value = 0;
    // The smallest value that needs this length; anything below it is an overlong form, such as C0
    // 80 for zero.
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (i + length > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
        // Each following byte adds six bits: E2 82 AC gives 2, then 130, then 8364, which is
        // U+20AC.
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    i += length;
    return value;
}

bool refused(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    // Line and paragraph separators and the byte order mark, which the control ranges above do not
    // cover.
    if (c == 0x2028 || c == 0x2029 || c == 0xFEFF) return true;
    for (const char bad : std::string_view("#<>&%\"\\"))
        if (c == static_cast<char32_t>(bad)) return true;
    return false;
}

}  // namespace

std::optional<std::string> normaliseNickname(std::string_view name) {
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name.empty()) return std::nullopt;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size();) {
        const auto c = nextCodePoint(name, i);
        if (!c || refused(*c)) return std::nullopt;
        // Counts code points, not bytes, so a two-byte letter costs one.
        if (++characters > protocol::limits::maxNicknameChars) return std::nullopt;
    }
    return std::string(name);
}

std::string defaultNickname(std::int64_t playerId) {
    return "Player" + std::to_string(playerId);
}

}  // namespace server
