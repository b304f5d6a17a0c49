/*
 * Builds rewards from XML elements and grants them to the player's data. The factory maps the
 * "type" attribute to a class, so registerAwardTypes() has to run before Award::create(); load()
 * then takes the details from the element and get() applies them. Tower awards also depend on two
 * functions handed in from outside, one for the tower names and one for the prices. The names must
 * be set before a "random" award is loaded, the prices before get() pays one out.
 */
#include "support/Award.h"

#include "engine/base/Log.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"
#include "sx/ObjectFactory.h"
#include "sx/common/Random.h"
#include "sx/schema/Schema.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>

namespace {

// A static inside a function is built on first use, so the setter works however early it is
// called. An empty function means that no names were supplied.
AwardTowerUpgrade::TowerNames& towerNames() {
    static AwardTowerUpgrade::TowerNames names;
    return names;
}

AwardTowerUpgrade::UpgradePrice& upgradePrice() {
    static AwardTowerUpgrade::UpgradePrice price;
    return price;
}

}  // namespace

sx::IntrusivePtr<Award> Award::create(const pugi::xml_node& element) {
    auto award = sx::Factory::shared().build<Award>(element.attribute("type").as_string());
    // load() runs only on an award that was made; for an unknown type the null goes back to the
    // caller.
    if (award) award->load(element);
    return award;
}

sx::IntrusivePtr<AwardScore> AwardScore::create() {
    return sx::make_intrusive<AwardScore>();
}

void AwardScore::load(const pugi::xml_node& element) {
    _scoreName = element.attribute("score").as_string();
    _count = element.attribute("count").as_int();
    // The word is turned into a currency kind once, here; -1 marks an unknown word and makes get()
    // do nothing.
    _kind = _scoreName == "gold" ? ScoreCounter::Gold : _scoreName == "ticket" ? ScoreCounter::Tickets : -1;
    if (_kind < 0)
        eng::log("AwardScore: score [%s] is neither gold nor ticket; the award grants nothing",
                 _scoreName.c_str());
}

void AwardScore::get() {
    if (_kind >= 0) ScoreCounter::shared().addMoney(_kind, _count, true);
}

void AwardTowerUpgrade::setTowerNames(TowerNames names) {
    towerNames() = std::move(names);
}

void AwardTowerUpgrade::setUpgradePrice(UpgradePrice price) {
    upgradePrice() = std::move(price);
}

sx::IntrusivePtr<AwardTowerUpgrade> AwardTowerUpgrade::create() {
    return sx::make_intrusive<AwardTowerUpgrade>();
}

void AwardTowerUpgrade::load(const pugi::xml_node& element) {
    _towerName = element.attribute("tower").as_string();
    // A named tower is taken as it is, and whether it can be upgraded is decided in get(). Only
    // "random" needs a choice now, so that the tower can be shown before it is granted.
    if (_towerName != "random") return;
    std::vector<std::string> names = towerNames() ? towerNames()() : std::vector<std::string>();
    // Only a bought tower below the top can take one more level.
    std::erase_if(names, [](const std::string& name) {
        const int level = UserData::shared().tower_upgradeLevel(name);
        return level < 1 || level >= kMaxLevel;
    });
    // The word "random" must not remain, or get() would treat it as a tower's name when the list
    // is empty.
    _towerName.clear();
    if (names.empty()) {
        eng::log("AwardTowerUpgrade: [random] found no tower; the award grants nothing");
        return;
    }
    // The cut to a whole number spreads the picks over the list: with 3 names, 0.5 gives 1.5 and
    // so index 1. A draw of exactly 1 would give 3, which the min() below brings back to 2.
    const auto pick = static_cast<size_t>(sx::rand_0_1() * static_cast<float>(names.size()));
    _towerName = names[std::min(pick, names.size() - 1)];
}

void AwardTowerUpgrade::get() {
    if (_towerName.empty()) return;
    auto& data = UserData::shared();
    // Read again at this point because the level may have changed since load() made its choice.
    const int level = data.tower_upgradeLevel(_towerName);
    if (level >= 1 && level < kMaxLevel) {
        data.tower_upgradeLevel(_towerName, level + 1);
        return;
    }
    // Not bought, or at the top: the level's price in gold instead.
    const int gold = upgradePrice() ? upgradePrice()(_towerName, std::clamp(level + 1, 1, kMaxLevel)) : 0;
    // At level 0 the price is that of level 1; at the top, level + 1 is clamped back to kMaxLevel.
    // Without a price function the gold is 0 and nothing is added.
    eng::log("AwardTowerUpgrade: [%s] is at laboratory level [%d]; paid [%d] gold instead",
             _towerName.c_str(), level, gold);
    if (gold > 0) ScoreCounter::shared().addMoney(ScoreCounter::Gold, gold, true);
}

sx::IntrusivePtr<AwardHeroPoint> AwardHeroPoint::create() {
    return sx::make_intrusive<AwardHeroPoint>();
}

void AwardHeroPoint::load(const pugi::xml_node& element) {
    _points = element.attribute("points").as_int();
}

void AwardHeroPoint::get() {
    auto& data = UserData::shared();
    // Added as long long, since a stored INT_MAX plus 1 would overflow an int. The clamp below
    // then keeps the result at INT_MAX, and a negative `points` cannot bring it under 0.
    const long long sum = static_cast<long long>(data.get_clamped("heropoints_gift", 0, INT_MAX)) + _points;
    data.write<int>("heropoints_gift", static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX)));
}

sx::IntrusivePtr<AwardBonus> AwardBonus::create() {
    return sx::make_intrusive<AwardBonus>();
}

void AwardBonus::load(const pugi::xml_node& element) {
    _index = element.attribute("index").as_int();
    _count = element.attribute("count").as_int();
}

void AwardBonus::get() {
    UserData::shared().bonusitem_add(_index, _count);
}

// The first name stands for all four in the check below, because they are booked together. A new
// award type needs a line here and a declaration further down.
void registerAwardTypes() {
    auto& factory = sx::Factory::shared();
    // The start sequence may run again in one process (tests, a restarted host loop).
    if (factory.isBooked("awardscore")) return;
    factory.book<AwardScore>("awardscore");
    factory.book<AwardTowerUpgrade>("awardtowerupgrade");
    factory.book<AwardHeroPoint>("awardheropoint");
    factory.book<AwardBonus>("awardbonus");
}

namespace {

using sx::schema::Kind;
using sx::schema::Type;

// What each award element accepts; its type names the award ("type" of the element).
const sx::schema::Declaration kAward("award", "",
                                     [](Type& type) { type.attribute("type", Kind::Word).required(); });
// load() reads the node directly instead of through a schema reader. as_int() also gives 0 for a
// missing count, so the fallback declared here agrees with it; keep the two in step.
const sx::schema::Declaration kAwardScore("awardscore", "award", [](Type& type) {
    type.attribute("score", Kind::Word).words({"gold", "ticket"}).attribute("count", Kind::Int).fallback("0");
});
// No word list here: the value is "random" or the name of a tower.
const sx::schema::Declaration kAwardTowerUpgrade("awardtowerupgrade", "award",
                                                 [](Type& type) { type.attribute("tower", Kind::Word); });
const sx::schema::Declaration kAwardHeroPoint("awardheropoint", "award", [](Type& type) {
    type.attribute("points", Kind::Int).fallback("0");
});
// The index has a lower bound, as it is the number of a bonus item; the count has none.
const sx::schema::Declaration kAwardBonus("awardbonus", "award", [](Type& type) {
    type.attribute("index", Kind::Int).atLeast(0).fallback("0").attribute("count", Kind::Int).fallback("0");
});

}  // namespace
