/*
 * Checks the conversions between text and game values: unit layers, route lines, the words and
 * file paths of game modes, and unit names. The tests are tables of input and expected output,
 * with much of their weight on unknown input, which gives a default, empty text or a refusal.
 */
#include <gtest/gtest.h>

#include "game/GameMode.h"
#include "game/RouteSubType.h"
#include "game/UnitLayer.h"
#include "game/UnitName.h"
#include "support/EngineTest.h"

namespace {

// Layers are bits, and "any" is 1 + 2 + 4 = 7. Reading is case-sensitive and falls back to 1,
// while writing a mixed value such as 3 gives empty text, so a mix does not survive a round trip.
TEST(UnitLayerText, ReadsAndWritesTheFourNames) {
    const std::pair<const char*, int> reads[] = {{"earth", 1}, {"sky", 2}, {"sea", 4}, {"any", 7},
                                                 {"", 1},      {"Sky", 1}, {"7", 1}};
    for (const auto& [text, value] : reads) EXPECT_EQ(strToUnitLayer(text), value) << text;
    const std::pair<int, const char*> writes[] = {{1, "earth"}, {2, "sky"}, {4, "sea"}, {7, "any"},
                                                  {3, ""},      {5, ""},    {6, ""},    {0, ""}};
    for (const auto& [value, text] : writes) EXPECT_EQ(unitLayerToStr(value), text) << value;
}

// Numbers are not parsed: "2" gives -1, although "right" is stored as 2.
TEST(RouteSubTypeText, EverythingButTheThreeLinesIsRandom) {
    const std::pair<const char*, int> reads[] = {{"main", 0}, {"left", 1}, {"right", 2}, {"random", -1},
                                                 {"-1", -1},  {"2", -1},   {"", -1}};
    for (const auto& [text, value] : reads) EXPECT_EQ(strToRouteSubType(text), value) << text;
}

TEST(GameModeNames, ElementsAndWordsOfEachMode) {
    struct Case {
        int mode;
        const char *params, *waves, *word;
        bool endless;
    };
    // Mode 4 shares the elements of mode 1 but is endless like mode 3. Values 0 and 5 lie just
    // outside the known modes and give empty strings, not null.
    const Case cases[] = {
        {1, "normal", "waves", "normal", false},
        {2, "hard", "waves_hard", "hard", false},
        {3, "survival", "waves_survival", "survival", true},
        {4, "normal", "waves", "multiplayer", true},
        {0, "", "", "", false},
        {5, "", "", "", false},
    };
    for (const Case& c : cases) {
        const auto mode = static_cast<GameMode>(c.mode);
        EXPECT_STREQ(levelParamsElement(mode), c.params) << c.mode;
        EXPECT_STREQ(levelWavesElement(mode), c.waves) << c.mode;
        EXPECT_STREQ(gameModeWord(mode), c.word) << c.mode;
        EXPECT_EQ(isEndlessMode(mode), c.endless) << c.mode;
    }
    EXPECT_EQ(levelFilePath(0, GameMode::hard), "ini/maps/map0.xml");
    EXPECT_EQ(levelFilePath(12, GameMode::multiplayer), "ini/maps/online_12.xml");
}

class UnitNameTest : public test::EngineTest {};

TEST_F(UnitNameTest, OnlyPlainNamesBecomePaths) {
    for (const char* name : {"creep_runner", "Tank-2", "x", "007"}) {
        EXPECT_TRUE(isValidUnitName(name)) << name;
        EXPECT_EQ(unitDescriptionPath(name), std::string("ini/units/") + name + ".xml");
    }
    // Separators, dots, spaces, a trailing newline and non-ASCII bytes are all refused, and the
    // path is then empty, so no file name is built from them.
    for (const char* name : {"", "../config", "a/b", "a b", "a.xml", "name\n", "\xc3\xa9t\xc3\xa9", "a\\b"}) {
        EXPECT_FALSE(isValidUnitName(name)) << name;
        EXPECT_EQ(unitDescriptionPath(name), "") << name;
    }
    EXPECT_TRUE(logged("unit name refused: [../config]"));
}

}  // namespace
