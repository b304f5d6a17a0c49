/*
 * Decodes short byte strings with repeated nextCodePoint calls and compares the code points, with
 * U+FFFD expected for malformed input.
 */
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

namespace {

std::vector<char32_t> decodeAll(std::string_view s) {
    std::vector<char32_t> out;
    // Each call has to move i forward, even on a bad byte, or this loop would not end. After a
    // failure it moves by one byte, so the cut-off "\xE2\x82" gives two replacement characters.
    for (size_t i = 0; i < s.size();) out.push_back(nextCodePoint(s, i));
    return out;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<char32_t> expected;
};

}  // namespace

TEST(Utf8Test, DecodesEachSequenceAsOneCodePointAndBadBytesOneByOne) {
    const Case cases[] = {
        {"ascii", "Ab", {'A', 'b'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"lone continuation",
         "\x80"
         "a",
         {0xFFFD, 'a'}},
        {"cut off", "\xE2\x82", {0xFFFD, 0xFFFD}},
        {"overlong", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"broken continuation",
         "\xC3"
         "A",
         {0xFFFD, 'A'}},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeAll(c.bytes), c.expected) << c.name;
}
