// The server's reading of what clients send: form bodies, numbers, nicknames and snapshots.

#include <gtest/gtest.h>

#include "server/FormDecoding.h"
#include "server/Nickname.h"
#include "server/SnapshotCheck.h"

namespace {

using server::Form;

// A body is accepted as a whole or not at all: "id=5&" is refused although its first pair is fine,
// so no half-read form is ever handed on.
TEST(FormDecoding, DecodesOrRefusesWholeBodies) {
    struct Case {
        // For an accepted body, key is the field looked up afterwards and value what it must hold;
        // a null value means that the key must be absent. Refused bodies leave both null.
        const char* body;
        bool ok;
        const char* key;
        const char* value;
    };
    // The long escape row, step by step: %41 gives "A", the plus a space, %2b and %2B both a real
    // plus, as hex digits count in either case, the two pluses two spaces and %7e the "~".
    // Together that is "abA ++  c~". An escaped plus must not turn into a space, so unescaping may
    // not run before the plus signs are read.
    const Case cases[] = {
        {"", true, "id", nullptr},
        {"id=5", true, "id", "5"},
        {"a=1&id=7&b=", true, "b", ""},
        {"nickname=J%C3%BCrgen+M", true, "nickname", "J\xC3\xBCrgen M"},
        {"game_data=%7B%22id%22%3A1%7D", true, "game_data", "{\"id\":1}"},
        {"id=5&", false, nullptr, nullptr},                 // an empty pair
        {"id", false, nullptr, nullptr},                    // no "="
        {"=5", false, nullptr, nullptr},                    // no key
        {"id=%4", false, nullptr, nullptr},                 // a cut escape
        {"id=%zz", false, nullptr, nullptr},                // not hex
        {"id=%", false, nullptr, nullptr},                  // an escape cut at its sign
        {"id=%4g", false, nullptr, nullptr},                // the second digit not hex
        {"v=ab%41+%2b%2B++c%7e", true, "v", "abA ++  c~"},  // escapes and runs, ending plain
        {"v=%41", true, "v", "A"},                          // an escape ending the body
        {"id=1&id=2", false, nullptr, nullptr},             // a key twice
    };
    for (const Case& c : cases) {
        const auto form = Form::decode(c.body);
        // Fatal, since the lines below dereference the form. One wrong row therefore ends the
        // table.
        ASSERT_EQ(form.has_value(), c.ok) << c.body;
        // Refused bodies are done here; there is no form to look into.
        if (!form || !c.key) continue;
        const auto value = form->get(c.key);
        // Absent and empty are different answers: "b=" must give a value that is there and empty,
        // while "id" in an empty body must give no value.
        ASSERT_EQ(value.has_value(), c.value != nullptr) << c.body;
        // Where no value is expected there is nothing to dereference and no text to compare with.
        if (c.value) {
            EXPECT_EQ(*value, c.value) << c.body;
        }
    }
}

TEST(FormDecoding, HoldsBodiesToTheirCaps) {
    // Caps this small let bodies of a few bytes reach each of them. Three fields are exactly at
    // the cap and pass; the fourth field, the fifth key byte and the ninth value byte are each one
    // too many.
    server::FormLimits limits;
    limits.maxFields = 3;
    limits.maxKeyBytes = 4;
    limits.maxValueBytes = 8;
    EXPECT_TRUE(Form::decode("a=1&b=2&c=3", limits));
    EXPECT_FALSE(Form::decode("a=1&b=2&c=3&d=4", limits));
    EXPECT_FALSE(Form::decode("abcde=1", limits));
    EXPECT_FALSE(Form::decode("a=123456789", limits));
    EXPECT_FALSE(Form::decode("a=%31%32%33%34%35%36%37%38%39", limits));  // counted after decoding
}

TEST(FormDecoding, ReadsOnlyPlainIntegersInRange) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // The range asked for is -5 to 101 with both ends included, so -5 and 101 pass and -6 and 102
    // do not. "05" and "+5" are refused although their meaning is clear: a number has one
    // spelling. The row of twenty nines does not fit 64 bits and must end as no value, not wrap
    // round into the range.
    const Case cases[] = {
        {"0", 0},
        {"101", 101},
        {"-5", -5},
        {"", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"05", std::nullopt},
        {"5x", std::nullopt},
        {"1e3", std::nullopt},
        {"102", std::nullopt},
        {"-6", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"-", std::nullopt},
        {"0x10", std::nullopt},
    };
    // Optionals are compared, so "0" must give a present 0 and not be confused with a refusal. The
    // brackets in the message make the leading and trailing spaces of a row visible.
    for (const Case& c : cases)
        EXPECT_EQ(server::parseInteger(c.text, -5, 101), c.value) << "[" << c.text << "]";
}

TEST(Nickname, KeepsSafeNamesAndRefusesTheRest) {
    struct Case {
        const char* name;
        const char* kept;  // nullptr: refused
    };
    // Length counts characters, not bytes: twenty two-byte letters pass with 40 bytes, while 21
    // plain letters fail. Outer spaces are cut before the check for emptiness, so "   " is refused
    // like "". The refused byte sequences follow UTF-8: F4 90 80 80 would be U+110000, one past
    // the last code point. When adding rows, note that a \x escape swallows every hex digit after
    // it; a letter from a to f behind one needs a split literal.
    const Case cases[] = {
        {"Ann", "Ann"},
        {"  Ann Lee ", "Ann Lee"},
        {"J\xC3\xBCrgen", "J\xC3\xBCrgen"},
        {"\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E", "\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E"},
        {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},  // 20 characters
        {"abcdefghijklmnopqrstu", nullptr},                // 21
        {"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
         "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4",
         "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
         "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"},  // 20
                                                                                               // characters,
                                                                                               // 40 bytes
        {"", nullptr},
        {"   ", nullptr},
        {"a#b", nullptr},
        {"<b>", nullptr},
        {"a&b", nullptr},
        {"100%", nullptr},
        {"say \"hi\"", nullptr},
        {"back\\slash", nullptr},
        {"tab\there", nullptr},
        {"new\nline", nullptr},
        {"del\x7F", nullptr},
        {"c1\xC2\x85", nullptr},        // NEXT LINE
        {"bad\xC3", nullptr},           // cut sequence
        {"\xC0\xAF", nullptr},          // overlong "/"
        {"\xED\xA0\x80", nullptr},      // a surrogate
        {"\xF4\x90\x80\x80", nullptr},  // above U+10FFFF
        {"\xFF", nullptr},
    };
    for (const Case& c : cases) {
        const auto kept = server::normaliseNickname(c.name);
        // Fatal, because a kept name is dereferenced below.
        ASSERT_EQ(kept.has_value(), c.kept != nullptr) << "[" << c.name << "]";
        if (c.kept) {
            EXPECT_EQ(*kept, c.kept) << "[" << c.name << "]";
        }
    }
    // The fallback name is made from the player's id alone, so it is the same each time for the
    // same id.
    EXPECT_EQ(server::defaultNickname(42), "Player42");
}

TEST(SnapshotCheck, ReadsTheHeadOrNamesTheFault) {
    using server::SnapshotFault;
    // The text is a std::string here, since the large rows are built by code and not written out.
    struct Case {
        std::string text;
        SnapshotFault fault;
    };
    // A list of 513 empty objects. The first goes without a comma and the rest bring one along,
    // giving "[{},{},…]" and valid JSON, so only the number of entries can be the reason for its
    // refusal.
    const std::string entries = [] {
        std::string s = "{\"id\":1,\"sessionid\":0,\"creeps\":[";
        for (int i = 0; i < 513; ++i) s += i ? ",{}" : "{}";
        return s + "]}";
    }();
    // Malformed and too large are kept apart even where both would fit: the 100000 open brackets
    // are never closed, yet the depth must be noticed before the missing end is. For depth 5,
    // count the outer object, the three arrays and the number inside; the first row reaches 4 in
    // the same way and passes. 1e400 is refused although "x" is no field of the head, as it fits
    // no double. The first row is read again below and must stay first.
    const Case cases[] = {
        {R"({"id":3,"sessionid":1,"health":7,"state":2,"score":12.5,"creeps":[{"name":"orc","id":1}]})",
         SnapshotFault::none},
        {R"({"id":0,"sessionid":0})", SnapshotFault::none},
        {"", SnapshotFault::malformed},
        {"[1,2]", SnapshotFault::malformed},
        {R"({"id":1})", SnapshotFault::malformed},  // no round
        {R"({"id":-1,"sessionid":0})", SnapshotFault::malformed},
        {R"({"id":1.5,"sessionid":0})", SnapshotFault::malformed},
        {R"({"id":1,"sessionid":"0"})", SnapshotFault::malformed},
        {R"({"id":1,"sessionid":0,"state":3})", SnapshotFault::malformed},
        {R"({"id":1,"sessionid":0,"health":-2})", SnapshotFault::malformed},
        {R"({"id":1,"sessionid":0,"score":"x"})", SnapshotFault::malformed},
        {R"({"id":1,"sessionid":0,"health":Infinity})", SnapshotFault::malformed},
        {R"({"id":1,"sessionid":0,"x":1e400})", SnapshotFault::malformed},
        {R"({"id":1,"sessionid":0} trailing)", SnapshotFault::malformed},
        {std::string(100000, '['), SnapshotFault::tooLarge},
        {"{\"id\":1,\"sessionid\":0,\"creeps\":" + std::string(20000, '[') + std::string(20000, ']') + "}",
         SnapshotFault::tooLarge},
        {R"({"id":1,"sessionid":0,"creeps":[[[1]]]})", SnapshotFault::tooLarge},  // depth 5
        {"{\"id\":1,\"sessionid\":0,\"name\":\"" + std::string(65, 'n') + "\"}", SnapshotFault::tooLarge},
        {entries, SnapshotFault::tooLarge},
    };
    for (const Case& c : cases) {
        const auto check = server::checkSnapshot(c.text);
        // Not fatal, so all rows are tried. The text is cut to 80 characters because some rows run
        // to tens of thousands.
        EXPECT_EQ(check.fault, c.fault) << c.text.substr(0, 80) << " → " << check.why;
    }
    // The fault alone does not show that the right values were read, so the head of the first row
    // is compared field by field. Its five values all differ, which would expose two fields
    // swapped; "sessionid" arrives as round.
    const auto head = server::checkSnapshot(cases[0].text).head;
    EXPECT_EQ(head.id, 3u);
    EXPECT_EQ(head.round, 1);
    EXPECT_EQ(head.health, 7u);
    EXPECT_EQ(head.state, 2);
    EXPECT_DOUBLE_EQ(head.score, 12.5);
}

}  // namespace
