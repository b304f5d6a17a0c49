/*
 * Checks that text is cut into pieces which are appended to a container, with split() keeping
 * empty pieces between separators and splitList() trimming the pieces and dropping empty ones.
 */
#include "sx/common/Split.h"

#include <gtest/gtest.h>

#include <list>
#include <set>
#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

TEST(SplitTest, CutsAtEverySeparatorButATrailingOne) {
    struct Case {
        const char* text;
        char separator;
        Pieces pieces;
    };
    // A separator ends a piece, so "a,,b," has three: "a", an empty one and "b". Nothing follows
    // the last comma, hence no fourth.
    const Case cases[] = {
        {"", ',', {}},          {"a", ',', {"a"}}, {"a/", '/', {"a"}},    {"a,,b,", ',', {"a", "", "b"}},
        {",a", ',', {"", "a"}}, {",", ',', {""}},  {"a,b", '/', {"a,b"}},
    };
    for (const Case& c : cases) {
        Pieces pieces;
        sx::split(pieces, c.text, c.separator);
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
}

TEST(SplitTest, AListFromDataHasItsItemsTrimmed) {
    struct Case {
        const char* text;
        Pieces pieces;
    };
    const Case cases[] = {
        {"tesla, hero", {"tesla", "hero"}},
        {" a ,\tb\n", {"a", "b"}},
        {"a,,b,", {"a", "b"}},
        {"", {}},
        {" , ", {}},
        {"two words, x", {"two words", "x"}},
    };
    for (const Case& c : cases) {
        // A new container per case, as the functions add to what is there.
        Pieces pieces;
        sx::splitList(pieces, c.text, ',');
        EXPECT_EQ(pieces, c.pieces) << "[" << c.text << "]";
    }
}

TEST(SplitTest, FillsListsAndSetsAndAppends) {
    std::list<std::string> list{"old"};
    sx::split(list, "b:a", ':');
    EXPECT_EQ(list, (std::list<std::string>{"old", "b", "a"}));
    std::set<std::string> set;
    sx::split(set, "b,a,b", ',');
    // A set takes the second "b" as a duplicate and sorts the rest.
    EXPECT_EQ(set, (std::set<std::string>{"a", "b"}));
}

}  // namespace
