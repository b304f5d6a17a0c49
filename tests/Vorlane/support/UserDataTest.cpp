/*
 * Checks the values the player store keeps and the rules it applies to them: typed values and
 * keys, passed levels and stars, tower levels, bonus items, the hero squad and elapsed time. Tests
 * write through the store, or put raw text under a key as a damaged file would, then read back
 * through the typed methods. Some also save and reload to show that the file carries the same
 * state. Out-of-range or unreadable values must be corrected and logged rather than stop the game.
 * The hero tests load their squad limits into the shared configuration before they select.
 */
#include "support/UserData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Vorlane/support/ProgressTest.h"

namespace {

class UserDataTest : public test::ProgressTest {
protected:
    std::string fileText() const {
        return eng::FileUtils::getInstance()->getStringFromFile(data().filePath());
    }
};

TEST_F(UserDataTest, TypedValuesSurviveASaveAndReload) {
    EXPECT_EQ(data().get<int>("x", 5), 5);
    EXPECT_EQ(data().get_string("name", "none"), "none");
    // A stored 0 is told apart from an absent key: after the reload the default 5 must not come
    // back.
    data().write<int>("x", 0);
    data().write<bool>("flag", true);
    data().write<float>("volume", 0.3f);
    data().write<std::string>("name", "abc");
    data().write<std::uint64_t>("GameOpenLastTime", 5'000'000'000'123ULL);
    data().write("empty", "");
    ASSERT_TRUE(data().save());
    data().reload();
    EXPECT_FALSE(data().wasRecovered());
    EXPECT_EQ(data().get<int>("x", 5), 0);
    EXPECT_TRUE(data().get<bool>("flag", false));
    EXPECT_FLOAT_EQ(data().get<float>("volume", 1.0f), 0.3f);
    EXPECT_EQ(data().get_string("name"), "abc");
    // This number needs more than 32 bits, so a detour through int would lose it.
    EXPECT_EQ(data().get<std::uint64_t>("GameOpenLastTime", 0), 5'000'000'000'123ULL);
    // A key with an empty value reads like an absent one, so the caller's default is returned.
    EXPECT_EQ(data().get_string("empty", "default"), "default");
    // One root, a child per key with its value, tab indentation: files of older builds stay readable.
    EXPECT_NE(fileText().find("<root>\n\t<x value=\"0\""), std::string::npos) << fileText();
    EXPECT_NE(fileText().find("\t<flag value=\"yes\""), std::string::npos);
    // Floats are written with two decimals, so 0.3 survives while finer fractions would be
    // rounded.
    EXPECT_NE(fileText().find("\t<volume value=\"0.30\""), std::string::npos);
}

TEST_F(UserDataTest, TextWithMarkupAndControlCharactersComesBackUnchanged) {
    // Plain attribute escaping is not enough here: XML 1.0 has no way to hold the character 1, and
    // parsers may normalize carriage returns, tabs and line feeds.
    const std::string text = "a<b>&\"c' \td\ne\r\x01 ##x##";
    data().write_string("shopgift", text);
    ASSERT_TRUE(data().save());
    data().reload();
    EXPECT_FALSE(data().wasRecovered());
    EXPECT_EQ(data().get_string("shopgift"), text);
}

TEST_F(UserDataTest, KeysThatAreNoElementNamesAreRefusedAndTheFileStaysReadable) {
    // Each key breaks one rule: a space, a leading digit, no text at all, markup, a slash, a
    // leading hyphen or dot, a letter outside ASCII, a colon.
    const std::vector<std::string> refused = {
        "tutorialmy tut", "1level", "", "tower_upgrade_level<x>", "a/b", "-x", ".x", "caf\xc3\xa9", "a:b"};
    data().write<int>("kept", 7);
    for (const auto& key : refused) {
        SCOPED_TRACE(key);
        logLines.clear();
        data().write<int>(key, 1);
        EXPECT_TRUE(logged("refused the key [" + key + "]"));
        // The refused write left nothing behind, so the default -1 comes back.
        EXPECT_EQ(data().get<int>(key, -1), -1);
    }
    // Hyphens, dots, digits and underscores are accepted after the first character, and an
    // underscore may also come first.
    for (const std::string key : {"tower_upgrade_levelice-2", "_x", "a.b", "Level_9"}) {
        data().write<int>(key, 3);
        EXPECT_EQ(data().get<int>(key, 0), 3) << key;
    }
    ASSERT_TRUE(data().save());
    data().reload();
    EXPECT_FALSE(data().wasRecovered());
    EXPECT_EQ(data().get<int>("kept", 0), 7);
    EXPECT_EQ(data().get<int>("tower_upgrade_levelice-2", 0), 3);
}

TEST_F(UserDataTest, PassedLevelsCountUpOnlyForNewLevelsAndTheBestStarsStay) {
    data().level_setCountPassed(3);
    data().level_complite(4);
    EXPECT_EQ(data().level_getCountPassed(), 4);
    // Completing level 1 again leaves the count at 4, yet still writes that level's own mark,
    // which is checked next.
    data().level_complite(1);
    EXPECT_EQ(data().level_getCountPassed(), 4);
    EXPECT_EQ(data().get_string("level_1complite_"), "complite_yes");
    EXPECT_EQ(data().level_incrementPassed(), 5);

    // A worse result does not replace a better one: 3 then 1 stays 3, while 2 then 3 rises to 3. A
    // level without a result has 0.
    data().level_setScoresByIndex(2, 3);
    data().level_setScoresByIndex(2, 1);
    EXPECT_EQ(data().level_getScoresByIndex(2), 3);
    data().level_setScoresByIndex(0, 2);
    data().level_setScoresByIndex(0, 3);
    EXPECT_EQ(data().level_getScoresByIndex(0), 3);
    EXPECT_EQ(data().level_getScoresByIndex(7), 0);
}

TEST_F(UserDataTest, TowerLevelsTellTheObserversAndRefuseNegativeLevels) {
    std::vector<std::string> told;
    data().observerTowerUpgrade().add(1, [&](const std::string& name) { told.push_back(name); });
    data().tower_upgradeLevel("cannon", 2);
    EXPECT_EQ(data().tower_upgradeLevel("cannon"), 2);
    EXPECT_EQ(data().tower_upgradeLevel("laser"), 0);
    // With a level the method writes, without one it reads. The refused write must throw before
    // any observer hears of it, so the list ends with one cannon.
    EXPECT_THROW(data().tower_upgradeLevel("cannon", -1), test::AssertionFailure);
    // The observer holds a reference to the local list and must be gone before that list is.
    data().observerTowerUpgrade().remove(1);
    EXPECT_EQ(told, std::vector<std::string>{"cannon"});
}

TEST_F(UserDataTest, BonusItemCountsNeverGoBelowZero) {
    EXPECT_EQ(data().bonusitem_add(2, 3), 3);
    // 3 minus 5 would be -2 and is stored as 0; taking from an empty count also stays at 0.
    EXPECT_EQ(data().bonusitem_add(2, -5), 0);
    EXPECT_EQ(data().bonusitem_sub(2, 1), 0);
    EXPECT_EQ(data().bonusitem_count(2), 0);
    EXPECT_EQ(data().bonusitem_add(1, 2), 2);
    EXPECT_EQ(data().bonusitem_sub(1, 1), 1);
}

TEST_F(UserDataTest, DefaultBonusItemsAreGrantedOncePerInstallation) {
    // ini/bonusitems.xml: item 1 three times, item 2 twice, item 3 once.
    data().bonusitem_add(1, 1);
    // The first call adds to what the player has, 1 + 3 = 4 for item 1. The second adds nothing,
    // and neither does the one after the reload, so the mark of the grant is saved too.
    data().bonusitem_grantDefaults();
    data().bonusitem_grantDefaults();
    EXPECT_EQ(data().bonusitem_count(1), 4);
    EXPECT_EQ(data().bonusitem_count(2), 2);
    EXPECT_EQ(data().bonusitem_count(3), 1);
    ASSERT_TRUE(data().save());
    data().reload();
    data().bonusitem_grantDefaults();
    EXPECT_EQ(data().bonusitem_count(1), 4);
}

// One selection: the squad limits, the active slot (-1 for none), the stored list and the chosen
// hero, with the list expected afterwards.
struct HeroCase {
    const char* what;
    int max;
    int min;
    int slot;
    const char* stored;
    int hero;
    const char* result;
};

// Slots keep their heroes: the chosen hero goes to the active slot, the hero there to the chosen
// hero's old slot. Without a slot the chosen hero joins at the end, the first one leaving a full
// squad.
const HeroCase kHeroCases[] = {
    {"full squad, no slot", 3, 1, -1, "2,0,1", 4, "0,1,4"},
    {"full squad, slot 1", 3, 1, 1, "2,0,1", 4, "2,4,1"},
    {"a selected hero moves to the end", 3, 1, -1, "2,0,1", 2, "0,1,2"},
    {"a selected hero swaps into the slot", 3, 1, 2, "2,0,1", 2, "1,0,2"},
    {"room left, no slot", 3, 1, -1, "1", 2, "1,2"},
    {"slot beyond the filled-up list", 3, 1, 2, "", 4, "0,1,4"},
    {"slot beyond the list, filler skips the hero", 3, 1, 2, "0", 1, "0,2,1"},
    {"stored duplicates, no slot", 3, 1, -1, "1,1,0", 2, "1,0,2"},
    {"stored duplicates, slot", 3, 1, 2, "1,1,0", 1, "2,0,1"},
    {"maximum 0 is one slot", 0, 1, -1, "2", 3, "3"},
    {"maximum 0 and minimum 0", 0, 0, -1, "", 0, "0"},
    {"maximum 0 with slot 0", 0, 1, 0, "2", 5, "5"},
    {"too long a stored list is cut", 2, 1, -1, "0,1,2,3", 3, "1,3"},
};

// Repeats and surplus heroes leave the stored list first, then gaps up to the slot are filled with
// the lowest free numbers. So "1,1,0" with slot 2 and hero 1 becomes 1,0, then 1,0,2, and swapping
// slots 0 and 2 gives 2,0,1. When hero 1 is not yet in the list "0", the filler skips it and takes
// 2.
TEST_F(UserDataTest, HeroSelections) {
    for (const auto& c : kHeroCases) {
        SCOPED_TRACE(c.what);
        Config::shared().loadFromText("<c><heroesCountSelectMax>" + std::to_string(c.max) +
                                      "</heroesCountSelectMax><heroesCountSelectMin>" +
                                      std::to_string(c.min) + "</heroesCountSelectMin></c>");
        data().write_string("hero_current", c.stored);
        data().hero_setActiveSlot(c.slot);
        int told = 0;
        // Added after the list and slot are set, so that the single call counted comes from the
        // selection.
        data().observerHeroSelection().add(1, [&] { ++told; });
        data().hero_select(c.hero);
        data().observerHeroSelection().remove(1);
        EXPECT_EQ(data().get_string("hero_current"), c.result);
        EXPECT_EQ(told, 1);
    }
    data().hero_setActiveSlot(-1);
}

TEST_F(UserDataTest, StoredSelectionsAreReadWithTheirDuplicatesThenFilledOrCut) {
    Config::shared().loadFromText(
        "<c><heroesCountSelectMax>3</heroesCountSelectMax><heroesCountSelectMin>2</heroesCountSelectMin></"
        "c>");
    data().write_string("hero_current", "1,1,0");
    EXPECT_EQ(data().hero_getSelected(), (std::vector<int>{1, 1, 0}));
    // Reading keeps the repeated 1, writing drops it.
    data().hero_writeArray({1, 1, 0});
    EXPECT_EQ(data().get_string("hero_current"), "1,0");
    data().write_string("hero_current", "0");
    // The minimum is 2, so the lone hero 0 is joined by hero 1.
    EXPECT_EQ(data().hero_getSelected(), (std::vector<int>{0, 1}));
    data().write_string("hero_current", "3,x,,-1,2,4");
    // The letter, the empty entry and -1 are skipped, which leaves exactly the three heroes
    // allowed.
    EXPECT_EQ(data().hero_getSelected(), (std::vector<int>{3, 2, 4}));
    EXPECT_TRUE(logged("[hero_current] holds [x]"));
    data().write_string("hero_current", "0,1,2");
    data().hero_unselect(1);
    EXPECT_EQ(data().get_string("hero_current"), "0,2");
    // The minimum is applied on reading, not on writing: an empty squad is stored as empty text.
    data().hero_writeArray({});
    EXPECT_EQ(data().get_string("hero_current"), "");
}

// The squad size is configuration, the slots and hero numbers screen data: they may disagree.
TEST_F(UserDataTest, ASlotBeyondTheSquadOrANegativeHeroIsLoggedNotFatal) {
    data().write_string("hero_current", "0,1,2");
    data().hero_setActiveSlot(3);
    // A squad of 3 has slots 0 to 2. Slot 3 is treated like no slot, so hero 0 leaves and 4 joins
    // at the end.
    data().hero_select(4);
    EXPECT_EQ(data().get_string("hero_current"), "1,2,4");
    EXPECT_TRUE(logged("slot [3] is past the squad of 3"));
    data().hero_select(-2);
    EXPECT_EQ(data().get_string("hero_current"), "1,2,4");
    EXPECT_TRUE(logged("[-2] is no hero number"));
    data().hero_setActiveSlot(-1);
}

TEST_F(UserDataTest, ElapsedTimeSinceAStamp) {
    EXPECT_EQ(data().getElapsedTimeFromPreviosLaunch("last_launch"), 0);
    data().writeTimeStamp("last_launch");
    clock().advance(90);
    EXPECT_EQ(data().getElapsedTimeFromPreviosLaunch("last_launch"), 90);
    // The clock now stands before the stamp, and the negative difference is cut to 0.
    clock().advance(-1000);
    EXPECT_EQ(data().getElapsedTimeFromPreviosLaunch("last_launch"), 0);
    data().write_string("last_launch", "yesterday");
    EXPECT_EQ(data().getElapsedTimeFromPreviosLaunch("last_launch"), 0);
    EXPECT_TRUE(logged("[last_launch] holds [yesterday]"));
}

}  // namespace

namespace {

// Raw text under a key, the read that meets it, the result expected, and whether a line about the
// range must be logged.
struct StoredCase {
    const char* key;
    const char* stored;
    std::function<int(UserData&)> read;
    int expected;
    bool logged;
};

// Values of the file are outside input: each read brings them into their range.
TEST_F(UserDataTest, StoredNumbersAreBroughtIntoTheirRangeWithALogLine) {
    const auto tower = [](UserData& d) { return d.tower_upgradeLevel("cannon"); };
    const auto passed = [](UserData& d) { return d.level_getCountPassed(); };
    // A number too large for an int must end at the upper limit, not wrap around. In the last row
    // the stored count is itself valid, so nothing is logged, but adding 5 must stop at the
    // largest int.
    const StoredCase cases[] = {
        {"tower_upgrade_levelcannon", "3", tower, 3, false},
        {"tower_upgrade_levelcannon", "-5", tower, 0, true},
        {"tower_upgrade_levelcannon", "2147483647", tower, UserData::kMaxTowerUpgradeLevel, true},
        {"tower_upgrade_levelcannon", "99999999999999", tower, UserData::kMaxTowerUpgradeLevel, true},
        {"level_passed", "2147483647", passed, UserData::kMaxLevelCount, true},
        {"level_passed", "-4", passed, 0, true},
        {"level_2scores_", "-1", [](UserData& d) { return d.level_getScoresByIndex(2); }, 0, true},
        {"bonusitem1", "-7", [](UserData& d) { return d.bonusitem_count(1); }, 0, true},
        {"bonusitem1", "2147483647", [](UserData& d) { return d.bonusitem_add(1, 5); }, INT32_MAX, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        data().write_string(c.key, c.stored);
        logLines.clear();
        EXPECT_EQ(c.read(data()), c.expected);
        // Comparing with the flag also fails when a valid value is logged.
        EXPECT_EQ(logged(std::string("[") + c.key + "] holds [" + c.stored + "], outside"), c.logged);
    }
    data().write_string("level_passed", "2147483647");
    EXPECT_EQ(data().level_incrementPassed(), UserData::kMaxLevelCount) << "no overflow past the top";
}

}  // namespace
