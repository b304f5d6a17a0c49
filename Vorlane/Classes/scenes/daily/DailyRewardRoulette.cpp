/*
 * Picks the gift while the window is being created, so the layout knows the stopping angle before
 * anything turns. A successful spin pays and saves first and starts the animation afterwards.
 * Until then update refreshes the countdown and the button at intervals of kRefresh.
 */
#include "scenes/daily/DailyRewardRoulette.h"

#include <cstdio>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/MenuItem.h"
#include "sx/ImageManager.h"
#include "sx/Text.h"
#include "sx/common/macros.h"

sx::IntrusivePtr<DailyRewardRoulette> DailyRewardRoulette::create(RewardRandom random) {
    if (!eng::FileUtils::getInstance()->isFileExist(kWheelLayout)) {
        eng::log("DailyRewardRoulette: layout [%s] not found; no window", kWheelLayout);
        return nullptr;
    }
    sx::ImageManager::shared().load_plist(kAtlas, "rewards");
    auto window = eng::createWithInit<DailyRewardRoulette>();
    if (!window || !window->build(std::move(random))) return nullptr;
    const int n = static_cast<int>(window->_gifts.size());
    // Integer division drops the fraction: index 2 of 7 gifts gives 720 / 7 = 102, passed to the
    // layout as 102 + 1440 = 1542.
    const int angle = window->_gift * 360 / n;
    {
        sx::macros::Temporal scoped(
            {{"giftAngle", std::to_string(angle + 1440)}, {"giftNum", std::to_string(window->_gift + 1)}});
        window->load(kWheelLayout);
    }
    window->setName("daily_reward_wheel");
    window->setDisapparanceOnBackButton();
    window->runEvent("show");
    // Fills in the timer and the button at once instead of after the first interval.
    window->refresh();
    return sx::IntrusivePtr<DailyRewardRoulette>(window.get());
}

int DailyRewardRoulette::generateGift() {
    return _random.below(static_cast<int>(_gifts.size()));
}

void DailyRewardRoulette::onEnter() {
    DailyReward::onEnter();
    scheduleUpdate();
}

void DailyRewardRoulette::update(float dt) {
    _sinceRefresh += dt;
    if (_sinceRefresh < kRefresh) return;
    _sinceRefresh = 0;
    refresh();
}

void DailyRewardRoulette::refresh() {
    const Span left = getTimeToNext24hGift();
    char text[32];
    std::snprintf(text, sizeof text, "%02d : %02d : %02d", left.hours, left.minutes, left.seconds);
    if (auto* timer = dynamic_cast<sx::Text*>(getChildByPath("timer"))) timer->setString(text);
    if (eng::Node* button = getChildByPath("menu/spin")) button->setVisible(!_given && isGifted24hPassed());
}

bool DailyRewardRoulette::spin() {
    // Both checks come before the lock is taken, so a press that is too early does not use up the
    // one spin.
    if (_lock.isHeld() || !isGifted24hPassed()) return false;
    _lock.take();
    if (auto* button = dynamic_cast<eng::MenuItem*>(getChildByPath("menu/spin"))) button->setEnabled(false);
    // The wheel does not count towards the days in a row, so the stored combo is written back
    // unchanged.
    giveGift(getComboCount());
    _given = true;
    runEvent("spin");
    refresh();
    return true;
}

sx::NodeExt::Callback DailyRewardRoulette::get_callback_by_description(const std::string& name) {
    if (name == "spin") return [this](eng::Ref*) { spin(); };
    return DailyReward::get_callback_by_description(name);
}
