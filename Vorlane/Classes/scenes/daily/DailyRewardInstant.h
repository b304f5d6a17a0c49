#pragma once

#include "scenes/daily/DailyReward.h"
#include "sx/IntrusivePtr.h"

// The gift of the day, opened by the map: gift c of the list for a combo of c days in a row
// (a random one past the list's end). Layout "ini/daily_reward/popup.xml" with the macros
// "win_type", "win_count" and, for every gift i from 1, "box" + i + "_active", "_type" and
// "_count". Closing it ("close", the back key) gives the gift, once, and only when none was given
// today; the combo is reckoned when the window opens and stored with the gift.
class DailyRewardInstant : public DailyReward {
public:
    // Null, logged, without a gift list or layout.
    static sx::IntrusivePtr<DailyRewardInstant> create(RewardRandom random = RewardRandom::fromClock());
    // Whether a gift can be had now: none today and no stamp in the future.
    static bool isDue() { return !isGiftedToday(); }

    int getCombo() const { return _combo; }
    bool isGiven() const { return _given; }
    void disappearance() override;

protected:
    int generateGift() override;

private:
    int _combo = 0;
    bool _given = false;
};
