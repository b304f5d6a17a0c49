#pragma once

#include "scenes/daily/DailyReward.h"
#include "sx/IntrusivePtr.h"

// The 24-hour wheel, opened by the map's "daily_reward" (layout "ini/daily_reward/wheel.xml"): a
// random gift of the list, the wheel
// turned to it by the layout ("giftAngle" = index x 360 / n plus four turns, "giftNum" = index + 1,
// both macros while it loads). The label "timer" counts down to the next gift and "menu/spin"
// shows only once 24 hours have passed. "spin" checks the 24 hours, gives the gift and saves at
// once; the layout's event "spin" only shows it.
class DailyRewardRoulette : public DailyReward {
public:
    static constexpr const char* kWheelLayout = "ini/daily_reward/wheel.xml";
    static constexpr const char* kAtlas = "images/rewards/rewards.atlas";
    static constexpr float kRefresh = 0.5f;

    // Null, logged, without a gift list or layout.
    static sx::IntrusivePtr<DailyRewardRoulette> create(RewardRandom random = RewardRandom::fromClock());

    // True when it gave the gift; a press before the 24 hours or a second one does nothing.
    bool spin();
    bool isGiven() const { return _given; }
    void refresh();

    void onEnter() override;
    void update(float dt) override;
    Callback get_callback_by_description(const std::string& name) override;

protected:
    int generateGift() override;

private:
    float _sinceRefresh = 0;
    bool _given = false;
};
