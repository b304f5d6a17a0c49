/*
 * Writes the clock as a text of five numbers and measures the seconds between such a text and now.
 * Reading goes in two steps: the numbers are parsed and range-checked first, then their count
 * picks the method. Five give a plain subtraction of absolute times, four a comparison of places
 * within the local year.
 */
#include "support/UserDataTimeStamp.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

constexpr long long kDay = 86400;

long long secondsOfYear(int second, int minute, int hour, int dayOfYear) {
    return second + 60LL * minute + 3600LL * hour + kDay * dayOfYear;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

std::string timeStampNow(const eng::Clock& clock) {
    const std::tm now = clock.localTime();
    char text[96];
    std::snprintf(text, sizeof text, "%d-%d-%d-%d-%lld", now.tm_sec, now.tm_min, now.tm_hour, now.tm_yday,
                  static_cast<long long>(std::floor(clock.wallSeconds())));
    return text;
}

std::optional<long long> secondsSinceTimeStamp(std::string_view stamp, const eng::Clock& clock) {
    // The fields as the stamp has them, each brought to a range: a number out of its range (or of
    // any integer's) makes the text no stamp, so no difference below can overflow.
    long long field[5] = {};
    // 60 leaves room for a leap second, and 365 is the last day of a leap year counted from 0.
    const long long highest[5] = {60, 59, 23, 365, LLONG_MAX};
    int fields = 0;
    const char* at = stamp.data();
    const char* const end = stamp.data() + stamp.size();
    while (fields < 5) {
        if (fields > 0) {
            if (at == end || *at != '-') break;
            ++at;
        }
        const auto [next, error] = std::from_chars(at, end, field[fields]);
        // No number here ends the parse without rejecting the text; the count of fields read so
        // far decides below.
        if (error == std::errc::invalid_argument) break;
        if (error != std::errc() || field[fields] < 0 || field[fields] > highest[fields]) return std::nullopt;
        at = next;
        ++fields;
    }
    if (fields == 5) {
        const long long elapsed = static_cast<long long>(std::floor(clock.wallSeconds())) - field[4];
        return elapsed > 0 ? elapsed : 0;
    }
    if (fields != 4) return std::nullopt;
    const std::tm now = clock.localTime();
    const long long nowOfYear = secondsOfYear(now.tm_sec, now.tm_min, now.tm_hour, now.tm_yday);
    const long long thenOfYear = secondsOfYear(static_cast<int>(field[0]), static_cast<int>(field[1]),
                                               static_cast<int>(field[2]), static_cast<int>(field[3]));
    if (thenOfYear <= nowOfYear) return nowOfYear - thenOfYear;
    if (thenOfYear - nowOfYear < kDay) return 0;
    const int lastYear = now.tm_year + 1900 - 1;
    // Puts the stamp in the year before: day 364 seen from day 1 at the same hour, after a 365-day
    // year, gives 1 + 365 - 364 = 2 days.
    return nowOfYear + kDay * (isLeapYear(lastYear) ? 366 : 365) - thenOfYear;
}
