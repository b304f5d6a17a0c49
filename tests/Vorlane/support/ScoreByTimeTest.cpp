/*
 * Checks that fuel refills with wall-clock time, both while the game is closed and while it runs.
 * Tests write a fuel amount, a countdown and a time stamp into the store, move the manual clock,
 * and start the refill with a delay and capacity from a small XML file. The refill then turns the
 * elapsed seconds into fuel units and a remaining countdown. Order matters: the clock must be set
 * before the store is stamped, and the store filled before start().
 */
#include "support/ScoreByTime.h"

#include <gtest/gtest.h>

#include <string>

#include "Vorlane/support/ProgressTest.h"
#include "engine/base/Scheduler.h"

namespace {

class ScoreByTimeTest : public test::ProgressTest {
protected:
    // The refill is a shared object, so it is stopped here to keep it from running on into another
    // test.
    void TearDown() override {
        refill().stop();
        ProgressTest::TearDown();
    }
    ScoreByTime& refill() const { return ScoreByTime::shared(); }
    std::string fuelFile(int delay, int capacity) const {
        return writeFile("fuel.xml", "<fuel><delay value=\"" + std::to_string(delay) + "\"/><max value=\"" +
                                         std::to_string(capacity) + "\"/></fuel>");
    }
    // A store as a previous launch left it: fuel, timer and the stamp of now.
    void storeFuel(int fuel, int timer) {
        // The counter keeps its own copy of these values, so it has to be reloaded after the store
        // is written.
        data().write<int>("scores_3", fuel);
        data().write<int>("scores_4", timer);
        data().writeTimeStamp(UserData::kFuelTimeStamp);
        counter().reload();
    }
    int fuel() const { return counter().getMoney(ScoreCounter::Fuel); }
    int timer() const { return counter().getMoney(ScoreCounter::FuelTimer); }
    // Frames of 1/64 s of wall-clock time each (exact in binary, so that seconds add up).
    void play(int frames) {
        // The clock and the frame are moved separately: advance() supplies the wall time and
        // step() runs the frame. 64 frames make one second.
        for (int i = 0; i < frames; ++i) {
            clock().advance(1.0 / 64);
            step(1.0f / 64);
        }
    }
};

struct AwayCase {
    const char* what;
    int fuel, capacity, delay, timer;
    double closedAt;  // wall clock when the game was closed
    double away;      // seconds until it starts again
    int fuelAfter, timerAfter;
};

// 1798761540 is 2026-12-31 23:59:00.
const AwayCase kAway[] = {
    {"two units earned", 3, 10, 60, 40, 1.8e9, 150, 5, 10},
    {"less than the timer", 3, 10, 60, 40, 1.8e9, 30, 3, 10},
    {"exactly the timer", 3, 10, 60, 40, 1.8e9, 40, 4, 60},
    {"full tank", 10, 10, 60, 60, 1.8e9, 1000, 10, 60},
    {"more units than room", 8, 10, 60, 30, 1.8e9, 100000, 10, 60},
    {"above capacity after a purchase", 12, 10, 60, 60, 1.8e9, 500, 12, 60},
    {"across New Year", 3, 10, 60, 40, 1798761540, 150, 5, 10},
    {"clock set back", 3, 10, 60, 40, 1.8e9, -3600, 3, 40},
    {"delay 0: no refill", 3, 10, 0, 40, 1.8e9, 150, 3, 40},
    {"negative delay: no refill", 3, 10, -5, 40, 1.8e9, 150, 3, 40},
};

// With 150 s away and 40 s on the timer, the first unit leaves 110 s, the second takes 60 and
// leaves 50, so 10 s remain on the next. Landing exactly on a unit starts a full delay. A tank at
// or above capacity keeps its fuel, and a clock set back changes nothing.
TEST_F(ScoreByTimeTest, TheTimeAwayRefillsUpToTheCapacity) {
    for (const auto& c : kAway) {
        SCOPED_TRACE(c.what);
        data().clear();
        clock().setWallSeconds(c.closedAt);
        storeFuel(c.fuel, c.timer);
        clock().advance(c.away);
        // Messages of the previous row are dropped, since the check below also expects the message
        // to be absent.
        logLines.clear();
        refill().start(fuelFile(c.delay, c.capacity));
        EXPECT_EQ(fuel(), c.fuelAfter);
        EXPECT_EQ(timer(), c.timerAfter);
        EXPECT_EQ(data().get<int>("scores_3", 0), c.fuelAfter);
        EXPECT_EQ(data().get<int>("scores_4", 0), c.timerAfter);
        EXPECT_EQ(logged("the fuel refill is off"), c.delay <= 0);
        refill().stop();
    }
}

TEST_F(ScoreByTimeTest, AStampOfAnOlderBuildIsReadAcrossNewYear) {
    clock().setWallSeconds(1798761660);  // 2027-01-01 00:01:00
    storeFuel(3, 40);
    // Replaces the stamp just written by storeFuel(). This form carries second, minute, hour and
    // day of the year counted from 0, but no year.
    data().write_string(UserData::kFuelTimeStamp, "0-59-23-364");  // 2026-12-31 23:59:00
    refill().start(fuelFile(60, 10));
    // 120 s away with 40 s left on the timer: two units, 40 s left on the next.
    EXPECT_EQ(fuel(), 5);
    EXPECT_EQ(timer(), 40);
}

// With no stamp in the store, the tank starts full and a first stamp is written.
TEST_F(ScoreByTimeTest, TheFirstLaunchFillsTheTank) {
    refill().start(fuelFile(60, 10));
    EXPECT_EQ(fuel(), 10);
    EXPECT_EQ(timer(), 60);
    EXPECT_NE(data().get_string(UserData::kFuelTimeStamp), "");
}

TEST_F(ScoreByTimeTest, PlayCountsWallClockSecondsWhateverTheTimeScale) {
    storeFuel(3, 60);
    refill().start(fuelFile(60, 10));
    director()->getScheduler()->setTimeScale(4);
    // 640 frames are 10 s, so 60 falls to 50; counting scaled time would have taken 40 s.
    play(640);
    EXPECT_EQ(timer(), 50);
    // A stalled frame loses nothing.
    clock().advance(45);
    step(1.0f / 64);
    EXPECT_EQ(timer(), 5);
    // Six seconds use up the remaining 5, earn a unit and take 1 from the next 60. The total is 10
    // + 45 + 6 = 61.
    play(384);
    EXPECT_EQ(fuel(), 4);
    EXPECT_EQ(timer(), 59);
    EXPECT_EQ(refill().getTotalGameTime(), 61);
}

TEST_F(ScoreByTimeTest, AFullTankDoesNotCountDownUntilFuelIsSpent) {
    storeFuel(10, 60);
    refill().start(fuelFile(60, 10));
    play(640);
    EXPECT_EQ(timer(), 60);
    // Spending makes room, and the countdown then begins from the full 60.
    counter().subMoney(ScoreCounter::Fuel, 1, true, "level_pay");
    play(640);
    EXPECT_EQ(timer(), 50);
}

TEST_F(ScoreByTimeTest, TimeInTheBackgroundIsCountedOnce) {
    storeFuel(3, 40);
    refill().start(fuelFile(60, 10));
    director()->enterBackground();
    refill().savetime();
    clock().advance(150);
    step(1.0f / 60, 10);
    director()->enterForeground();
    refill().checktime();
    EXPECT_EQ(fuel(), 5);
    EXPECT_EQ(timer(), 10);
    // One more frame must not count the 150 s in the background a second time.
    play(1);
    EXPECT_EQ(timer(), 10);
}

TEST_F(ScoreByTimeTest, AnEditedTimerLongerThanAUnitIsCutToOne) {
    storeFuel(3, 5000);
    refill().start(fuelFile(60, 10));
    EXPECT_EQ(timer(), 60);
    EXPECT_EQ(fuel(), 3);
}

}  // namespace
