#include "support/UserDataTimeStamp.h"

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
    const std::string text(stamp);
    int second = 0, minute = 0, hour = 0, day = 0;
    long long absolute = 0;
    const int fields =
        std::sscanf(text.c_str(), "%d-%d-%d-%d-%lld", &second, &minute, &hour, &day, &absolute);
    if (fields == 5) {
        const long long elapsed = static_cast<long long>(std::floor(clock.wallSeconds())) - absolute;
        return elapsed > 0 ? elapsed : 0;
    }
    if (fields != 4 || day < 0 || day > 365) return std::nullopt;
    const std::tm now = clock.localTime();
    const long long nowOfYear = secondsOfYear(now.tm_sec, now.tm_min, now.tm_hour, now.tm_yday);
    const long long thenOfYear = secondsOfYear(second, minute, hour, day);
    if (thenOfYear <= nowOfYear) return nowOfYear - thenOfYear;
    if (thenOfYear - nowOfYear < kDay) return 0;
    const int lastYear = now.tm_year + 1900 - 1;
    return nowOfYear + kDay * (isLeapYear(lastYear) ? 366 : 365) - thenOfYear;
}
