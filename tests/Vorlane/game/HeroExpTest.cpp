// Hero levels from experience, the achievements of a level-up, slot points and damaged stored values.
#include <gtest/gtest.h>

#include "Config.h"
#include "game/unit/HeroExp.h"
#include "support/UserData.h"

namespace {

// HeroExp, UserData and Config are shared by the whole process, so values left by one test would
// reach the next. SetUp therefore fills all three, and TearDown empties them.
class HeroExpTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserData::shared().clear();
        Config::shared().loadFromText("<config><heroesCount>2</heroesCount></config>");
        exp.achievements = [this](const std::string& key, int amount) {
            reported.push_back(key + " " + std::to_string(amount));
        };
        // Five thresholds make levels 1 to 5. Tests that need other thresholds load their own
        // table over this one.
        table(
            R"(<herolevels resurrectioncost="40"><exp><l exp="0"/><l exp="100"/><l exp="300"/><l exp="600"/><l exp="1000"/></exp>
            <levels><l exp="10"/><l exp="20"/></levels><upgradecost><l exp="0"/><l exp="3"/></upgradecost>
            <heroesparams><hero name="hero1" exp="50"/><hero name="hero2" availabledafterlevel="2"/></heroesparams>
            <testdrive><hero name="hero2"/></testdrive></herolevels>)");
    }
    void TearDown() override {
        // The callback holds this fixture's address. Left in the shared object, it would be called
        // after the fixture is destroyed.
        exp.achievements = nullptr;
        // Trial experience is kept apart from UserData, so clearing the player data would not
        // remove it.
        exp.clearTrialEXP("hero1");
        exp.loadFromText("", "none");
        UserData::shared().clear();
        Config::shared().loadFromText("<config/>");
    }
    void table(const std::string& text) { exp.loadFromText(text, "herolevels.xml"); }

    HeroExp& exp = HeroExp::shared();
    std::vector<std::string> reported;
};

// The fraction is the share of the way to the next threshold: 200 lies halfway between 100 and
// 300, so the level is 2.5. Past the last threshold the level stays at 3, with no fraction.
TEST_F(HeroExpTest, LevelAndFractionFromExperience) {
    table(R"(<herolevels><exp><l exp="0"/><l exp="100"/><l exp="300"/></exp></herolevels>)");
    const struct {
        float exp;
        float level;
        unsigned whole;
    } cases[] = {
        {0, 1.0f, 1}, {50, 1.5f, 1}, {100, 2.0f, 2}, {200, 2.5f, 2}, {300, 3.0f, 3}, {1e9f, 3.0f, 3},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(exp.getLevel(c.exp), c.level) << "exp " << c.exp;
        EXPECT_EQ(exp.levelOf(c.exp), c.whole) << "exp " << c.exp;
    }
    EXPECT_EQ(exp.getMaxLevel(), 3u);
}

TEST_F(HeroExpTest, AnEmptyTableIsLevelZero) {
    table("<herolevels/>");
    // 1e11 is the largest experience setEXP keeps, so the range is tried up to its top.
    for (float value : {0.f, 50.f, 1e11f}) {
        EXPECT_EQ(exp.getLevel(value), 0.f) << value;
        EXPECT_EQ(exp.levelOf(value), 0u) << value;
    }
    exp.setEXP("hero1", 500, true);  // no level to reach: no achievement, no endless loop
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(exp.skillPoints("hero1"), 0);
}

TEST_F(HeroExpTest, LevelUpReportsEachNewLevelOnceUnlessFlagged) {
    // The last argument is false, so reaching level 2 reports nothing.
    exp.setEXP("hero1", 150, false);  // level 2
    // The flag's key is the achievement key followed by the hero's name. It marks level 4 as
    // already reported, so the jump from 2 to 5 reports only 3 and 5.
    UserData::shared().write<bool>("herolevel_4hero1", true);
    exp.setEXP("hero1", 1000, true);  // level 5, the cap
    EXPECT_EQ(reported, (std::vector<std::string>{"herolevel_3 1", "herolevel_5 1"}));
    reported.clear();
    exp.setEXP("hero1", 5000, true);  // past the last threshold: still level 5
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(exp.levelOf(exp.getEXP("hero1")), exp.getMaxLevel());
}

TEST_F(HeroExpTest, StoredValuesOutOfRangeAreClamped) {
    const struct {
        float in;
        float kept;
    } cases[] = {{-1, 0}, {-1e20f, 0}, {2e11f, 1e11f}, {NAN, 0}, {250, 250}};
    // NAN must become 0. If it were kept, the comparison below would fail, because NAN equals
    // nothing, not even itself.
    for (const auto& c : cases) {
        exp.setEXP("hero1", c.in, true);
        EXPECT_EQ(exp.getEXP("hero1"), c.kept) << "in " << c.in;
    }
    // Slot levels above the hero's level (a damaged save) leave no points, not a negative count.
    exp.setEXP("hero1", 0, false);
    // Points are the level minus the sum of the slots, but not below 0: here 1 - 3 gives 0, and
    // further down 4 - 2 gives 2.
    exp.setSkills("hero1", {3, 0, 0, 0, 0});
    EXPECT_EQ(exp.skillPoints("hero1"), 0);
    exp.setEXP("hero1", 600, false);  // level 4
    exp.setSkills("hero1", {1, 1, 0, 0, 0});
    EXPECT_EQ(exp.skillPoints("hero1"), 2);
}

TEST_F(HeroExpTest, StartUpJoinsTableAndPlayerData) {
    // The key ends with the hero's name and then the slot index, run together: "hero1" and slot 2.
    UserData::shared().write<int>("hero_pointshero12", 2);
    UserData::shared().write<int>("hero_pointshero13", -4);  // damaged: read as 0
    exp.startUp();
    // Nothing is stored for hero1, so the table's starting value is used.
    EXPECT_EQ(exp.getEXP("hero1"), 50.f);
    EXPECT_EQ(exp.skills("hero1"), (HeroExp::Slots{0, 0, 2, 0, 0}));
    EXPECT_EQ(exp.skills("nobody"), (HeroExp::Slots{0, 0, 0, 0, 0}));
    EXPECT_EQ(exp.getHeroOnTestDrive(), "hero2");
    EXPECT_FALSE(exp.isHeroAvailabled("hero2"));  // no level passed yet
    EXPECT_EQ(exp.getLevelForUnlockHero("hero2"), 2u);
    exp.popHeroOnTestDrive();
    EXPECT_EQ(exp.getHeroOnTestDrive(), "");
    // Table lookups past their end read 0.
    EXPECT_EQ(exp.getHeroLevelExtValue(14), 0.f);
    // The index counts from 0: 1 is the second entry, worth 20.
    EXPECT_EQ(exp.getExpOnLevelFinished(1), 20.f);
    EXPECT_EQ(exp.getExpOnLevelFinished(7), 0.f);
    EXPECT_EQ(exp.getCostLevelup(1), 3.f);
    EXPECT_EQ(exp.getCostResurrection(), 40);
}

TEST_F(HeroExpTest, TrialExperienceIsNeverStored) {
    exp.setEXP("hero1", 120, false);
    exp.setTrialEXP("hero1", exp.getHeroLevelExtValue(14));  // past this table: 0, no read beyond
    // Index 3 is the fourth threshold, 600. While a trial value is set, getEXP returns it in place
    // of the stored 120, and clearing it brings the stored value back.
    exp.setTrialEXP("hero1", exp.getHeroLevelExtValue(3));
    EXPECT_EQ(exp.getEXP("hero1"), 600.f);
    EXPECT_EQ(UserData::shared().get<float>("hero_exphero1", 0), 120.f);
    exp.clearTrialEXP("hero1");
    EXPECT_EQ(exp.getEXP("hero1"), 120.f);
}

}  // namespace
