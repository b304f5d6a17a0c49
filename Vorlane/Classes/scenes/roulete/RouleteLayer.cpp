/*
 * Runs one paid spin of the roulette from the press to the dismissed award. create() loads the
 * layout, which hands the wheel's data to loadXmlEntity(); spin() draws the sector, pays and
 * grants, and turnWheel() then plays the result and schedules stop(), which opens the
 * congratulation window. While the wheel turns _spinning refuses further spins, and afterwards the
 * held _congratulation does, until get() clears it. The layout's buttons reach spin() and get()
 * through get_callback_by_description().
 */
#include "scenes/roulete/RouleteLayer.h"

#include <utility>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/ScoreCounter.h"
#include "support/Spending.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/Audio/SoundNames.h"
#include "sx/ImageManager.h"
#include "sx/SmartScene.h"
#include "sx/common/macros.h"
#include "sx/loadxml/xmlLoader.h"

namespace {

constexpr const char* kAtlas = "images/rewards/rewards.atlas";

}  // namespace

sx::IntrusivePtr<RouleteLayer> RouleteLayer::create(RewardRandom random, const std::string& layout) {
    if (!eng::FileUtils::getInstance()->isFileExist(layout)) {
        eng::log("RouleteLayer: layout [%s] not found; no roulette", layout.c_str());
        return nullptr;
    }
    sx::ImageManager::shared().load_plist(kAtlas, "rewards");
    auto roulete = eng::createWithInit<RouleteLayer>();
    if (!roulete) return nullptr;
    roulete->_random = std::move(random);
    // Set before load(), because the wheel element is read during it and names this file in its
    // log lines.
    roulete->_file = layout;
    roulete->setName("roulete");
    roulete->load(layout);
    // A wheel refused after some awards were read has logged its reason in read(); this covers a
    // layout that left the wheel empty.
    if (!roulete->_wheel.valid && roulete->_wheel.sectors.empty())
        eng::log("RouleteLayer: [%s] has no wheel; the roulette does not spin", layout.c_str());
    roulete->setDisapparanceOnBackButton();
    roulete->runEvent("onenter");
    return sx::IntrusivePtr<RouleteLayer>(roulete.get());
}

bool RouleteLayer::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "wheel") return LayerExt::loadXmlEntity(tag, element);
    _wheel.read(element, _file);
    return true;
}

RouleteLayer::Spin RouleteLayer::spin() {
    if (_spinning || _congratulation) return Spin::Busy;
    if (!_wheel.valid) return Spin::NoWheel;
    // The draw comes before the charge, so a wheel that draws nothing costs no tickets.
    const int sector = _wheel.draw(_random);
    if (sector < 0) return Spin::NoWheel;
    Award* award = _wheel.sectors[sector].award.ptr();
    const auto outcome =
        spending::spend({ScoreCounter::Tickets, kPrice, "roulete", [award] { award->get(); }});
    if (outcome != spending::Outcome::Bought) {
        showNotEnough();
        return Spin::NotEnough;
    }
    _drawn = sector;
    _spinning = true;
    turnWheel(sector);
    runEvent("onspin");
    return Spin::Spun;
}

void RouleteLayer::turnWheel(int sector) {
    // Sector 3 gives 3 * 360 / 8 = 135 degrees and an angleTime of 135 / 180 = 0.75; sector 0
    // gives 0 for both.
    const int angle = sector * 360 / RouleteWheel::kSectors;
    sx::IntrusivePtr<eng::Action> action;
    {
        sx::macros::Temporal scoped({{"angle", std::to_string(angle)},
                                     {"angleTime", std::to_string(static_cast<float>(angle) / 180)},
                                     {"loopTime", "2"}});
        action = sx::xmlLoader::load_action_from_file(kSpinAction);
    }
    float duration = 0;
    // An action that did not load leaves the duration at 0: there are no ticks, but stop() is
    // still scheduled, so _spinning does not stay set.
    if (auto* timed = dynamic_cast<eng::FiniteTimeAction*>(action.ptr())) duration = timed->getDuration();
    if (eng::Node* wheel = getChildByPath("wheel"); wheel && action) wheel->runAction(action.ptr());
    float at = 0;
    int k = 0;
    for (float pause : rouleteTickPauses(duration)) {
        // The pauses are summed because each tick is scheduled from now, not from the tick before:
        // pauses of 0.5 and 0.4 fall at 0.5 and 0.9.
        at += pause;
        scheduleOnce([](float) { sx::AudioEngine::shared().playEffect2(sx::kSoundRouletteTick); }, at,
                     "roulete_tick" + std::to_string(k++));
    }
    scheduleOnce([this](float) { stop(); }, duration, "roulete_stop");
}

void RouleteLayer::stop() {
    // Cleared before the window opens: if that fails to load, _congratulation stays null and the
    // next spin is free to start.
    _spinning = false;
    sx::AudioEngine::shared().playEffect2(sx::kSoundTada);
    runEvent("onstop");
    showCongratulation();
}

void RouleteLayer::showCongratulation() {
    const Award* award = _drawn >= 0 ? _wheel.sectors[_drawn].award.ptr() : nullptr;
    std::vector<std::pair<std::string, std::string>> macros{
        {"path_to_award_icon", ""}, {"score", ""}, {"count", ""}, {"towername", ""}};
    // The award's class picks the picture file and fills the macros that go with it; the others
    // stay empty, as they all do for an award of no class listed here.
    if (auto* score = dynamic_cast<const AwardScore*>(award)) {
        macros[0].second = "ini/roulete/congratulation_award_crystals.xml";
        macros[1].second = score->getScoreName();
        macros[2].second = std::to_string(score->getCount());
    } else if (dynamic_cast<const AwardHeroPoint*>(award)) {
        macros[0].second = "ini/roulete/congratulation_award_heropoint.xml";
    } else if (auto* tower = dynamic_cast<const AwardTowerUpgrade*>(award)) {
        macros[0].second = "ini/roulete/congratulation_award_towerpoint.xml";
        macros[3].second = tower->getTowerName();
    }
    sx::macros::Temporal scoped(std::move(macros));
    sx::xmlLoader::DirectoryBooking booking(this);
    _congratulation = sx::xmlLoader::load_node<sx::LayerExt>(kCongratulation);
    if (!_congratulation) {
        eng::log("RouleteLayer: [%s] not loaded; the award was given", kCongratulation);
        return;
    }
    if (sx::SmartScene* scene = getSmartScene()) {
        scene->pushLayer(_congratulation.ptr(), true, false);
    } else {
        addChild(_congratulation.ptr());
    }
    _congratulation->runEvent("onenter");
}

void RouleteLayer::get() {
    if (!_congratulation) return;
    runEvent("onrecv");
    // When the window's own onexit event does not run, the window is removed here. Clearing the
    // reference afterwards is what lets spin() start again.
    if (!_congratulation->runEvent("onexit")) _congratulation->removeFromParent();
    _congratulation = nullptr;
}

void RouleteLayer::showNotEnough() {
    sx::xmlLoader::DirectoryBooking booking(this);
    auto window = sx::xmlLoader::load_node<sx::LayerExt>(kNotEnough);
    if (!window) {
        eng::log("RouleteLayer: [%s] not loaded; too few tickets", kNotEnough);
        return;
    }
    window->setName("not_enought");
    if (sx::SmartScene* scene = getSmartScene()) {
        scene->pushLayer(window.ptr(), true, false);
    } else {
        addChild(window.ptr());
    }
    window->runEvent("onenter");
}

sx::NodeExt::Callback RouleteLayer::get_callback_by_description(const std::string& name) {
    if (name == "spin") return [this](eng::Ref*) { spin(); };
    if (name == "get") return [this](eng::Ref*) { get(); };
    // Works from the sender alone, climbing its parents to the named window, so it needs nothing
    // of this layer.
    if (name == "not_enought_ok")
        return [](eng::Ref* sender) {
            // The "not enough" window's own button: the window it sits in closes.
            for (auto* node = dynamic_cast<eng::Node*>(sender); node; node = node->getParent())
                if (node->getName() == "not_enought") {
                    auto* window = dynamic_cast<sx::LayerExt*>(node);
                    if (!window || !window->runEvent("onexit")) node->removeFromParent();
                    return;
                }
        };
    return LayerExt::get_callback_by_description(name);
}
