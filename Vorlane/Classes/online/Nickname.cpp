#include "online/Nickname.h"

#include <cstdint>

#include "protocol/Limits.h"

namespace {

// The length of the UTF-8 sequence at text[i] and its code point; 0 when it is not valid.
size_t sequence(std::string_view text, size_t i, std::uint32_t& code) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

bool isSoundNickname(std::string_view name) {
    size_t characters = 0;
    for (size_t i = 0; i < name.size();) {
        std::uint32_t code = 0;
        const size_t length = sequence(name, i, code);
        if (length == 0) return false;
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return false;
        if (code < 0x80 &&
            std::string_view("#<>&%\"\\").find(static_cast<char>(code)) != std::string_view::npos) {
            return false;
        }
        ++characters;
        i += length;
    }
    return characters >= 1 && characters <= protocol::limits::maxNicknameChars;
}

std::string shownNickname(std::string_view name, int id) {
    return isSoundNickname(name) ? std::string(name) : "Player" + std::to_string(id);
}
