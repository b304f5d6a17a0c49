/*
 * Starts and ends a trial by swapping the static hero list and the trial experience; a non-empty
 * stored name marks a running trial.
 */
#include "game/HeroTestDriver.h"

#include <algorithm>
#include <cctype>

#include "engine/base/Log.h"
#include "game/gameboard.h"
#include "game/unit/HeroExp.h"
#include "support/UserData.h"

bool HeroTestDriver::setHero(const std::string& name) {
    const std::string digits = name.size() > 4 ? name.substr(4) : "";
    // At most three digits pass, so std::stoi cannot overflow.
    const bool number =
        name.rfind("hero", 0) == 0 && !digits.empty() && digits.size() < 4 &&
        std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); });
    if (!number || std::stoi(digits) < 1) {
        eng::log("hero trial for [%s]: not a hero name; no trial", name.c_str());
        return false;
    }
    // Must run before the name is overwritten, or the earlier hero's trial experience would stay.
    if (!_name.empty()) restoreHero();
    _name = name;
    GameBoard::heroesOnLevel = {std::stoi(digits) - 1};
    HeroExp& exp = HeroExp::shared();
    // Levels count from 0: a maximum of 20 gives 14, a maximum of 10 gives 9.
    const unsigned top = std::min(14u, exp.getMaxLevel() > 0 ? exp.getMaxLevel() - 1 : 0u);
    exp.setTrialEXP(name, exp.getHeroLevelExtValue(top));
    return true;
}

void HeroTestDriver::restoreHero() {
    if (_name.empty()) return;
    GameBoard::heroesOnLevel.clear();
    HeroExp::shared().clearTrialEXP(_name);
    UserData::shared().write<bool>("HeroTestDriveCountLaunched" + _name, true);
    UserData::shared().save();
    _name.clear();
}
