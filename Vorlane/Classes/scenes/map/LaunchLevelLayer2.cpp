/*
 * Prepares the window in which a level's mode is picked. create publishes the level's numbers as
 * macros, loads the layout that uses them, and then shows the normal mode. The layout's buttons
 * come back by name through get_callback_by_description to select, which switches the visible
 * nodes and the tabs.
 */
#include "scenes/map/LaunchLevelLayer2.h"

#include "Config.h"
#include "engine/ui/MenuItem.h"
#include "support/LevelParams.h"
#include "support/UserData.h"
#include "sx/Language.h"
#include "sx/common/Conversions.h"
#include "sx/common/macros.h"

sx::IntrusivePtr<LaunchLevelLayer2> LaunchLevelLayer2::create(int level, bool survival) {
    auto layer = eng::createWithInit<LaunchLevelLayer2>();
    layer->_level = level;
    // Must run before load below, since the layout takes its texts and visibility from these
    // macros.
    setMacros(level, survival);
    layer->setName("choose");
    layer->load(survival ? kSurvivalFile : kFile);
    layer->setDisapparanceOnBackButton();
    // A survival window has no modes to switch, so _mode keeps its initial 1 there.
    if (!survival) layer->select(LevelParams::Normal);
    return sx::IntrusivePtr<LaunchLevelLayer2>(layer.get());
}

void LaunchLevelLayer2::setMacros(int level, bool survival) {
    const auto& params = LevelParams::shared();
    const auto& data = UserData::shared();
    const Config& config = Config::shared();
    // The fee as text for one mode. In a survival window the survival fee goes out under the name
    // "cost_normalmode".
    auto fee = [&](int mode) {
        int kind = -1, amount = 0;
        params.getPayForLevel(level, mode, kind, amount);
        return std::to_string(amount);
    };
    const int best = data.level_getScoresByIndex(level);
    const int record = data.get<int>("levelstars_" + std::to_string(level));
    const bool useFuel = config.get<bool>("useFuel");
    using sx::macros::set;
    set("levelindex", std::to_string(level + 1));
    set("cost_normalmode", fee(survival ? LevelParams::Survival : LevelParams::Normal));
    set("cost_hardmode", fee(LevelParams::Hard));
    set("gold_normalmode", std::to_string(params.getAwardGold(level, 3, LevelParams::Normal)));
    set("gold_hardmode", std::to_string(params.getAwardGold(level, 3, LevelParams::Hard)));
    set("tickets_normalmode", std::to_string(params.getTickets(level, LevelParams::Normal)));
    set("tickets_hardmode", std::to_string(params.getTickets(level, LevelParams::Hard)));
    set("preview_caption",
        sx::Language::shared().string("gamechoose_level") + " " + std::to_string(level + 1));
    set("use_fuel", sx::toStr(useFuel));
    set("unuse_fuel", sx::toStr(!useFuel));
    set("with_heroes", sx::toStr(level >= config.get<int>("minLevelHero")));
    // A best result of 2 shows star1 and star2 and hides star3.
    for (int k = 1; k <= 3; ++k) set("star" + std::to_string(k) + "_visible", sx::toStr(k <= best));
    set("starhard_visible", sx::toStr(record > 2));
}

sx::NodeExt::Callback LaunchLevelLayer2::get_callback_by_description(const std::string& name) {
    if (name == "normal") return [this](eng::Ref*) { select(LevelParams::Normal); };
    if (name == "hard") return [this](eng::Ref*) { select(LevelParams::Hard); };
    // Names not handled here go to the base class.
    return LayerExt::get_callback_by_description(name);
}

eng::Node* LaunchLevelLayer2::findNode(const std::string& path) {
    // The top of the window is tried first, so a node there wins over one with the same path in
    // the panel.
    eng::Node* node = getChildByPath(path);
    return node ? node : getChildByPath("panel/" + path);
}

void LaunchLevelLayer2::select(int mode) {
    _mode = mode;
    const bool hard = mode == LevelParams::Hard;
    // A path the layout does not have is skipped, so captions and tabs are optional.
    for (const auto& [path, shown] : {std::pair{"normal", !hard}, std::pair{"hard", hard},
                                      std::pair{"caption/normal", !hard}, std::pair{"caption/hard", hard}})
        if (eng::Node* node = findNode(path)) node->setVisible(shown);
    // The tab of the mode shown cannot be pressed again.
    for (const auto& [path, selected] : {std::pair{"tabs/normal", !hard}, std::pair{"tabs/hard", hard}})
        if (auto* tab = dynamic_cast<eng::MenuItem*>(findNode(path))) tab->setEnabled(!selected);
}
