#pragma once

#include <array>
#include <functional>
#include <string>

#include "scenes/slotmachine/SlotMachineData.h"
#include "support/RewardRandom.h"
#include "sx/IntrusivePtr.h"
#include "sx/LayerExt.h"

// The slot machine (layout "ini/slotmachine/layer.xml", its element "slotmachine" the data): a
// gold stake ("stake" + amount), then "spin". The spin is settled when it is pressed: the stake is
// taken, the symbols drawn and the win added and saved in one step, so that closing the machine
// mid-spin loses nothing; the reels' turn and the label "reward/value" only show it. A press while
// the reels turn does nothing; a stake above the gold opens the shop instead.
class SlotMachineLayer : public sx::LayerExt {
public:
    static constexpr const char* kLayout = "ini/slotmachine/layer.xml";
    static constexpr const char* kSpinAction = "ini/slotmachine/spin_action.xml";

    // Null, logged, when the layout is missing or its data is refused. `openShop` runs when a
    // stake is above the gold.
    static sx::IntrusivePtr<SlotMachineLayer> create(std::function<void()> openShop,
                                                     RewardRandom random = RewardRandom::fromClock(),
                                                     const std::string& layout = kLayout);

    // False when ignored (spinning, below 1) or above the gold (the shop opens).
    bool setStake(int stake);
    // False when ignored (spinning, no stake, too little gold).
    bool spin();
    bool isSpinning() const { return _spinning; }
    int getStake() const { return _stake; }
    int getLastWin() const { return _win; }
    const std::array<int, SlotMachineData::kReels>& getSymbols() const { return _symbols; }
    const SlotMachineData& getData() const { return _data; }

    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    Callback get_callback_by_description(const std::string& name) override;

private:
    void stop();
    void showSymbols();

    SlotMachineData _data;
    RewardRandom _random{0};
    std::function<void()> _openShop;
    std::string _file;
    std::array<int, SlotMachineData::kReels> _symbols{1, 1, 1};
    int _stake = 0;
    int _win = 0;
    bool _spinning = false;
};
