/*
 * Checks the level and bet tables read from XML: what a level costs to start, what finishing it
 * pays, and how the best star result is recorded. The fixture loads a small table into the shared
 * LevelParams before each test and restores the default one afterwards. Fees and rewards go
 * through ScoreCounter into UserData, and some tests read the save file itself to see that the
 * change reached the disk. Levels are numbered from 0 in calls but from 1 in the XML, so level 0
 * is level_1. The last test drops the small table and checks the shipped data for a playable
 * economy.
 */
#include "support/LevelParams.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <set>
#include <string>

#include "Vorlane/support/ProgressTest.h"

namespace {

using Mode = LevelParams::Mode;

// The gap at level_4 ends the list, so level_5 is not counted. level_2 has a fuel price of 0 and
// level_3 has no attributes, which exercises the fallbacks. The gems bet is of an unknown kind and
// is left out, so the ticket bet has index 2.
constexpr const char* kLevels = R"(<levels>
    <level_1 star1="10" star2="20" star3="30" starhard="50" starshard="2" tickets="1" ticketshard="3"
             fuel="2" fuelhard="3" gold="100"/>
    <level_2 fuel="0" gold="100"/>
    <level_3/>
    <level_5 star1="999"/>
    <multiplayer_bets>
        <bet type="gold" cost="50" award="90"/>
        <bet type="fuel" cost="2" award="4"/>
        <bet type="gems" cost="1" award="1"/>
        <bet type="ticket" cost="1" award="3"/>
    </multiplayer_bets>
</levels>)";

class LevelParamsTest : public test::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        params().load(writeFile("levels.xml", kLevels));
    }
    // LevelParams is shared by the whole process, so the default table is loaded again to keep the
    // fixture's levels out of other tests.
    void TearDown() override {
        params().load();
        ProgressTest::TearDown();
    }
    LevelParams& params() const { return LevelParams::shared(); }
    int money(int kind) const { return counter().getMoney(kind); }
    // Reads the file on disk instead of the data in memory, so a value found here proves that a
    // save took place. A file or key that does not exist gives an empty string, since pugixml lets
    // null nodes be chained.
    std::string savedValue(const char* key) const {
        pugi::xml_document doc;
        doc.load_file(data().filePath().c_str());
        return doc.child("root").child(key).attribute("value").as_string();
    }
};

TEST_F(LevelParamsTest, LevelsAreReadUpToTheFirstMissingNumberAndBetsOfKnownTypes) {
    EXPECT_EQ(params().getLevelCount(), 3);
    ASSERT_EQ(params().getMultiplayerCount(), 3);
    const LevelParams::Bet second = params().getMultiplayerBet(1);
    EXPECT_EQ(second.kind, ScoreCounter::Fuel);
    EXPECT_EQ(second.cost, 2);
    EXPECT_EQ(second.award, 4);
    EXPECT_EQ(params().getMultiplayerBet(2).kind, ScoreCounter::Tickets);
    params().load(writeFile("levels.xml", kLevels));
    EXPECT_TRUE(logged("bet of type [gems] skipped"));
    // Three bets were kept, so 3 is the first index past the end; choosing a negative index must
    // assert as well.
    EXPECT_THROW(params().getMultiplayerBet(3), test::AssertionFailure);
    EXPECT_THROW(params().setPayForMultiplayer(-1), test::AssertionFailure);
}

// A kind of -1 with amount 0 means that there is nothing to pay.
struct FeeCase {
    int level;
    int mode;
    bool useFuel;
    int kind;
    int amount;
};

// Survival uses the normal fuel price but has no gold price. Level 1 costs 0 fuel, so it falls
// back to 100 gold even with fuel in use. Level 2 states no prices: its fuel fee defaults to 1 and
// its gold fee to none. The multiplayer row expects 2 fuel, the cost of the bet at index 1.
const FeeCase kFees[] = {
    {0, Mode::Normal, true, ScoreCounter::Fuel, 2},
    {0, Mode::Hard, true, ScoreCounter::Fuel, 3},
    {0, Mode::Survival, true, ScoreCounter::Fuel, 2},
    {0, Mode::Normal, false, ScoreCounter::Gold, 100},
    {0, Mode::Hard, false, ScoreCounter::Gold, 100},
    {0, Mode::Survival, false, -1, 0},
    {1, Mode::Normal, true, ScoreCounter::Gold, 100},
    {2, Mode::Normal, true, ScoreCounter::Fuel, 1},
    {2, Mode::Normal, false, -1, 0},
    {0, Mode::Multiplayer, true, ScoreCounter::Fuel, 2},
};

TEST_F(LevelParamsTest, TheFeeIsFuelWhenUsedElseGold) {
    params().setPayForMultiplayer(1);
    for (const auto& c : kFees) {
        SCOPED_TRACE(std::to_string(c.level) + " mode " + std::to_string(c.mode) +
                     (c.useFuel ? " fuel" : ""));
        Config::shared().loadFromText(std::string("<c><useFuel>") + (c.useFuel ? "yes" : "no") +
                                      "</useFuel></c>");
        // 99 is no expected result, so a call that leaves either output untouched fails the test.
        int kind = 99, amount = 99;
        params().getPayForLevel(c.level, c.mode, kind, amount);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(amount, c.amount);
    }
}

TEST_F(LevelParamsTest, StartingALevelTakesTheFeeAndSaves) {
    counter().setMoney(ScoreCounter::Fuel, 5, true);
    params().onLevelStarted(0, Mode::Hard);
    // The hard fee is 3, so 5 - 3 = 2 remains, and the same 2 must already be in the save file.
    // Level 2 then takes its default fee of 1.
    EXPECT_EQ(money(ScoreCounter::Fuel), 2);
    EXPECT_EQ(savedValue("scores_3"), "2");
    params().onLevelStarted(2, Mode::Normal);
    EXPECT_EQ(money(ScoreCounter::Fuel), 1);
}

// The gold, tickets and stars_ fields are changes caused by one finish, while record is the
// absolute value stored after it.
struct Finish {
    const char* what;
    int level;
    int mode;
    int stars;
    int gold;     // paid
    int tickets;  // paid
    int stars_;   // added to the star counter
    int record;   // "levelstars_" + level after
};

// Level 1 pays 10/20/30 gold for 1/2/3 stars and a ticket; hard pays 50 gold, 3 tickets and
// counts 3 + 2 stars.
const Finish kSequence[] = {
    {"first finish with 2 stars", 0, Mode::Normal, 2, 20, 1, 2, 2},
    {"again with 3 stars", 0, Mode::Normal, 3, 30, 1, 1, 3},
    {"again with 1 star", 0, Mode::Normal, 1, 10, 1, 0, 3},
    {"hard after normal", 0, Mode::Hard, 3, 50, 3, 2, 5},
    {"normal after hard", 0, Mode::Normal, 3, 30, 1, 0, 5},
    {"won without a star", 0, Mode::Normal, 0, 0, 1, 0, 5},
};

// The rows share one store and must run in order, because the star counter receives only the
// improvement on the record. Two stars and then three add 2 and 1; a hard finish is worth 3 + 2 =
// 5 and adds 2 more; a normal finish after that adds nothing. Gold and tickets are paid again for
// each win.
TEST_F(LevelParamsTest, FinishesPayForTheirStarsAndRecordTheBest) {
    for (const auto& f : kSequence) {
        SCOPED_TRACE(f.what);
        const int gold = money(ScoreCounter::Gold), tickets = money(ScoreCounter::Tickets);
        const int stars = money(ScoreCounter::Stars);
        // Ten lives left mark the finish as won, which is why even the row with no stars earns its
        // ticket.
        params().onLevelFinished(f.level, {f.stars, 10}, f.mode);
        EXPECT_EQ(money(ScoreCounter::Gold) - gold, f.gold);
        EXPECT_EQ(money(ScoreCounter::Tickets) - tickets, f.tickets);
        EXPECT_EQ(money(ScoreCounter::Stars) - stars, f.stars_);
        EXPECT_EQ(data().get<int>("levelstars_" + std::to_string(f.level), 0), f.record);
        EXPECT_EQ(savedValue("scores_1"), std::to_string(money(ScoreCounter::Gold)));
    }
}

TEST_F(LevelParamsTest, ALostBattlePaysNothingWhateverItsStars) {
    // Choosing the bet that awards 90 gold gives the multiplayer rounds something that a lost
    // battle must withhold.
    params().setPayForMultiplayer(0);
    // A loss is decided by lives at or below zero, so three stars with 0 lives are still worth
    // none.
    const LevelParams::Result losses[] = {{3, 0}, {1, -2}, {0, 0}};
    for (const int mode : {Mode::Normal, Mode::Hard, Mode::Multiplayer}) {
        for (const auto& loss : losses) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", " + std::to_string(loss.stars) + " stars, " +
                         std::to_string(loss.livesLeft) + " lives");
            EXPECT_EQ(loss.paidStars(), 0);
            params().onLevelFinished(0, loss, mode);
            EXPECT_EQ(money(ScoreCounter::Gold), 0);
            EXPECT_EQ(money(ScoreCounter::Tickets), 0);
            EXPECT_EQ(money(ScoreCounter::Stars), 0);
            EXPECT_EQ(data().get<int>("levelstars_0", 0), 0);
        }
    }
}

TEST_F(LevelParamsTest, AWonDuelPaysTheBetsAward) {
    params().setPayForMultiplayer(2);
    // Despite its name, getAwardGold returns the bet's award in the bet's own kind, here 3
    // tickets. The finish pays exactly those 3, without the level's own ticket on top and without
    // stars.
    EXPECT_EQ(params().getAwardGold(0, 1, Mode::Multiplayer), 3);
    params().onLevelFinished(0, {1, 5}, Mode::Multiplayer);
    EXPECT_EQ(money(ScoreCounter::Tickets), 3);
    EXPECT_EQ(money(ScoreCounter::Stars), 0);
}

TEST_F(LevelParamsTest, SurvivalPaysTheOneStarGoldPerFinishedWave) {
    params().onLevelFinishedSurvival(0, 4, Mode::Survival);
    // Four waves at the one-star gold of 10 make 40. A negative wave count must leave the balance
    // alone and not take gold away.
    EXPECT_EQ(money(ScoreCounter::Gold), 40);
    params().onLevelFinishedSurvival(0, -1, Mode::Survival);
    EXPECT_EQ(money(ScoreCounter::Gold), 40);
    EXPECT_EQ(savedValue("scores_1"), "40");
}

TEST_F(LevelParamsTest, StarsAwardsAndTicketsByMode) {
    EXPECT_EQ(params().getMaxStars(0, Mode::Normal), 3);
    EXPECT_EQ(params().getMaxStars(0, Mode::Hard), 2);
    EXPECT_EQ(params().getMaxStars(0, Mode::Survival), 0);
    EXPECT_EQ(params().getAwardGold(0, 0, Mode::Normal), 0);
    EXPECT_EQ(params().getAwardGold(0, 2, Mode::Survival), 20);
    // Hard mode pays its single amount of 50 for one star, where normal mode would pay 10.
    EXPECT_EQ(params().getAwardGold(0, 1, Mode::Hard), 50);
    // A level that states no star gold pays 1.
    EXPECT_EQ(params().getAwardGold(2, 3, Mode::Normal), 1);
    EXPECT_EQ(params().getTickets(0, Mode::Hard), 3);
    EXPECT_EQ(params().getTickets(0, Mode::Survival), 0);
}

// Valid levels here are 0 to 2. Level 3 would be the gap in the file, and -1 and 7 lie outside the
// list altogether.
TEST_F(LevelParamsTest, ALevelMissingFromTheFileAnswersZeroWithAMessage) {
    EXPECT_EQ(params().getAwardGold(3, 3, Mode::Normal), 0);
    EXPECT_TRUE(logged("MessageBox [Error]: Sorry, I have not award for level [3]"));
    EXPECT_EQ(params().getMaxStars(-1, Mode::Hard), 0);
    EXPECT_TRUE(logged("Sorry, I have not award for level [-1]"));
    // The kind starts at 0 so that reading -1 afterwards shows that the call wrote it.
    int kind = 0, amount = 0;
    params().getPayForLevel(7, Mode::Normal, kind, amount);
    EXPECT_EQ(kind, -1);
    EXPECT_TRUE(logged("Sorry, I have not fuel for level [7]"));
    Config::shared().loadFromText("<c><useFuel>no</useFuel></c>");
    params().getPayForLevel(7, Mode::Normal, kind, amount);
    EXPECT_TRUE(logged("Sorry, I have not gold for level [7]"));
    params().onLevelFinished(7, {3, 10}, Mode::Normal);
    EXPECT_EQ(money(ScoreCounter::Gold), 0);
}

TEST_F(LevelParamsTest, StartingGoldIsGrantedOnce) {
    const std::string file = writeFile("realgold.xml", "<realgold><default value=\"250\"/></realgold>");
    params().grantStartingGold(file);
    params().grantStartingGold(file);
    EXPECT_EQ(money(ScoreCounter::Gold), 250);
    // Saving and reloading stands in for a restart: the mark that the gold was granted has to
    // survive in the file, not just in memory.
    ASSERT_TRUE(data().save());
    data().reload();
    counter().reload();
    params().grantStartingGold(file);
    EXPECT_EQ(money(ScoreCounter::Gold), 250);
}

// The granted mark stays 0, so a later call that finds the file can still make the grant.
TEST_F(LevelParamsTest, AMissingStartingGoldFileGrantsNothingYet) {
    params().grantStartingGold(writablePath() + "none.xml");
    EXPECT_EQ(money(ScoreCounter::Gold), 0);
    EXPECT_EQ(data().get<int>(UserData::kStartingGoldGranted, 0), 0);
}

// The shipped economy: a campaign of at least ten levels that each cost something and pay more
// for more stars, online bets that pay more than they cost, a running refill, numbered items.
TEST_F(LevelParamsTest, TheShippedEconomyIsComplete) {
    // Loading without a path replaces the fixture's table with the shipped one.
    params().load();
    ASSERT_GE(params().getLevelCount(), 10);
    for (int level = 0; level < params().getLevelCount(); ++level) {
        SCOPED_TRACE(level);
        int kind = -1, amount = 0;
        params().getPayForLevel(level, Mode::Normal, kind, amount);
        EXPECT_EQ(kind, ScoreCounter::Fuel);
        EXPECT_GE(amount, 1);
        const int one = params().getAwardGold(level, 1, Mode::Normal);
        const int two = params().getAwardGold(level, 2, Mode::Normal);
        const int three = params().getAwardGold(level, 3, Mode::Normal);
        EXPECT_GT(one, 0);
        EXPECT_LT(one, two);
        EXPECT_LT(two, three);
        // One star on hard has to beat three stars on normal, or replaying a level on hard would
        // not pay.
        EXPECT_GT(params().getAwardGold(level, 1, Mode::Hard), three);
        EXPECT_GE(params().getMaxStars(level, Mode::Hard), 1);
    }
    ASSERT_GE(params().getMultiplayerCount(), 1);
    for (int i = 0; i < params().getMultiplayerCount(); ++i) {
        const auto bet = params().getMultiplayerBet(i);
        EXPECT_GT(bet.award, bet.cost) << i;
        EXPECT_GT(bet.cost, 0) << i;
    }

    auto& refill = ScoreByTime::shared();
    // Starting reads the shipped refill settings; stopping at once ends the countdown, while the
    // settings stay readable.
    refill.start();
    refill.stop();
    EXPECT_TRUE(refill.isRefillOn());
    EXPECT_GE(refill.max_fuel(), 1);

    pugi::xml_document items;
    ASSERT_TRUE(items.load_string(
        eng::FileUtils::getInstance()->getStringFromFile(UserData::kBonusItemsFile).c_str()));
    std::set<int> numbers;
    for (pugi::xml_node item : items.document_element().children()) {
        const int number = item.attribute("default").as_int();
        EXPECT_TRUE(number >= 1 && number <= 10) << item.name();
        // insert() reports false for a number already present, so two items sharing a number fail
        // here.
        EXPECT_TRUE(numbers.insert(number).second) << item.name();
        EXPECT_GT(item.attribute("cost").as_int(), 0) << item.name();
    }
    // Guards against an item list without children, for which the loop above would check nothing.
    EXPECT_FALSE(numbers.empty());
}

}  // namespace
