/*
 * Runs a slot machine window in which the result is settled before the reels move. The layout's
 * button names lead to setStake() and spin(); spin() draws the symbols, charges the stake and
 * credits the win, then starts the reel actions and schedules stop(), which shows the stored
 * result. _spinning blocks both entry points from the paid spin until stop(), and _stake is used
 * up by each spin, so a new stake must be chosen every time.
 */
#include "scenes/slotmachine/SlotMachineLayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/ScoreCounter.h"
#include "support/Spending.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/Audio/SoundNames.h"
#include "sx/Text.h"
#include "sx/common/macros.h"
#include "sx/loadxml/xmlLoader.h"

sx::IntrusivePtr<SlotMachineLayer> SlotMachineLayer::create(std::function<void()> openShop,
                                                            RewardRandom random, const std::string& layout) {
    if (!eng::FileUtils::getInstance()->isFileExist(layout)) {
        eng::log("SlotMachineLayer: layout [%s] not found; no slot machine", layout.c_str());
        return nullptr;
    }
    auto machine = eng::createWithInit<SlotMachineLayer>();
    if (!machine) return nullptr;
    // Set before load(), because the layout's "slotmachine" element is read during it and _file
    // names the source in the log.
    machine->_file = layout;
    machine->_random = std::move(random);
    machine->_openShop = std::move(openShop);
    machine->load(layout);
    // A layout without a "slotmachine" element ends here too, since `valid` starts as false.
    if (!machine->_data.valid) {
        eng::log("SlotMachineLayer: [%s] has no usable slot machine data; no window", layout.c_str());
        return nullptr;
    }
    machine->setName("slotmachine");
    machine->setDisapparanceOnBackButton();
    machine->showSymbols();
    machine->runEvent("show");
    return sx::IntrusivePtr<SlotMachineLayer>(machine.get());
}

bool SlotMachineLayer::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "slotmachine") return LayerExt::loadXmlEntity(tag, element);
    _data.read(element, _file);
    return true;
}

bool SlotMachineLayer::setStake(int stake) {
    if (_spinning || stake < 1) return false;
    // Only a check: the gold is taken in spin(). When it falls short, a stake chosen earlier stays
    // in force.
    if (ScoreCounter::shared().getMoney(ScoreCounter::Gold) < stake) {
        if (_openShop) _openShop();
        return false;
    }
    _stake = stake;
    runEvent("unpressbuttons");
    runEvent("onstake" + std::to_string(stake));
    return true;
}

bool SlotMachineLayer::spin() {
    if (_spinning || _stake < 1) return false;
    const int stake = _stake;
    // Drawn before paying, so that the payout goes with the charge in one save.
    std::array<int, SlotMachineData::kReels> steps{};
    for (int& s : steps) s = _random.below(20) + 20 + _random.below(_data.sectionCount);
    // The reel with the fewest steps comes first, so no reel stops before one with a lower number.
    // This must precede the symbols below, as each is worked out from the steps its own reel
    // turns.
    std::sort(steps.begin(), steps.end());
    std::array<int, SlotMachineData::kReels> symbols{};
    // The steps go on from the symbol now showing and wrap around: from symbol 1, 23 steps over 5
    // sections give 24 % 5 = 4.
    for (int r = 0; r < SlotMachineData::kReels; ++r)
        symbols[r] = (_symbols[r] + steps[r]) % _data.sectionCount;
    // The win is gross: a stake of 100 with factor 3 adds 300 after 100 was taken, a gain of 200.
    const int win = _data.factor(symbols) * stake;
    const auto outcome =
        spending::spend({ScoreCounter::Gold, stake, "slotmachine", [win] {
                             if (win > 0) ScoreCounter::shared().addMoney(ScoreCounter::Gold, win, true);
                         }});
    // The gold may have changed since the stake was chosen, so the charge can still fail. The
    // stake is then dropped, while the symbols and the last win stay as they were.
    if (outcome != spending::Outcome::Bought) {
        _stake = 0;
        if (_openShop) _openShop();
        return false;
    }
    _symbols = symbols;
    _win = win;
    _stake = 0;
    _spinning = true;
    if (auto* value = dynamic_cast<sx::Text*>(getChildByPath("reward/value"))) value->setString("");
    runEvent("unpressbuttons");
    float longest = 0;
    for (int r = 0; r < SlotMachineData::kReels; ++r) {
        const float distance = _data.sectionHeight * static_cast<float>(steps[r]);
        // Cut to whole units: 43 steps of height 100 at velocity 1000 take 4.3, which becomes 4.
        const float duration = std::abs(static_cast<float>(static_cast<int>(distance / _data.velocity)));
        longest = std::max(longest, duration);
        eng::Node* reel = getChildByPath("slotmachine/clip/reel_" + std::to_string(r));
        // A reel missing from the layout is not animated, but its duration already counts towards
        // the time of stop().
        if (!reel) continue;
        // Must stay alive while the action file is loaded, as that file takes its duration and
        // distance from these two macros.
        sx::macros::Temporal scoped(
            {{"duration", std::to_string(duration)}, {"dy", std::to_string(-distance)}});
        if (auto action = sx::xmlLoader::load_action_from_file(kSpinAction)) reel->runAction(action.ptr());
    }
    scheduleOnce([this](float) { stop(); }, longest, "slotmachine_stop");
    runEvent("onspin");
    return true;
}

void SlotMachineLayer::stop() {
    _spinning = false;
    sx::AudioEngine::shared().playEffect2(sx::kSoundTada);
    showSymbols();
    if (auto* value = dynamic_cast<sx::Text*>(getChildByPath("reward/value")))
        value->setString(std::to_string(_win));
    runEvent("onstop");
}

void SlotMachineLayer::showSymbols() {
    for (int r = 0; r < SlotMachineData::kReels; ++r) {
        eng::Node* reel = getChildByPath("slotmachine/clip/reel_" + std::to_string(r));
        if (!reel) continue;
        // Stopped before the position is reset, or a running action could move the reel away
        // again. The spin shifted it by -distance, so y goes back to 0 and the label carries the
        // result.
        reel->stopAllActions();
        reel->setPosition(reel->getPosition().x, 0);
        if (auto* symbol = dynamic_cast<sx::Text*>(reel->getChildByName("symbol")))
            symbol->setString(std::to_string(_symbols[r]));
    }
}

sx::NodeExt::Callback SlotMachineLayer::get_callback_by_description(const std::string& name) {
    if (name == "spin") return [this](eng::Ref*) { spin(); };
    if (name.starts_with("stake")) {
        // The number starts after the 5 letters of "stake": "stake100" gives 100. Without digits
        // atoi() gives 0, which setStake() ignores.
        const int stake = std::atoi(name.c_str() + 5);
        return [this, stake](eng::Ref*) { setStake(stake); };
    }
    return LayerExt::get_callback_by_description(name);
}
