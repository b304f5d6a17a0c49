/*
 * Checks a set of named string values and its one-line text form, where commas separate entries
 * and a colon separates name from value. Reading, writing, defaults, macro expansion and logging
 * are covered. Text has to survive a round trip, so a comma inside a value is written as the
 * character \x01.
 */
#include "sx/ParamCollection.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/EngineTest.h"
#include "sx/common/macros.h"

namespace {

using Entries = std::map<std::string, std::string>;

Entries entriesOf(const sx::ParamCollection& params) {
    return Entries(params.begin(), params.end());
}

class ParamCollectionTest : public test::EngineTest {};

TEST_F(ParamCollectionTest, TextFormReadsAndWrites) {
    // The last field is the text after a rewrite, which may differ from the input: entries are
    // sorted by name and empty pieces are gone.
    struct Case {
        std::string text;
        Entries entries;
        std::string written;
    };
    const Case cases[] = {
        {"type:fire,damage:5..7,silent",
         {{"damage", "5..7"}, {"silent", ""}, {"type", "fire"}},
         "damage:5..7,silent,type:fire"},
        {"a:1,b,c:x:y", {{"a", "1"}, {"b", ""}, {"c", "x:y"}}, "a:1,b,c:x:y"},
        {"k:1\x01"
         "2",
         {{"k", "1,2"}},
         "k:1\x01"
         "2"},
        {",,a:1,", {{"a", "1"}}, "a:1"},
        {":x,:,b:", {{"b", ""}}, "b"},
        {"a:1,a:2", {{"a", "2"}}, "a:2"},
        {"", {}, ""},
    };
    // Only the first colon splits, so "c:x:y" gives "x:y". Entries without a name are dropped,
    // "b:" is written back as "b", and of "a:1,a:2" the later value stays.
    for (const Case& c : cases) {
        const sx::ParamCollection params(c.text);
        EXPECT_EQ(entriesOf(params), c.entries) << c.text;
        EXPECT_EQ(params.string(), c.written) << c.text;
        EXPECT_EQ(entriesOf(sx::ParamCollection(params.string())), c.entries) << c.text;
    }
}

TEST_F(ParamCollectionTest, SetEscapesCommasAndReplacesOnlyWhenAsked) {
    sx::ParamCollection params;
    params.set("k", "1,2");
    // The literal is split because a hex escape takes in all the hex digits that follow, so the 2
    // would become part of \x01.
    EXPECT_EQ(params.string(),
              "k:1\x01"
              "2");
    EXPECT_EQ(sx::ParamCollection(params.string()).get("k"), "1,2");

    params.set("k", "kept", false);
    EXPECT_EQ(params.get("k"), "1,2");
    params.set("k", "new", true);
    EXPECT_EQ(params.get("k"), "new");
    // The false flag protects existing values only; a new name is still added.
    params.set("other", "added", false);
    EXPECT_EQ(params.get("other"), "added");
}

TEST_F(ParamCollectionTest, GetGivesTheValueOrTheDefault) {
    const sx::ParamCollection params("a:1,b");
    const std::string fallback = "none";
    // Comparing addresses shows that the default itself comes back by reference, so it must
    // outlive the use of the result.
    EXPECT_EQ(&params.get("missing", fallback), &fallback);
    EXPECT_EQ(params.get("a", fallback), "1");
    EXPECT_EQ(params.get("missing"), "");
    // An entry without a value reads as empty text, just like a missing one, so only this call can
    // tell them apart.
    EXPECT_TRUE(params.isExist("b"));
    EXPECT_FALSE(params.isExist("missing"));
}

TEST_F(ParamCollectionTest, ValuesAreMacroExpanded) {
    sx::macros::Temporal macros{{"pc_hp", "100"}};
    sx::ParamCollection params("hp:##pc_hp##,name:x##pc_unknown##");
    params.set("max", "2*##pc_hp##");
    EXPECT_EQ(params.get("hp"), "100");
    // An unknown macro loses its ## marks and leaves its bare name in the value.
    EXPECT_EQ(params.get("name"), "xpc_unknown");
    EXPECT_EQ(params.get("max"), "2*100");
}

TEST_F(ParamCollectionTest, ToLogWritesEveryEntry) {
    // The log follows name order, not the order of the text.
    sx::ParamCollection("b:2,a:1").tolog();
    const std::vector<std::string> expected = {"ParamCollection::tolog begin:", "a=[1]", "b=[2]",
                                               "ParamCollection::tolog end:"};
    EXPECT_EQ(logLines, expected);
}

}  // namespace
