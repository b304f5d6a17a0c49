/*
 * Checks the plain values the online code trades in, with no server involved: form-encoded request
 * text, JSON handles and the nickname that gets displayed. Each test builds its own input and
 * compares exact results, so even a change of spacing in written text shows up. The JSON tests go
 * from lenient reads, through writing and reparsing, to a round trip over a file.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/Nickname.h"
#include "online/PostString.h"
#include "online/RapidJsonNode.h"
#include "support/EngineTest.h"

namespace {

class OnlineValuesTest : public test::EngineTest {};

TEST_F(OnlineValuesTest, PostStringJoinsOnlyGivenPairsAndEncodesThem) {
    EXPECT_EQ(PostString().set("a", "1").str(), "a=1");
    EXPECT_EQ(PostString().set("scores_count", 20).set("scores_skip", 0).str(),
              "scores_count=20&scores_skip=0");
    // The & and = inside the name are escaped so they cannot be taken for pair separators; a space
    // becomes %20, not a plus.
    EXPECT_EQ(PostString().set("nickname", "A&b=c d").set("game_data", R"({"id":1})").str(),
              "nickname=A%26b%3Dc%20d&game_data=%7B%22id%22%3A1%7D");
}

// Every read of a member of the wrong JSON type gives the default instead of asserting.
TEST_F(OnlineValuesTest, ReadsOfTheWrongTypeGiveDefaults) {
    const RapidJsonNode node(R"({"i":5,"u":-3,"f":1.5,"s":"yes","o":{},"a":[1,"x"],"n":null,"big":1e300})");
    EXPECT_EQ(node.get<int>("i"), 5);
    // A negative number does not fit an unsigned, so it gives the default instead of wrapping
    // round.
    EXPECT_EQ(node.get<unsigned>("u"), 0u);
    EXPECT_EQ(node.get<int>("u"), -3);
    EXPECT_EQ(node.get<float>("f"), 1.5f);
    // 1e300 is beyond what a float can hold (about 3.4e38), so the default comes back and not
    // infinity.
    EXPECT_EQ(node.get<float>("big"), 0.0f);
    EXPECT_TRUE(node.get<bool>("s"));
    for (const char* key : {"i", "f", "o", "a", "n", "missing"}) {
        EXPECT_EQ(node.get<std::string>(key), "") << key;
        EXPECT_FALSE(node.get<bool>(key)) << key;
    }
    for (const char* key : {"s", "o", "a", "n", "missing"}) {
        EXPECT_EQ(node.get<int>(key), 0) << key;
        EXPECT_EQ(node.get<float>(key), 0.0f) << key;
    }
    EXPECT_EQ(node.node("a").get<int>(0), 1);
    EXPECT_EQ(node.node("a").get<int>(1), 0);
    EXPECT_EQ(node.node("a").get<int>(9), 0);
    // Going on through a number yields an empty handle, so a chain of lookups needs no check at
    // each step.
    EXPECT_FALSE(node.node("i").node("x"));
    EXPECT_EQ(node.node("i").at(0).size(), 0u);
    EXPECT_EQ(node.size(), 8u);
    EXPECT_TRUE(node.contain("n"));
    EXPECT_FALSE(node.node("n"));
}

TEST_F(OnlineValuesTest, HandlesShareTheirDocumentAndWriteCompactText) {
    RapidJsonNode root;
    RapidJsonNode list = root.append_array("list");
    {
        // This handle goes out of scope with the block, while the values set through it stay in
        // the document that root prints.
        RapidJsonNode item = list.push_back();
        item.append_node("b").set(true);
        item.append_node("f").set(0.5f);
        item.append_node("t").set("x");
    }
    root.append_node("n");
    EXPECT_EQ(root.toString(), R"({"list":[{"b":"yes","f":0.5,"t":"x"}],"n":null})");
    EXPECT_FALSE(root.node("missing").set(1));
    std::string untouched = "keep";
    root.node("missing").toString(untouched);
    EXPECT_EQ(untouched, "keep");

    RapidJsonNode parsed(R"({"a":1})");
    // Empty text and a bare null leave the document as it was, whereas text that fails to parse
    // clears it.
    parsed.parse("");
    parsed.parse("null");
    EXPECT_EQ(parsed.get<int>("a"), 1);
    parsed.parse("{broken");
    EXPECT_TRUE(parsed.isNull());
}

TEST_F(OnlineValuesTest, FilesHoldTheCompactText) {
    RapidJsonNode saved(R"({"actions":[{"time":1.5,"action":"skill"}]})");
    const std::string path = writableDir + "/bot.json";
    ASSERT_TRUE(saved.saveFile(path));
    RapidJsonNode loaded;
    ASSERT_TRUE(loaded.loadFile(path));
    EXPECT_EQ(loaded.toString(), saved.toString());
    EXPECT_FALSE(RapidJsonNode().loadFile("no/such/file.json"));
}

TEST_F(OnlineValuesTest, NicknamesAreShownAsTheyCameOrReplaced) {
    struct Case {
        std::string name;
        std::string shown;
    };
    // The limit is 20 characters, not bytes: the Cyrillic name has 13 characters in 24 bytes and
    // is still shown. A replacement ends in the number passed in, here 7.
    const Case cases[] = {
        {"Ann", "Ann"},
        {"Ёжик в тумане", "Ёжик в тумане"},
        {"##player_name##", "Player7"},
        {"<b>x</b>", "Player7"},
        {"", "Player7"},
        {std::string(21, 'a'), "Player7"},
        {std::string(20, 'a'), std::string(20, 'a')},
        {"tab\there", "Player7"},
        {"\xC3\x28", "Player7"},  // broken UTF-8
        {"100%", "Player7"},
    };
    for (const auto& c : cases) EXPECT_EQ(shownNickname(c.name, 7), c.shown) << c.name;
}

}  // namespace
