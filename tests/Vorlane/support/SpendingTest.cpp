// The one spending helper: what it charges, applies and saves, and that a refusal touches nothing.
#include "../StartupTest.h"

#include "support/ScoreCounter.h"
#include "support/Spending.h"
#include "support/UserData.h"

#include <filesystem>

namespace {

class SpendingTest : public gametest::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        // The store is emptied before the counter reloads, so that no balance of an earlier test
        // remains in either of these shared objects.
        UserData::shared().clear();
        ScoreCounter::shared().reload();
    }
    void TearDown() override {
        UserData::shared().clear();
        ScoreCounter::shared().reload();
        StartupTest::TearDown();
    }
};

TEST_F(SpendingTest, ChargesAppliesAndSavesOnlyWhatItSells) {
    const struct {
        int balance, price;
        spending::Outcome outcome;
        int left;
    } cases[] = {
        {120, 120, spending::Outcome::Bought, 0},  // exactly the price
        {300, 120, spending::Outcome::Bought, 180},     {119, 120, spending::Outcome::NotEnough, 119},
        {300, 0, spending::Outcome::NotForSale, 300},    // free without limit
        {300, -50, spending::Outcome::NotForSale, 300},  // would add gold
    };
    auto& counter = ScoreCounter::shared();
    for (const auto& c : cases) {
        counter.setMoney(ScoreCounter::Gold, c.balance, true);
        // The starting balance goes to disk first, because a refusal saves nothing: the row with
        // 119 gold must still read 119 from the file after the reload below.
        UserData::shared().save();
        // Counts the calls of the callback in this row alone; one is expected after a purchase and
        // none after a refusal.
        int applied = 0;
        const auto outcome = spending::spend({ScoreCounter::Gold, c.price, "test.item", [&] { ++applied; }});
        const std::string input =
            "balance " + std::to_string(c.balance) + ", price " + std::to_string(c.price);
        EXPECT_EQ(outcome, c.outcome) << input;
        EXPECT_EQ(counter.getMoney(ScoreCounter::Gold), c.left) << input;
        EXPECT_EQ(applied, c.outcome == spending::Outcome::Bought ? 1 : 0) << input;
        // What the store file holds is what the counter shows.
        UserData::shared().reload();
        EXPECT_EQ(UserData::shared().get<int>(ScoreCounter::storeKey(ScoreCounter::Gold)), c.left) << input;
    }
    // Only the row priced -50 can produce this text, so one check after the loop is enough.
    // Subtracting that price from 300 would give 350 gold.
    EXPECT_TRUE(logged("[test.item] costs [-50]"));
}

}  // namespace
