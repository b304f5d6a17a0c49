// Towers on the board: building on a place, upgrading level by level, selling, digging out
// places. Prices come from the tower table; money changes only for what was done.
#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "game/TowerPlace.h"
#include "game/TowersInfo.h"
#include "game/UnitName.h"
#include "game/gameboard.h"
#include "game/unit/HeroExp.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/Audio/SoundNames.h"

namespace {

void play(const std::string& sound) {
    sx::AudioEngine::shared().playEffect(sound);
}

// Matches by address, not by id, and gives units.end() when the unit is absent. The iterator is
// good only until the vector next changes.
GameBoard::Units::iterator findIn(GameBoard::Units& units, const Unit* unit) {
    return std::find_if(units.begin(), units.end(),
                        [unit](const GameBoard::UnitPtr& u) { return u.ptr() == unit; });
}

}  // namespace

int GameBoard::getLevelScore() const {
    return ScoreCounter::shared().getMoney(ScoreCounter::Gears);
}

// Subtracts without looking at the balance; charge() is the variant that checks it first.
void GameBoard::spendLevelScore(int price, const std::string& reason) {
    ScoreCounter::shared().subMoney(ScoreCounter::Gears, price, false, reason);
}

// Checks and pays in one step; on false the money is untouched. With 70 gears a price of 70 passes
// and a price of 71 is refused.
bool GameBoard::charge(unsigned price, const std::string& reason) {
    // Equal is enough.
    if (getLevelScore() < static_cast<int>(price)) return false;
    spendLevelScore(static_cast<int>(price), reason);
    return true;
}

void GameBoard::towerAnalytics(const std::string& event, const Unit* tower) {
    if (isOpponentBoard() || !tower) return;
    _reports->analytics(event, {{"tower", tower->getName()},
                                {"level", std::to_string(tower->getLevel())},
                                {"mode", std::to_string(static_cast<int>(_mode))}});
}

// Makes the unit for one level of a kind: kind "abc" with level 2 reads ini/units/abc2.xml. It
// neither charges money nor adds the unit to the board, so a caller can drop out on null with
// nothing to undo.
GameBoard::UnitPtr GameBoard::buildTower(const std::string& kind, unsigned level, const Unit* previous) {
    // Kinds may come from the other player: only plain names with a description.
    const std::string name = kind + std::to_string(level);
    const std::string path = unitDescriptionPath(name);
    if (path.empty() || !eng::FileUtils::getInstance()->isFileExist(path)) {
        eng::log("tower [%s] level %u has no description [%s]; not built", kind.c_str(), level, path.c_str());
        return nullptr;
    }
    UnitPtr tower = Unit::create(this, "ini/units", name + ".xml", previous);
    if (!tower) return nullptr;
    // The descriptions name the kind; a level file that forgets it still counts as the kind.
    if (tower->getName() != kind) {
        eng::log("[%s] names [%s], not its kind [%s]; read as the kind", path.c_str(),
                 tower->getName().c_str(), kind.c_str());
        tower->setName(kind);
        // The clamp matters because the limit is unsigned: a negative level from the user data
        // would otherwise turn into a huge one and lift the limit.
        tower->setMaxLevelForLevel(
            static_cast<unsigned>(std::max(0, UserData::shared().tower_upgradeLevel(kind))));
    }
    tower->setType(kUnitTower);
    // A count of 0 from the table leaves the maximum level as it already is on the unit.
    tower->setLevel(level);
    // The kind's number of levels, whichever level the description is of.
    if (const unsigned levels = sxTowersInfo::shared().get_levels(kind)) tower->setMaxLevel(levels);
    return tower;
}

// The checks run from cheapest to dearest: place, money, then the unit itself. Only after all of
// them pass are money, board and field changed, so every null return leaves the battle as it was.
GameBoard::UnitPtr GameBoard::createTower(const std::string& kind, TowerPlace* place, bool pay) {
    if (!place) return nullptr;
    // An inactive place is dug out first.
    if (!place->getActive()) {
        eng::log("tower [%s] on inactive place [%s]: not built", kind.c_str(), place->getName().c_str());
        return nullptr;
    }
    sxTowersInfo& table = sxTowersInfo::shared();
    // With pay false the tower is free, and the balance check, the sound, the achievements and the
    // spending count are skipped as well.
    const unsigned price = pay ? table.getCost(kind, 1) : 0;
    if (pay && getLevelScore() < static_cast<int>(price)) {
        play(sx::kSoundGameTowerBuyCancel);
        return nullptr;
    }
    // Built first: a tower that cannot be made costs nothing.
    UnitPtr tower = buildTower(kind, 1, nullptr);
    if (!tower) return nullptr;
    if (pay) {
        // The result can be ignored because the balance was compared with the same price above.
        charge(price, "game:buildtower:" + kind);
        _finish.towersSpent += static_cast<int>(price);
        play(sx::kSoundGameTowerBuy);
        achievement("spend_gold", static_cast<int>(price));
        achievement("build_tower", 1);
    }
    // This reference keeps the place alive to the end of the function, even if the field lets go
    // of its own in removeTowerPlace.
    sx::IntrusivePtr<TowerPlace> hold(place);
    tower->setPosition(place->getPosition());
    tower->getMover().setLocation(place->getPosition());
    tower->setCurrentHealth(100);
    // Links the tower's id to the index of its place. removeTower uses it to give the place back,
    // and getTowerInLocation uses it to tell built towers from other units of the tower type.
    _towerPlaces[tower->getId()] = place->getIndex();
    addUnit(tower);
    online_onTowerWasCreated(tower.ptr(), place);
    if (_field) {
        _field->removeTowerPlace(place);
        _field->onCreateUnit(tower.ptr());
    }
    towerAnalytics("TurretAtPlace", tower.ptr());
    return tower;
}

// Without a field there is no selected place, so the call gives null.
GameBoard::UnitPtr GameBoard::createTower(const std::string& kind, bool pay) {
    return createTower(kind, _field ? _field->getSelectedTowerPlace() : nullptr, pay);
}

GameBoard::UnitPtr GameBoard::createTower(const std::string& kind, const eng::Vec2& point, bool pay) {
    return createTower(kind, _field ? _field->getTowerPlaceInLocation(point) : nullptr, pay);
}

// An upgrade replaces the unit: a new one is built for level + 1 and takes over the old one's
// limits, position, health and id. At level 2, with a maximum of 3 and a laboratory limit of 2,
// the call gives null unless ignoreLaboratory is true.
GameBoard::UnitPtr GameBoard::upgradeTower(const UnitPtr& tower, bool ignoreLaboratory, bool pay) {
    if (!tower) return nullptr;
    const unsigned level = tower->getLevel();
    if (level >= tower->getMaxLevel()) return nullptr;
    if (!ignoreLaboratory && level >= tower->getMaxLevelForLevel()) return nullptr;
    ENG_ASSERT(_lock == 0, "towers change only while the units are not walked");
    auto it = findIn(_units, tower.ptr());
    // A tower still in the pending list is not found here and cannot be upgraded yet. A locked
    // board refuses too, since erasing would shift the units under whoever is walking them.
    if (it == _units.end() || _lock > 0) return nullptr;

    const std::string kind = tower->getName();
    const unsigned price = pay ? sxTowersInfo::shared().getCost(kind, level + 1) : 0;
    if (pay && getLevelScore() < static_cast<int>(price)) return nullptr;
    // Built first: when the next level cannot be made, the old tower stays and nothing is paid.
    UnitPtr next = buildTower(kind, level + 1, tower.ptr());
    if (!next) return nullptr;
    if (pay) {
        play(sx::kSoundGameTowerUpgrade);
        charge(price, "game:upgradetower:" + kind);
        // Counts only the step that reaches the top: with a maximum of 3, that is the upgrade from
        // 2 to 3.
        if (level + 1 == tower->getMaxLevel()) achievement("upgrade_towermax", 1);
        _finish.towersSpent += static_cast<int>(price);
        // The name ends in the level being left, so going from 1 to 2 counts under 1.
        achievement("tower_upgrade_" + kind + std::to_string(level), 1);
    }
    next->setLevel(level + 1);
    next->setMaxLevel(tower->getMaxLevel());
    next->setMaxLevelForLevel(tower->getMaxLevelForLevel());
    next->setPosition(tower->getPosition());
    next->getMover().setLocation(tower->getPosition());
    next->setCurrentHealth(tower->getCurrentHealth());
    // The id must carry over, because _towerPlaces is keyed by it: with a new id the tower would
    // lose its place and getTowerInLocation would no longer find it.
    next->setId(tower->getId());

    // Uses the iterator found at the top, so nothing between that search and this line may add
    // units to or remove them from _units.
    _units.erase(it);
    if (_field) _field->removeUnitNode(tower.ptr());
    tower->clear();
    // The new tower is appended, so an upgrade moves it to the end of the join order.
    addUnit(next);
    towerAnalytics("TurretUpgrade", tower.ptr());
    online_onTowerWasUpgraded(next.ptr());
    return next;
}

// Takes the tower off the board and reopens its place; with sell false there is no refund. False
// means nothing changed: the tower was null, not among the joined units, or the board was locked.
bool GameBoard::removeTower(const UnitPtr& tower, bool sell) {
    if (!tower) return false;
    ENG_ASSERT(_lock == 0, "towers change only while the units are not walked");
    auto it = findIn(_units, tower.ptr());
    if (it == _units.end() || _lock > 0) return false;
    UnitPtr hold = tower;
    _units.erase(it);
    const auto place = _towerPlaces.find(tower->getId());
    // The index is copied before the entry is erased, as the iterator is dead afterwards. -1
    // stands for a tower with no recorded place.
    const int index = place == _towerPlaces.end() ? -1 : place->second;
    if (place != _towerPlaces.end()) _towerPlaces.erase(place);
    if (_field) {
        TowerPlaseDef definition;
        definition.position = tower->getPosition();
        // The place comes back active, so a new tower can go there without paying for digging
        // again.
        definition.active = true;
        definition.opponents = _mode == GameMode::multiplayer && isOpponentBoard();
        _field->addTowerPlace(definition, index);
        _field->removeUnitNode(tower.ptr());
    }
    if (sell) {
        const unsigned refund = sxTowersInfo::shared().getSellCost(tower->getName(), tower->getLevel());
        addLevelScore(static_cast<int>(refund));
        // Keeps towersSpent as a net sum: a tower built for 100 and sold for 60 leaves 40 counted.
        _finish.towersSpent -= static_cast<int>(refund);
        achievement("collect_gold", static_cast<int>(refund));
        achievement("sell_tower", 1);
    }
    towerAnalytics("TurretSell", tower.ptr());
    online_onTowerWasSelled(tower.ptr());
    tower->clear();
    return true;
}

// Gives the first match in join order within a distance of less than 10, or null. Pending units
// are not searched.
GameBoard::UnitPtr GameBoard::getTowerInLocation(const eng::Vec2& point) const {
    // Built towers only: bullets carry the tower type too.
    for (const UnitPtr& unit : _units)
        if (unit->getType() == kUnitTower && _towerPlaces.count(unit->getId()) &&
            unit->getPosition().distance(point) < 10)
            return unit;
    return nullptr;
}

// A null or already active place is refused silently; lack of money is refused with the cancel
// sound. The place becomes active only after the price is paid.
bool GameBoard::activateTowerPlace(TowerPlace* place) {
    if (!place || place->getActive()) return false;
    if (!charge(sxTowersInfo::shared().getCostFotDig(), "game:dig")) {
        play(sx::kSoundGameTowerBuyCancel);
        return false;
    }
    play(sx::kSoundGameTowerPlaceActivate);
    place->setActive(true);
    return true;
}

bool GameBoard::isTowerPlace(const eng::Vec2& point) const {
    return _field && _field->getTowerPlaceInLocation(point) != nullptr;
}

// -1 means there is no tower or no place recorded for it.
int GameBoard::getTowerPlaceIndex(const Unit* tower) const {
    if (!tower) return -1;
    auto it = _towerPlaces.find(tower->getId());
    return it == _towerPlaces.end() ? -1 : it->second;
}

void GameBoard::recheckUnlocks() {
    sxTowersInfo::shared().checkAvailabledTowers();
    HeroExp::shared().checkUnlockedHeroes();
}
