/*
 * Pins down how a Value of one type reads as another, and how values compare. A table holds one
 * value per row with its expected reading as bool, int, double and string; the second test covers
 * lists, maps and equality.
 */
#include "engine/platform/Value.h"

#include <gtest/gtest.h>

#include <climits>

using namespace eng;

TEST(ValueTest, ReadsAsOtherTypesTheWayDataFilesExpect) {
    // Doubles lose their fraction toward zero, so -0.5 reads as 0 yet is true, and numbers beyond
    // int stop at INT_MIN or INT_MAX. Text is read from its leading number, so "12px" gives 12.
    struct Case {
        Value value;
        bool asBool;
        int asInt;
        double asDouble;
        const char* asString;
    } cases[] = {
        {Value(), false, 0, 0, ""},
        {true, true, 1, 1, "true"},
        {false, false, 0, 0, "false"},
        {-7, true, -7, -7, "-7"},
        {0.1, true, 0, 0.1, "0.1"},
        {2.75, true, 2, 2.75, "2.75"},
        {1e300, true, INT_MAX, 1e300, "1e+300"},
        {-1e300, true, INT_MIN, -1e300, "-1e+300"},
        {"12px", true, 12, 12, "12px"},
        {" +3.5", true, 3, 3.5, " +3.5"},
        {"-0.5", true, 0, -0.5, "-0.5"},
        {"abc", false, 0, 0, "abc"},
        {"YES", true, 0, 0, "YES"},
        {"True", true, 0, 0, "True"},
        {"no", false, 0, 0, "no"},
        {"0", false, 0, 0, "0"},
        {"2", true, 2, 2, "2"},
        {"99999999999", true, INT_MAX, 99999999999.0, "99999999999"},
        {"", false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(ValueTest, CollectionsReadAsEmptyWhenTheValueIsNotOne) {
    Value list(ValueVector{1, "two"});
    Value text("text");
    EXPECT_EQ(list.asValueVector().size(), 2u);
    EXPECT_TRUE(list.asValueMap().empty());
    EXPECT_TRUE(text.asValueVector().empty());
    EXPECT_TRUE(text.asValueMap().empty());
    // Equality looks at the type as well as the number, while maps compare by content.
    EXPECT_FALSE(Value(1) == Value(1.0));
    ValueMap map;
    map["a"] = 1;
    ValueMap same = map;
    EXPECT_TRUE(Value(map) == Value(same));
    same["a"] = 2;
    EXPECT_FALSE(Value(map) == Value(same));
}
