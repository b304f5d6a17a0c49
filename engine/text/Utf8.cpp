/*
 * Decodes one UTF-8 code point: the lead byte gives the length, continuation bytes add six bits
 * each, and the result is then range-checked. The index must be below s.size() on entry, because
 * the lead byte is read before any check.
 */
#include "engine/text/Utf8.h"

namespace eng {

char32_t nextCodePoint(std::string_view s, size_t& i) {
    constexpr char32_t kReplacement = 0xFFFD;
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t length;
    char32_t cp;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + length > s.size()) {
        ++i;
        return kReplacement;
    }
    for (size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        // For the bytes C3 A9, cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length and rejects overlong forms: C0 80 decodes to 0, below the
    // 0x80 that two bytes must reach. Surrogate values are refused as well.
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return cp;
}

}  // namespace eng
