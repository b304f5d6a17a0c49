// The gift of the day and the 24-hour wheel on a moved clock: calendar dates with their year, a
// stamp in the future, the combo stored only with the gift, and each gift given once.
#include "MapTest.h"

#include <ctime>
#include <memory>

#include "engine/director/Director.h"
#include "scenes/daily/DailyRewardInstant.h"
#include "scenes/daily/DailyRewardRoulette.h"
#include "sx/Text.h"

namespace {

using gametest::MapTest;

// 5 March 2040, noon UTC: past 2^31 seconds, so a 32-bit stamp would not hold it.
std::int64_t march5(int year, int hour = 12) {
    // tm_year counts from 1900 and tm_mon from 0, so 2040 is stored as 140 and March as 2. timegm
    // takes the fields as UTC, so the machine's time zone does not shift the result.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = hour;
    return static_cast<std::int64_t>(timegm(&t));
}
// Noon leaves room on both sides: an hour earlier is still the same date, and 12 hours and a
// second earlier is the day before.
const std::int64_t kNow = march5(2040);
constexpr std::int64_t kDay = DailyReward::kDay;

class DailyRewardTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        // The clock is set before the map runs, so that the map starts out at kNow.
        director()->setClock(std::make_unique<eng::ManualClock>(static_cast<double>(kNow)));
        map = runMap();
    }
    void TearDown() override {
        director()->setClock(std::make_unique<eng::ManualClock>());
        MapTest::TearDown();
    }
    static void store(std::int64_t lastGift, int combo) {
        UserData::shared().write<std::uint64_t>(DailyReward::kLastTimeKey,
                                                static_cast<std::uint64_t>(lastGift));
        UserData::shared().write<int>(DailyReward::kComboKey, combo);
        // Saved at once because storedStamp and storedCombo reload from disk before they read.
        UserData::shared().save();
    }
    // What is on disk, not in memory.
    static std::uint64_t storedStamp() {
        UserData::shared().reload();
        return UserData::shared().get<std::uint64_t>(DailyReward::kLastTimeKey);
    }
    static int storedCombo() {
        UserData::shared().reload();
        return UserData::shared().get<int>(DailyReward::kComboKey);
    }
    static int gold() { return ScoreCounter::shared().getMoney(ScoreCounter::Gold); }
    // Puts the window on the scene and runs a frame of zero length. The raw pointer returned
    // relies on the scene's reference, so it must not be used after removeFromParent. A null
    // window fails the test and comes back as null, which callers assert on.
    template <class W>
    W* show(sx::IntrusivePtr<W> window) {
        EXPECT_TRUE(window);
        if (!window) return nullptr;
        scene->pushLayer(window.ptr(), true, false);
        step(0);
        return window.ptr();
    }
    MapLayer* map = nullptr;
};

TEST_F(DailyRewardTest, TheGiftOfTheDayFollowsTheCalendarWithItsYear) {
    // Dates decide, not elapsed time: a stamp of 23:59:59 on 4 March is only 12 hours old but
    // counts as yesterday, while 4 March 2039 does not, since its year differs. A gift from
    // yesterday raises the combo by one (2 becomes 3, gift 3); an older one restarts it at 0. A
    // combo of 7 is past the list, so the fixed draw 5 is the index. In rows that are not due,
    // newCombo and gift go unread.
    const struct {
        const char* what;
        std::int64_t lastGift;
        int combo;
        bool due;
        int newCombo;
        int gift;  // with the draw fixed at 5 past the list's end
    } cases[] = {
        {"never given", 0, 0, true, 0, 0},
        {"yesterday, 2 in a row", kNow - kDay, 2, true, 3, 3},
        {"yesterday just before midnight", march5(2040, 0) - 1, 1, true, 2, 2},
        {"yesterday, past the week", kNow - kDay, 6, true, 7, 5},
        {"earlier today", kNow - 3600, 2, false, 0, 0},
        {"two days ago", kNow - 2 * kDay, 4, true, 0, 0},
        {"the same date a year ago", march5(2039), 3, true, 0, 0},
        {"the day before a year ago", march5(2039) - kDay, 3, true, 0, 0},
        {"a day in the future", kNow + kDay, 2, false, 0, 0},
        {"a year in the future", march5(2041), 2, false, 0, 0},
    };
    for (const auto& c : cases) {
        store(c.lastGift, c.combo);
        EXPECT_EQ(DailyRewardInstant::isDue(), c.due) << c.what;
        if (!c.due) continue;
        auto* window = show(DailyRewardInstant::create(RewardRandom::fixed({5})));
        ASSERT_TRUE(window) << c.what;
        EXPECT_EQ(window->getCombo(), c.newCombo) << c.what;
        EXPECT_EQ(window->getGiftIndex(), c.gift) << c.what;
        EXPECT_EQ(storedCombo(), c.combo) << c.what << ": the combo is stored only with the gift";
        // Removed without calling disappearance, which would give the gift and store the new
        // combo.
        window->removeFromParent();
    }
}

TEST_F(DailyRewardTest, ClosingGivesTheGiftOnceAndStoresTheStampAndComboWithIt) {
    // Yesterday with a combo of 2 makes the combo 3, hence gift 3 and the stored 3 below.
    store(kNow - kDay, 2);
    setMoney(ScoreCounter::Gold, 10);
    auto* window = show(DailyRewardInstant::create());
    ASSERT_TRUE(window);
    const DailyGift gift = window->getGift();
    ASSERT_EQ(gift.type, DailyGift::Gold);  // the shipped week: gift 3 is gold
    window->disappearance();
    window->disappearance();  // a second tap during the outro
    EXPECT_TRUE(window->isGiven());
    EXPECT_EQ(gold(), 10 + gift.count);
    EXPECT_EQ(storedStamp(), static_cast<std::uint64_t>(kNow));
    EXPECT_EQ(storedCombo(), 3);
    // storedCombo has just reloaded the data, so this is the amount on disk, while the first
    // gold() check ran before that reload.
    EXPECT_EQ(UserData::shared().get<int>(ScoreCounter::storeKey(ScoreCounter::Gold)), 10 + gift.count);
    // Another window the same day gives nothing on close.
    auto* again = show(DailyRewardInstant::create());
    ASSERT_TRUE(again);
    again->disappearance();
    EXPECT_FALSE(again->isGiven());
    EXPECT_EQ(gold(), 10 + gift.count);
}

TEST_F(DailyRewardTest, AStampInTheFutureIsNeverMovedBack) {
    store(kNow + kDay, 1);
    // A window is still created when no gift is due; closing it gives nothing and leaves both
    // stored values alone.
    auto* window = show(DailyRewardInstant::create());
    ASSERT_TRUE(window);
    window->disappearance();
    EXPECT_FALSE(window->isGiven());
    EXPECT_EQ(storedStamp(), static_cast<std::uint64_t>(kNow + kDay));
    EXPECT_EQ(storedCombo(), 1);
}

TEST_F(DailyRewardTest, TheWheelGivesAtTheSpinOnlyAfterTwentyFourHours) {
    // The wheel goes by elapsed seconds, not by date, and the comparison is strict: exactly 24
    // hours is still too early.
    const struct {
        const char* what;
        std::int64_t lastGift;
        bool gives;
    } cases[] = {
        {"never given", 0, true},
        {"25 hours ago", kNow - 25 * 3600, true},
        {"exactly 24 hours ago", kNow - kDay, false},
        {"23 hours ago", kNow - 23 * 3600, false},
        {"in the future", kNow + 3600, false},
    };
    for (const auto& c : cases) {
        store(c.lastGift, 4);
        setMoney(ScoreCounter::Gold, 0);
        setMoney(ScoreCounter::Fuel, 0);
        // The zeroed balances must be on disk too: the gold check below reads after a reload, and
        // a row that gives nothing must not find the 250 of an earlier row.
        UserData::shared().save();
        // The fixed draw 3 picks gift 3, which the gold check below expects to be worth 250.
        auto* wheel = show(DailyRewardRoulette::create(RewardRandom::fixed({3})));
        ASSERT_TRUE(wheel) << c.what;
        EXPECT_EQ(wheel->getGiftIndex(), 3) << c.what;
        EXPECT_EQ(wheel->getChildByPath("menu/spin")->isVisible(), c.gives) << c.what;
        EXPECT_EQ(wheel->spin(), c.gives) << c.what;
        EXPECT_FALSE(wheel->spin()) << c.what << ": a second spin";
        // Saved at the spin, before any frame of the animation: a quit now keeps it.
        const std::uint64_t stamp = storedStamp();
        EXPECT_EQ(stamp, static_cast<std::uint64_t>(c.gives ? kNow : c.lastGift)) << c.what;
        EXPECT_EQ(UserData::shared().get<int>(ScoreCounter::storeKey(ScoreCounter::Gold)), c.gives ? 250 : 0)
            << c.what;
        EXPECT_EQ(storedCombo(), 4) << c.what << ": the wheel leaves the combo";
        wheel->removeFromParent();
    }
}

TEST_F(DailyRewardTest, TheWheelsTimerCountsDownAndTheMapOpensIt) {
    // One hour of the 24 is used up, so 23 : 00 : 00 is left; 61 seconds more bring it to 22 : 58
    // : 59.
    store(kNow - 3600, 0);
    map->get_callback_by_description("daily_reward")(nullptr);
    step(0);
    auto* wheel = dynamic_cast<DailyRewardRoulette*>(map->getChooseWindow());
    ASSERT_TRUE(wheel);
    auto* timer = dynamic_cast<sx::Text*>(wheel->getChildByPath("timer"));
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->getString(), "23 : 00 : 00");
    dynamic_cast<eng::ManualClock&>(director()->getClock()).advance(61);
    // Moving the clock runs no frame, so a step of the refresh interval follows to let the text be
    // rewritten.
    step(DailyRewardRoulette::kRefresh);
    EXPECT_EQ(timer->getString(), "22 : 58 : 59");
}

TEST_F(DailyRewardTest, TheMapOffersTheGiftOfTheDayOnceMoreThanOneLevelIsPassed) {
    configure({{"useDailyReward", "yes"}});
    for (int passed : {1, 2}) {
        // Set before the new map runs, because the window is looked for right after that, with no
        // tap in between.
        UserData::shared().level_setCountPassed(passed);
        director()->reset();
        auto* other = runMap();
        // The cast is null both for no window and for one of another kind, so only the daily gift
        // itself is ruled out at one passed level.
        EXPECT_EQ(dynamic_cast<DailyRewardInstant*>(other->getChooseWindow()) != nullptr, passed > 1)
            << passed << " levels passed";
    }
}

}  // namespace
