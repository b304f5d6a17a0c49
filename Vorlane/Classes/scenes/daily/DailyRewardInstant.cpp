/*
 * Builds the window in a fixed order: build picks the combo and the gift, these become macros, and
 * only then is the layout that uses them loaded. Nothing is paid until disappearance, where the
 * lock stops a repeated call and isDue is asked once more.
 */
#include "scenes/daily/DailyRewardInstant.h"

#include <string>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "sx/common/macros.h"

sx::IntrusivePtr<DailyRewardInstant> DailyRewardInstant::create(RewardRandom random) {
    if (!eng::FileUtils::getInstance()->isFileExist(kLayout)) {
        eng::log("DailyRewardInstant: layout [%s] not found; no window", kLayout);
        return nullptr;
    }
    auto window = eng::createWithInit<DailyRewardInstant>();
    if (!window || !window->build(std::move(random))) return nullptr;
    std::vector<std::pair<std::string, std::string>> macros{
        {"win_type", std::to_string(window->getGift().type)},
        {"win_count", std::to_string(window->getGift().count)}};
    for (std::size_t i = 0; i < window->_gifts.size(); ++i) {
        const std::string box = "box" + std::to_string(i + 1);
        // Boxes are numbered from 1 but the combo from 0: a combo of 2 makes boxes 1 to 3 active.
        macros.emplace_back(box + "_active", static_cast<int>(i) <= window->_combo ? "1" : "0");
        macros.emplace_back(box + "_type", std::to_string(window->_gifts[i].type));
        macros.emplace_back(box + "_count", std::to_string(window->_gifts[i].count));
    }
    {
        // The macros are meant for this block only, so the layout has to load inside it.
        sx::macros::Temporal scoped(std::move(macros));
        window->load(kLayout);
    }
    for (std::size_t i = 0; i < window->_gifts.size(); ++i)
        if (eng::Node* box = window->getChildByPath("bg/boxes/box" + std::to_string(i + 1)))
            box->setOpacity(static_cast<int>(i) <= window->_combo ? 255 : 110);
    window->setName("daily_reward");
    window->setDisapparanceOnBackButton();
    return sx::IntrusivePtr<DailyRewardInstant>(window.get());
}

int DailyRewardInstant::generateGift() {
    // Reckoned only: stored when the gift is given, so a quit before that changes nothing.
    _combo = isGiftedYesterday() ? getComboCount() + 1 : 0;
    const int n = static_cast<int>(_gifts.size());
    // With 7 gifts, a combo of 6 takes the last one, and from 7 on the gift is drawn at random.
    return _combo < n ? _combo : _random.below(n);
}

void DailyRewardInstant::disappearance() {
    if (!_lock.take()) return;
    _lock.close();
    if (isDue()) {
        giveGift(_combo);
        _given = true;
    } else {
        eng::log("DailyRewardInstant: a gift was already given today; none now");
    }
    DailyReward::disappearance();
}
