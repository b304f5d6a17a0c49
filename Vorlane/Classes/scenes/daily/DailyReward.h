#pragma once

#include <cstdint>
#include <vector>

#include "scenes/daily/DailyGifts.h"
#include "support/OnceLock.h"
#include "support/RewardRandom.h"
#include "sx/LayerExt.h"

namespace eng {
class Clock;
}

// What both daily windows share: the gift list, the stored state ("GameOpenLastTime", the time of
// the last gift in seconds since the epoch, and "GameOpenComboCount", the days in a row with a
// gift) and the calendar questions about it, all asked of the engine's clock.
//
// The instant gift and the 24-hour wheel share the one time stamp. Calendar days are compared
// with their year; a stamp later than now (the clock was moved back) is "gifted today" and never
// "24 hours passed" until the clock catches up, and nothing moves it back.
class DailyReward : public sx::LayerExt {
public:
    static constexpr const char* kGiftsFile = "ini/daily_reward/gifts.xml";
    static constexpr const char* kLayout = "ini/daily_reward/popup.xml";
    static constexpr const char* kLastTimeKey = "GameOpenLastTime";
    static constexpr const char* kComboKey = "GameOpenComboCount";
    static constexpr std::int64_t kDay = 86400;

    struct Span {
        int hours = 0, minutes = 0, seconds = 0;
    };

    static std::int64_t now();
    static std::int64_t getLastGiftTime();
    static int getComboCount();
    static bool isGifted24hPassed();
    static bool isGiftedToday();
    static bool isGiftedYesterday();
    static Span getTimeToNight();
    static Span getTimeToNext24hGift();
    static void incComboCount();
    static void resetComboCount();

    // Whether a and b (seconds since the epoch) fall on the same local calendar date.
    static bool sameDate(std::int64_t a, std::int64_t b, const eng::Clock& clock);

    const DailyGift& getGift() const { return _gifts[_gift]; }
    int getGiftIndex() const { return _gift; }
    const std::vector<DailyGift>& getGifts() const { return _gifts; }

protected:
    // False, logged, when the gift list is missing or empty.
    bool build(RewardRandom random);
    virtual int generateGift() = 0;
    // Stores now as the last gift time and `combo`, applies the gift, saves.
    void giveGift(int combo);

    std::vector<DailyGift> _gifts;
    int _gift = 0;
    RewardRandom _random{0};
    OnceLock _lock;
};
