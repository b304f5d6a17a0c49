/*
 * Checks the shared counter that holds each kind of money and score: what it loads, how changes
 * reach observers and the store, and how spending is reported. Values start from the "scores_"
 * keys in UserData, and the flag passed with a change decides whether it is written back.
 * Observers and the spending callback belong to the shared counter, so tests that install them
 * must take them off again.
 */
#include "support/ScoreCounter.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Vorlane/support/ProgressTest.h"

namespace {

class ScoreCounterTest : public test::ProgressTest {};

// A negative stored value loads as 0, and the 9 under "scores_7" is ignored because that kind does
// not persist.
TEST_F(ScoreCounterTest, StartsFromTheStoredPersistentKindsAboveZero) {
    data().write<int>("scores_1", 50);
    data().write<int>("scores_3", -4);
    data().write<int>("scores_5", 7);
    data().write<int>("scores_7", 9);
    counter().reload();
    EXPECT_EQ(counter().getMoney(ScoreCounter::Gold), 50);
    EXPECT_EQ(counter().getMoney(ScoreCounter::Fuel), 0);
    EXPECT_EQ(counter().getMoney(ScoreCounter::Stars), 7);
    EXPECT_EQ(counter().getMoney(ScoreCounter::GameScore), 0);
    EXPECT_EQ(counter().getMoney(ScoreCounter::OnlineLives), 0);
}

TEST_F(ScoreCounterTest, ChangesTellTheObserversAndAreStoredOnlyWhenAsked) {
    std::vector<int> gold, lives;
    counter().observer(ScoreCounter::Gold).add(1, [&](int v) { gold.push_back(v); });
    counter().observer(ScoreCounter::Lives).add(1, [&](int v) { lives.push_back(v); });
    counter().addMoney(ScoreCounter::Gold, 10, true);
    counter().subMoney(ScoreCounter::Gold, 15, true, "shop");
    counter().setMoney(ScoreCounter::Gold, 40, true);
    counter().setMoney(ScoreCounter::Lives, 20, false);
    counter().subMoney(ScoreCounter::Lives, 2, false);
    // The observers refer to local vectors, so they have to go before the test ends.
    counter().observer(ScoreCounter::Gold).remove(1);
    counter().observer(ScoreCounter::Lives).remove(1);
    // Observers receive the new balance, not the change: 10 - 15 gives -5, so a balance may also
    // go below zero.
    EXPECT_EQ(gold, (std::vector<int>{10, -5, 40}));
    EXPECT_EQ(lives, (std::vector<int>{20, 18}));
    EXPECT_EQ(data().get<int>("scores_1", 0), 40);
    EXPECT_EQ(data().get_string("scores_2"), "");
}

// Sums stop at the ends of the int range: INT_MAX + INT_MAX stays INT_MAX, and INT_MIN - INT_MAX
// stays INT_MIN.
TEST_F(ScoreCounterTest, ValuesStayWithinTheIntRange) {
    counter().addMoney(ScoreCounter::Gold, INT_MAX, true);
    counter().addMoney(ScoreCounter::Gold, INT_MAX, true);
    EXPECT_EQ(counter().getMoney(ScoreCounter::Gold), INT_MAX);
    counter().setMoney(ScoreCounter::Gears, INT_MIN, false);
    counter().subMoney(ScoreCounter::Gears, INT_MAX, false);
    EXPECT_EQ(counter().getMoney(ScoreCounter::Gears), INT_MIN);
}

struct SpendingCase {
    int kind;
    const char* reason;
    bool statistics;
    const char* event;  // "" for no report
};

// A report needs a kind that has an event, a reason that is not empty, and statistics switched on.
// The last three rows each lack one of these.
const SpendingCase kSpending[] = {
    {ScoreCounter::Gold, "itemshop.mine", true, "SpentGold"},
    {ScoreCounter::Tickets, "roulette", true, "SpentTickets"},
    {ScoreCounter::Gears, "tower", true, "SpentGears"},
    {ScoreCounter::Fuel, "level_pay", true, ""},
    {ScoreCounter::Gold, "", true, ""},
    {ScoreCounter::Gold, "itemshop.mine", false, ""},
};

TEST_F(ScoreCounterTest, SpendingWithAReasonIsReportedWhenStatisticsAreOn) {
    std::string reported;
    counter().setSpendingReport([&](const std::string& event, const std::string& where, int count) {
        reported = event + " " + where + " " + std::to_string(count);
    });
    for (const auto& c : kSpending) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.reason);
        Config::shared().loadFromText(std::string("<c><useStatistic>") + (c.statistics ? "yes" : "no") +
                                      "</useStatistic></c>");
        // Cleared so that a row expecting no report does not see the previous one.
        reported.clear();
        counter().subMoney(c.kind, 5, false, c.reason);
        EXPECT_EQ(reported, *c.event ? std::string(c.event) + " " + c.reason + " 5" : "");
    }
    // The callback refers to the local string, so it is removed before that string is destroyed.
    counter().setSpendingReport(nullptr);
}

}  // namespace
