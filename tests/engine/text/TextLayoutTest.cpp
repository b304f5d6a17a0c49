/*
 * Runs breakLines over a table of texts and width limits and compares the lines it returns with
 * the expected ones. Widths come from a measuring function that counts code points times 10, so no
 * font is needed and a limit of 70 means seven characters. For every returned line the reported
 * width is also measured again from its text and held against the limit.
 */
#include "engine/text/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/Utf8.h"

using namespace eng;

namespace {

// Every character (code point) is 10 wide, so widths count characters.
float tenPerCharacter(std::string_view s) {
    float w = 0;
    // The loop has no step of its own because nextCodePoint moves i past the sequence it reads.
    // The two bytes "\xC3\xA9" therefore add 10, not 20.
    for (size_t i = 0; i < s.size();) {
        nextCodePoint(s, i);
        w += 10;
    }
    return w;
}

std::vector<std::string> texts(const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.text);
    return out;
}

struct Case {
    const char* name;
    std::string text;
    float maxWidth;
    std::vector<std::string> expected;
};

}  // namespace

TEST(TextLayoutTest, BreaksLinesAtSpacesNewlinesAndInsideLongWords) {
    const Case cases[] = {
        {"empty text has no lines", "", 0, {}},
        {"no limit keeps one line", "one two three", 0, {"one two three"}},
        {"fits exactly", "abc de", 60, {"abc de"}},
        {"wraps at the last space that fits", "one two three", 70, {"one two", "three"}},
        {"spaces at the wrap are dropped", "ab   cd", 30, {"ab", "cd"}},
        {"leading spaces of a paragraph stay", "  ab cd", 50, {"  ab", "cd"}},
        {"newline always breaks", "ab\ncd", 0, {"ab", "cd"}},
        {"newline inside a wrapped text", "ab cd\nef", 200, {"ab cd", "ef"}},
        {"crlf", "ab\r\ncd", 0, {"ab", "cd"}},
        {"final newline opens an empty line", "ab\n", 0, {"ab", ""}},
        {"blank paragraph", "ab\n\ncd", 0, {"ab", "", "cd"}},
        {"long word broken by characters", "abcdefgh", 30, {"abc", "def", "gh"}},
        {"rest of a broken word takes the next word", "abcdefg hi", 50, {"abcde", "fg hi"}},
        {"word after a line moves down before breaking", "ab cdefgh", 40, {"ab", "cdef", "gh"}},
        {"a line takes at least one character", "abc", 5, {"a", "b", "c"}},
        {"multi-byte characters count once",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         30,
         {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
        {"four-byte characters are never split",
         "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
         20,
         {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}},
    };
    for (const Case& c : cases) {
        auto lines = breakLines(c.text, c.maxWidth, tenPerCharacter);
        EXPECT_EQ(texts(lines), c.expected) << c.name;
        for (const auto& l : lines) {
            // Exact comparison works since the widths are small multiples of 10. It also catches
            // dropped spaces that are still counted: "ab   cd" at 30 must report 20 for "ab".
            EXPECT_EQ(l.width, tenPerCharacter(l.text)) << c.name;
            if (c.maxWidth >= 10) {
                EXPECT_LE(l.width, c.maxWidth) << c.name << ": " << l.text;
            }
        }
    }
}
