/*
 * Checks that a manual clock changes only through its own calls, and that the director still has a
 * working clock once its own is taken away.
 */
#include "engine/base/Clock.h"

#include <gtest/gtest.h>

#include "support/EngineTest.h"

using namespace eng;

namespace {

class ClockTest : public test::EngineTest {};

TEST_F(ClockTest, AManualClockMovesOnlyWhenTold) {
    ManualClock clock(0);
    EXPECT_EQ(clock.wallSeconds(), 0);
    clock.advance(90061.5);  // one day, one hour, one minute, one second and a half
    EXPECT_EQ(clock.wallSeconds(), 90061.5);
    EXPECT_EQ(clock.processorSeconds(), 90061.5);
    // Counted from zero, this is the second day of 1970: tm_yday starts at 0, and tm_year counts
    // from 1900. The half second is dropped.
    std::tm t = clock.localTime();
    EXPECT_EQ(t.tm_year, 70);
    EXPECT_EQ(t.tm_yday, 1);
    EXPECT_EQ(t.tm_hour, 1);
    EXPECT_EQ(t.tm_min, 1);
    EXPECT_EQ(t.tm_sec, 1);
    clock.setWallSeconds(5);
    EXPECT_EQ(clock.wallSeconds(), 5);
    EXPECT_EQ(clock.processorSeconds(), 90061.5) << "setting the wall clock does not move durations";
}

TEST_F(ClockTest, TheDirectorFallsBackOnTheSystemClock) {
    director()->setClock(nullptr);
    double a = director()->getClock().processorSeconds();
    double b = director()->getClock().processorSeconds();
    EXPECT_LE(a, b);
    // 1.5e9 seconds is about 47.5 years after 1970, so a manual clock started near 0 would fail
    // here.
    EXPECT_GT(director()->getClock().wallSeconds(), 1.5e9);
}

}  // namespace
