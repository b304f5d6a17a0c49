/*
 * Checks that awards built from XML by the factory change the player's money, hero points, bonus
 * items and tower levels as their attributes say. Each test hands a piece of XML to the fixture's
 * award(), calls get() on the result and reads the outcome from the shared counter and user data.
 * The tower names and the upgrade price are callbacks held by the AwardTowerUpgrade class itself,
 * so the fixture clears them after a test. Edge cases cover unknown types, an empty tower table,
 * towers already at the top and stored numbers outside the valid range.
 */
#include "support/Award.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <set>
#include <string>
#include <vector>

#include "Vorlane/support/ProgressTest.h"
#include "sx/ObjectFactory.h"
#include "sx/common/Random.h"

namespace {

class AwardTest : public test::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        registerAwardTypes();
    }
    // The callbacks outlive a test because they are static, and one of them refers to a local
    // variable of its test. Clearing them here keeps a later test from calling into a dead stack
    // frame.
    void TearDown() override {
        AwardTowerUpgrade::setTowerNames(nullptr);
        AwardTowerUpgrade::setUpgradePrice(nullptr);
        ProgressTest::TearDown();
    }
    // Parsing replaces the tree held in _doc, so nodes from an earlier call are invalid after the
    // next one. The result is null when the factory cannot make the type.
    sx::IntrusivePtr<Award> award(const std::string& xml) {
        _doc.load_string(xml.c_str());
        return Award::create(_doc.document_element());
    }

private:
    pugi::xml_document _doc;
};

TEST_F(AwardTest, EachTypeIsMadeByTheFactoryAndGrantsItsReward) {
    auto gold = award(R"(<award type="awardscore" score="gold" count="25"/>)");
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->type(), 0);
    gold->get();
    EXPECT_EQ(counter().getMoney(ScoreCounter::Gold), 25);
    EXPECT_EQ(data().get<int>("scores_1", 0), 25);

    auto tickets = award(R"(<award type="awardscore" score="ticket" count="3"/>)");
    tickets->get();
    EXPECT_EQ(counter().getMoney(ScoreCounter::Tickets), 3);
    EXPECT_EQ(static_cast<AwardScore*>(tickets.ptr())->getScoreName(), "ticket");

    auto points = award(R"(<award type="awardheropoint" points="2"/>)");
    EXPECT_EQ(points->type(), 2);
    // Each get() adds to the stored gift, so two calls with 2 points leave 4.
    points->get();
    points->get();
    EXPECT_EQ(data().get<int>("heropoints_gift", 0), 4);

    auto items = award(R"(<award type="awardbonus" index="2" count="3"/>)");
    EXPECT_EQ(items->type(), 3);
    items->get();
    EXPECT_EQ(data().bonusitem_count(2), 3);

    auto tower = award(R"(<award type="awardtowerupgrade" tower="cannon"/>)");
    EXPECT_EQ(tower->type(), 1);
    // Starting at 4, the first get() reaches the top level and the second must leave it there.
    data().tower_upgradeLevel("cannon", 4);
    tower->get();
    tower->get();
    EXPECT_EQ(data().tower_upgradeLevel("cannon"), AwardTowerUpgrade::kMaxLevel);
}

TEST_F(AwardTest, UnknownTypesAndScoresGiveNothing) {
    EXPECT_FALSE(award(R"(<award type="awardgems" count="5"/>)"));
    EXPECT_TRUE(logged("Class with key [awardgems] not registred"));
    EXPECT_FALSE(award(R"(<award type="node"/>)"));
    auto gems = award(R"(<award type="awardscore" score="gems" count="5"/>)");
    // An unknown score name still yields an award object and is logged before get() is called;
    // only the grant has no effect.
    ASSERT_TRUE(gems);
    EXPECT_TRUE(logged("score [gems] is neither gold nor ticket"));
    gems->get();
    EXPECT_EQ(counter().getMoney(ScoreCounter::Gold), 0);
    EXPECT_EQ(counter().getMoney(ScoreCounter::Tickets), 0);
}

TEST_F(AwardTest, ARandomTowerWithNoTowersGrantsNothing) {
    int told = 0;
    // The observer refers to the local counter told, so it is removed before the test returns.
    data().observerTowerUpgrade().add(1, [&](const std::string&) { ++told; });
    // Before the tower table exists, and with a table that lists none.
    const AwardTowerUpgrade::TowerNames tables[] = {nullptr, [] { return std::vector<std::string>(); }};
    for (const auto& table : tables) {
        AwardTowerUpgrade::setTowerNames(table);
        auto tower = award(R"(<award type="awardtowerupgrade" tower="random"/>)");
        ASSERT_TRUE(tower);
        EXPECT_EQ(static_cast<AwardTowerUpgrade*>(tower.ptr())->getTowerName(), "");
        tower->get();
    }
    data().observerTowerUpgrade().remove(1);
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(logged("[random] found no tower"));
}

TEST_F(AwardTest, ARandomTowerIsOneOfTheTowersAndVariesFromLoadToLoad) {
    // A fixed seed makes the 30 draws repeatable, so the outcome does not depend on chance.
    sx::setRandomSeed(5);
    const std::vector<std::string> names = {"cannon", "laser", "frost"};
    for (const std::string& name : names) data().tower_upgradeLevel(name, 1);  // bought, below the top
    AwardTowerUpgrade::setTowerNames([&] { return names; });
    std::set<std::string> picked;
    for (int i = 0; i < 30; ++i) {
        auto tower = award(R"(<award type="awardtowerupgrade" tower="random"/>)");
        picked.insert(static_cast<AwardTowerUpgrade*>(tower.ptr())->getTowerName());
    }
    // Comparing whole sets proves both that each tower was drawn at least once and that no other
    // name was.
    EXPECT_EQ(picked, std::set<std::string>(names.begin(), names.end()));
}

TEST_F(AwardTest, ATowerUpgradeNeverPassesTheTopNorUpgradesATowerNotBought) {
    AwardTowerUpgrade::setUpgradePrice([](const std::string&, int level) { return 100 * level; });
    // Levels 1 and 4 rise by one and pay no gold. Level 5 stays and pays 100 * 5 = 500 instead.
    // Level 0 stays unbought and pays 100, which equals the price at level 1.
    const struct {
        int level;
        int after;
        int gold;
    } named[] = {{1, 2, 0}, {4, 5, 0}, {5, 5, 500}, {0, 0, 100}};
    for (const auto& c : named) {
        data().tower_upgradeLevel("cannon", c.level);
        // Gold is reset for each row so that the balance afterwards is what this award alone paid.
        counter().setMoney(ScoreCounter::Gold, 0, true);
        award(R"(<award type="awardtowerupgrade" tower="cannon"/>)")->get();
        EXPECT_EQ(data().tower_upgradeLevel("cannon"), c.after) << "level " << c.level;
        EXPECT_EQ(counter().getMoney(ScoreCounter::Gold), c.gold) << "level " << c.level;
    }
    // "random" draws among bought towers below the top only.
    AwardTowerUpgrade::setTowerNames([] {
        return std::vector<std::string>{"cannon", "laser", "ice", "fire"};
    });
    // Only ice, at level 2, is bought and below 5, so all ten draws must return it.
    data().tower_upgradeLevel("cannon", 5);
    data().tower_upgradeLevel("laser", 0);
    data().tower_upgradeLevel("ice", 2);
    data().tower_upgradeLevel("fire", 5);
    for (int i = 0; i < 10; ++i) {
        auto tower = award(R"(<award type="awardtowerupgrade" tower="random"/>)");
        EXPECT_EQ(static_cast<AwardTowerUpgrade*>(tower.ptr())->getTowerName(), "ice");
    }
}

}  // namespace

namespace {

// The level an award raises and the points it adds come from the save file: no value there may
// stop the game or wrap around.
TEST_F(AwardTest, AwardsOnStoredValuesOutOfRangeNeitherAbortNorOverflow) {
    auto tower = award(R"(<award type="awardtowerupgrade" tower="cannon"/>)");
    // Read as not bought and as the top: neither is raised, and nothing wraps.
    const std::pair<const char*, int> towers[] = {{"-5", 0}, {"2147483647", AwardTowerUpgrade::kMaxLevel}};
    for (const auto& [stored, level] : towers) {
        // Writing the raw string puts a value in the store as an edited save file would; the key
        // is the prefix followed directly by the tower name.
        data().write_string("tower_upgrade_levelcannon", stored);
        tower->get();
        EXPECT_EQ(data().tower_upgradeLevel("cannon"), level) << stored;
        EXPECT_TRUE(
            logged("AwardTowerUpgrade: [cannon] is at laboratory level [" + std::to_string(level) + "]"))
            << stored;
    }
    auto points = award(R"(<award type="awardheropoint" points="4"/>)");
    // 2147483646 + 4 would exceed the int range, so the sum stops at 2147483647.
    data().write_string("heropoints_gift", "2147483646");
    points->get();
    EXPECT_EQ(data().get_string("heropoints_gift"), "2147483647");
    // A negative stored gift counts as 0, so the result is 0 + 4 and not -96.
    data().write_string("heropoints_gift", "-100");
    points->get();
    EXPECT_EQ(data().get_string("heropoints_gift"), "4");
}

}  // namespace
