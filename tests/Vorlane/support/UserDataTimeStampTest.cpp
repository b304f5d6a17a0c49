/*
 * Checks the conversion between clock times and stored time stamps in both directions. A stamp
 * holds second, minute, hour and day of the year, counted from 0, with the absolute time added in
 * the newer form. Each test sets a manual clock, so that the results do not depend on the real
 * time.
 */
#include "support/UserDataTimeStamp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Local time of the manual clock is UTC. Epochs: 2026-12-31 23:59:00 = 1798761540,
// 2027-01-01 00:01:00 = 1798761660, 2027-03-10 12:00:00 (day 68) = 1804680000,
// 2029-01-01 00:00:30 = 1861920030 (2028 has 366 days).
struct StampCase {
    const char* what;
    double now;
    const char* stamp;
    // Empty means that the stamp cannot be read, which differs from 0 seconds for a clock set
    // back.
    std::optional<long long> elapsed;
};

// Without the absolute time the year must be inferred: from 23:59:00 on day 365 to 00:00:30 on day
// 0 is 60 + 30 = 90 seconds.
const StampCase kCases[] = {
    {"stamp with the date", 1804680150, "0-0-12-68-1804680000", 150},
    {"stamp with the date across New Year", 1798761660, "0-59-23-364-1798761540", 120},
    {"old stamp across New Year", 1798761660, "0-59-23-364", 120},
    {"old stamp across a leap New Year", 1861920030, "0-59-23-365", 90},
    {"old stamp of the same day", 1804680000, "0-0-11-68", 3600},
    {"old stamp, clock set back ten minutes", 1804680000, "0-10-12-68", 0},
    {"stamp with the date, clock set back", 1804680000, "0-10-12-68-1804680600", 0},
    {"no stamp", 1804680000, "abc", std::nullopt},
    {"three fields", 1804680000, "1-2-3", std::nullopt},
    {"day beyond the year", 1804680000, "0-0-0-400", std::nullopt},
    {"empty", 1804680000, "", std::nullopt},
    {"huge negative absolute time", 1804680000, "0-0-12-68--9223372036854775808", std::nullopt},
    {"absolute time beyond any integer", 1804680000, "0-0-12-68-99999999999999999999", std::nullopt},
    {"negative second", 1804680000, "-5-0-12-68", std::nullopt},
    {"field beyond any int", 1804680000, "0-0-4294967296-68", std::nullopt},
    {"hour beyond the day", 1804680000, "0-0-24-68", std::nullopt},
};

TEST(UserDataTimeStamp, DifferencesComeFromTheDateAndNeverGoNegative) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        eng::ManualClock clock(c.now);
        EXPECT_EQ(secondsSinceTimeStamp(c.stamp, clock), c.elapsed);
    }
}

TEST(UserDataTimeStamp, NewStampsKeepTheOldFieldsFirstAndAddTheAbsoluteTime) {
    eng::ManualClock clock(1800000000.75);  // 2027-01-15 08:00:00, day 14
    const std::string stamp = timeStampNow(clock);
    EXPECT_EQ(stamp, "0-0-8-14-1800000000");
    clock.advance(59);
    // The stamp dropped the fraction .75, and the result is in whole seconds too: 59.75 gives 59.
    EXPECT_EQ(secondsSinceTimeStamp(stamp, clock), 59);
}

}  // namespace
