/*
 * Answers the calendar questions about the last gift from one stored time stamp, and does the work
 * the daily windows share. A window first calls build, which reads the gifts and has the subclass
 * pick an index through generateGift; giveGift later pays out that pick. Dates are compared in the
 * local zone of the engine's clock.
 */
#include "scenes/daily/DailyReward.h"

#include <algorithm>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "support/UserData.h"

namespace {

const eng::Clock& rewardClock() {
    return eng::Director::getInstance()->getClock();
}

// The clock's local zone as an offset from UTC, read from its own local time of now.
std::int64_t zoneOffset(const eng::Clock& clock) {
    std::tm local = clock.localTime();
    // timegm takes the local fields as if they were UTC, so the difference is the offset: 14:00
    // local against 12:00 UTC gives 7200.
    const std::int64_t localAsUtc = static_cast<std::int64_t>(timegm(&local));
    return localAsUtc - static_cast<std::int64_t>(clock.wallSeconds());
}

}  // namespace

std::int64_t DailyReward::now() {
    return static_cast<std::int64_t>(rewardClock().wallSeconds());
}

std::int64_t DailyReward::getLastGiftTime() {
    const auto stored = UserData::shared().get<std::uint64_t>(kLastTimeKey, 0);
    // A stamp past the 64-bit signed range is no time the game wrote: treated as never given.
    if (stored > static_cast<std::uint64_t>(INT64_MAX)) {
        eng::log("DailyReward: [%s] holds [%llu]; read as never given", kLastTimeKey,
                 static_cast<unsigned long long>(stored));
        return 0;
    }
    return static_cast<std::int64_t>(stored);
}

int DailyReward::getComboCount() {
    return std::max(0, UserData::shared().get<int>(kComboKey, 0));
}

bool DailyReward::sameDate(std::int64_t a, std::int64_t b, const eng::Clock& clock) {
    const std::int64_t offset = zoneOffset(clock);
    const std::time_t ta = static_cast<std::time_t>(a + offset), tb = static_cast<std::time_t>(b + offset);
    std::tm da{}, db{};
    gmtime_r(&ta, &da);
    gmtime_r(&tb, &db);
    return da.tm_year == db.tm_year && da.tm_yday == db.tm_yday;
}

bool DailyReward::isGifted24hPassed() {
    // The comparison is strict, so exactly 86400 seconds after a gift is still too early. A
    // missing stamp reads as 0 and passes.
    return getLastGiftTime() + kDay < now();
}

bool DailyReward::isGiftedToday() {
    const std::int64_t last = getLastGiftTime();
    if (last == 0) return false;
    return last > now() || sameDate(now(), last, rewardClock());
}

bool DailyReward::isGiftedYesterday() {
    const std::int64_t last = getLastGiftTime();
    return last != 0 && last <= now() && sameDate(now() - kDay, last, rewardClock());
}

DailyReward::Span DailyReward::getTimeToNight() {
    const std::tm local = rewardClock().localTime();
    // Counts down to 23:59:59: at 21:30:15 the result is 2, 29, 44. A leap second, 60, is cut to
    // 59 so that the seconds cannot turn negative.
    return {23 - local.tm_hour, 59 - local.tm_min, 59 - std::min(local.tm_sec, 59)};
}

DailyReward::Span DailyReward::getTimeToNext24hGift() {
    const std::int64_t left = std::max<std::int64_t>(0, getLastGiftTime() + kDay - now());
    // A stamp in the future can leave more than a day; the label shows at most a day.
    const int s = static_cast<int>(std::min(left, kDay));
    // 3725 seconds left become 1, 2 and 5.
    return {s / 3600, s / 60 % 60, s % 60};
}

void DailyReward::incComboCount() {
    UserData::shared().write<int>(kComboKey, getComboCount() + 1);
    UserData::shared().save();
}

void DailyReward::resetComboCount() {
    UserData::shared().write<int>(kComboKey, 0);
    UserData::shared().save();
}

bool DailyReward::build(RewardRandom random) {
    _gifts = readDailyGifts(kGiftsFile);
    if (_gifts.empty()) {
        eng::log("DailyReward: [%s] lists no gift; no window", kGiftsFile);
        return false;
    }
    _random = std::move(random);
    // The generator must be in place by now, since generateGift may draw from it. The clamp keeps
    // getGift inside the list whatever index a subclass returns.
    _gift = std::clamp(generateGift(), 0, static_cast<int>(_gifts.size()) - 1);
    return true;
}

void DailyReward::giveGift(int combo) {
    auto& data = UserData::shared();
    data.write<std::uint64_t>(kLastTimeKey, static_cast<std::uint64_t>(now()));
    data.write<int>(kComboKey, combo);
    applyDailyGift(getGift());  // saves the stamp, the combo and the gift together
}
