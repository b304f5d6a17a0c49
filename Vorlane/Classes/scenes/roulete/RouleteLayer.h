#pragma once

#include <string>

#include "scenes/roulete/RouleteWheel.h"
#include "support/RewardRandom.h"
#include "sx/IntrusivePtr.h"
#include "sx/LayerExt.h"

// The ticket roulette (layout "ini/roulete/layer.xml", its element "wheel" the wheel's data): a
// spin costs 5 tickets and pays one of the eight awards, drawn by weight. The spin charges,
// grants and saves in one step; the wheel's turn ("ini/roulete/spin_action.xml" on the node "wheel"),
// the ticks and the congratulation window ("ini/roulete/congratulation.xml") only show it, and "get"
// dismisses them. A press while the wheel turns or while its award is still shown does nothing.
class RouleteLayer : public sx::LayerExt {
public:
    static constexpr const char* kLayout = "ini/roulete/layer.xml";
    static constexpr const char* kSpinAction = "ini/roulete/spin_action.xml";
    static constexpr const char* kNotEnough = "ini/roulete/noenought.xml";
    static constexpr const char* kCongratulation = "ini/roulete/congratulation.xml";
    static constexpr const char* kDialog = "ini/dialogs/roulete.xml";
    static constexpr int kPrice = 5;

    enum class Spin { Spun, NotEnough, Busy, NoWheel };

    // Null, logged, when the layout is missing.
    static sx::IntrusivePtr<RouleteLayer> create(RewardRandom random = RewardRandom::fromClock(),
                                                 const std::string& layout = kLayout);

    Spin spin();
    // Dismisses the congratulation window; the award was given at the spin.
    void get();
    bool isSpinning() const { return _spinning; }
    bool isAwardShown() const { return _congratulation != nullptr; }
    int getDrawn() const { return _drawn; }
    const RouleteWheel& getWheel() const { return _wheel; }

    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    Callback get_callback_by_description(const std::string& name) override;

private:
    void turnWheel(int sector);
    void stop();
    void showCongratulation();
    void showNotEnough();

    RouleteWheel _wheel;
    RewardRandom _random{0};
    std::string _file;
    bool _spinning = false;
    int _drawn = -1;
    sx::IntrusivePtr<sx::LayerExt> _congratulation;
};
