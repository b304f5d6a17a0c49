/*
 * Loads the tower table and the level descriptions into a map by kind name, then answers queries
 * from it. Loading takes two passes: readLevels first gathers raw statistics and the largest of
 * each, and only when the whole table is read are they scaled for display. Most queries go through
 * find and at, which settle unknown kinds and levels out of range. The player's choice of kinds
 * and the unlocked levels live in UserData; the map keeps a copy of the choice, which set_playable
 * updates together with the stored one.
 */
#include "game/TowersInfo.h"

#include <algorithm>
#include <cmath>

#include <pugixml.hpp>

#include "Config.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/UserData.h"
#include "sx/Language.h"
#include "sx/common/Conversions.h"
#include "sx/common/Split.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;
using sx::schema::Type;

// The tower table. Its root's children are the laboratory's upgrade values and the kinds (their
// element names are free).
const sx::schema::Declaration kTowers("towers", "", [](Type& type) {
    type.attribute("digcost", Kind::Int).atLeast(0).fallback("0");
    type.attribute("default_playable", Kind::WordList);
    type.child("laboratory_upgrade", "towers/laboratory_upgrade").child("*", "towers/kind");
});
const sx::schema::Declaration kLabUpgrade("towers/laboratory_upgrade", "",
                                          [](Type& type) { type.attribute("value", Kind::Text); });
const sx::schema::Declaration kKind("towers/kind", "", [](Type& type) {
    type.attribute("name", Kind::Word);
    type.child("cost", "towers/prices")
        .child("costlab", "towers/prices")
        .child("sell", "towers/sell")
        .child("minlevel", "towers/minlevel")
        .child("desc", "towers/desc")
        .child("laboratories_params", "towers/laboratories_params");
});
// Comma-separated whole prices, one per level.
const sx::schema::Declaration kPrices("towers/prices", "",
                                      [](Type& type) { type.attribute("value", Kind::Text); });
const sx::schema::Declaration kSell("towers/sell", "", [](Type& type) {
    type.attribute("value", Kind::Float).atLeast(0).fallback("0");
});
const sx::schema::Declaration kMinLevel("towers/minlevel", "", [](Type& type) {
    type.attribute("value", Kind::Int).atLeast(0).fallback("0");
});
const sx::schema::Declaration kDesc("towers/desc", "",
                                    [](Type& type) { type.attribute("value", Kind::TextKey); });
const sx::schema::Declaration kLabParams("towers/laboratories_params", "", [](Type& type) {
    for (const char* name : {"dmg", "rng", "spd"}) type.attribute(name, Kind::Int).atLeast(0).fallback("0");
});

// False for a file that is missing, empty or not well-formed. The parser works on its own copy of
// the text, so the document stays usable after the local string is gone.
bool readDocument(const std::string& path, pugi::xml_document& document) {
    auto* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(path)) return false;
    const std::string text = files->getStringFromFile(path);
    return !text.empty() && document.load_buffer(text.data(), text.size());
}

std::vector<unsigned> readPrices(const pugi::xml_node& node, const std::string& what) {
    std::vector<std::string> items;
    sx::split(items, sx::schema::Reader("towers/prices", node, sxTowersInfo::kFile).text("value"), ',');
    std::vector<unsigned> prices;
    for (const std::string& item : items) {
        const int price = sx::strToInt(item);
        if (price < 0)
            eng::log("[%s] %s: price [%s] below 0; read as 0", sxTowersInfo::kFile, what.c_str(),
                     item.c_str());
        // A negative price still takes its place in the list, because the position is the level:
        // "100,-5,300" gives 100, 0 and 300 for levels 1 to 3.
        prices.push_back(static_cast<unsigned>(std::max(0, price)));
    }
    return prices;
}

// Levels count from 1 and entries from 0: with three entries, level 3 reads entry 2, while levels
// 0 and 4 give beyond.
template <class T>
T at(const std::vector<T>& list, unsigned level, T beyond) {
    return level >= 1 && level <= list.size() ? list[level - 1] : beyond;
}

}  // namespace

void sxTowersInfo::onCreate() {
    load();
}

void sxTowersInfo::load() {
    _towers.clear();
    _labUpgrades.clear();
    _defaultPlayable.clear();
    // The largest values must start again from 0 on a reload; one left from an earlier table could
    // exceed everything in the new one and press the whole scale down.
    _maxDamage = _maxRadius = _maxSpeed = 0;
    _digCost = 0;

    // The display scale runs from 1 to this maximum; one of 1 or less would scale nothing.
    _maxValue = 10;
    if (Config::shared().has("towerparameter_maxvalue")) {
        const float value = Config::shared().get<float>("towerparameter_maxvalue");
        // radiusInPixels divides by this maximum less 1, so exactly 1 must be refused too.
        // Not-a-number fails the comparison, and infinity is caught by the second test.
        if (value > 1 && std::isfinite(value))
            _maxValue = value;
        else
            eng::log("towerparameter_maxvalue [%s] is not above 1; using 10",
                     Config::shared().get("towerparameter_maxvalue").c_str());
    }

    pugi::xml_document document;
    // The tables are already empty here, so after a failure the kinds are unknown to the queries,
    // and neither the choice of kinds nor the unlocks are processed.
    if (!readDocument(kFile, document)) {
        eng::log("tower table [%s] cannot be read; no towers", kFile);
        return;
    }
    const pugi::xml_node root = document.document_element();
    const sx::schema::Reader read("towers", root, kFile);
    _digCost = static_cast<unsigned>(read.integer("digcost"));
    std::vector<std::string> upgrades;
    sx::split(upgrades,
              sx::schema::Reader("towers/laboratory_upgrade", root.child("laboratory_upgrade"), kFile)
                  .text("value"),
              ',');
    for (const std::string& value : upgrades) _labUpgrades.push_back(sx::strToFloat(value));

    for (const pugi::xml_node& node : root.children()) {
        // Comments and other non-element nodes are passed over, as is the upgrade list, which sits
        // among the kinds but was read above.
        if (node.type() != pugi::node_element || std::string(node.name()) == "laboratory_upgrade") continue;
        towerInfo info;
        info.name = sx::schema::Reader("towers/kind", node, kFile).text("name");
        info.costs = readPrices(node.child("cost"), info.name + " cost");
        info.costsLab = readPrices(node.child("costlab"), info.name + " costlab");
        info.sellRate = sx::schema::Reader("towers/sell", node.child("sell"), kFile).number("value");
        info.minLevel = sx::schema::Reader("towers/minlevel", node.child("minlevel"), kFile).integer("value");
        info.desc = sx::Language::shared().string(
            sx::schema::Reader("towers/desc", node.child("desc"), kFile).text("value"));
        const sx::schema::Reader lab("towers/laboratories_params", node.child("laboratories_params"), kFile);
        info.labDamage = static_cast<float>(lab.integer("dmg"));
        info.labRadius = static_cast<float>(lab.integer("rng"));
        info.labSpeed = static_cast<float>(lab.integer("spd"));
        // Level paths are built from the name, so a nameless kind has none to read. It stays in
        // the map, but find and the listings leave it out.
        if (!info.name.empty()) readLevels(info);
        // The repeated entry has had its levels read by now. This does not disturb the largest
        // values, as the same name leads to the same level files.
        if (_towers.count(info.name)) {
            eng::log("[%s] tower kind [%s] is listed twice; the first stays", kFile, info.name.c_str());
            continue;
        }
        // The pair builds its key before its value, so the name is copied before info is moved
        // from.
        _towers.emplace(info.name, std::move(info));
    }

    for (std::string& name : read.words("default_playable")) _defaultPlayable.insert(std::move(name));
    // A table without a default list makes each named kind a default. The size of this set is also
    // the limit in set_playable, so then no kind is refused for want of room.
    if (_defaultPlayable.empty())
        for (const auto& [name, info] : _towers)
            if (!name.empty()) _defaultPlayable.insert(name);

    // The second pass waits for the whole table because a strong tower listed last changes the
    // scale of those before it. After it the lists hold display values, no longer raw ones.
    for (auto& [name, info] : _towers) {
        info.playable =
            UserData::shared().get<bool>("tower_playable_" + name, _defaultPlayable.count(name) != 0);
        for (float& v : info.damage) v = scaled(v, _maxDamage);
        for (float& v : info.radius) v = scaled(v, _maxRadius);
        for (float& v : info.speed) v = scaled(v, _maxSpeed);
    }
    checkAvailabledTowers();
}

float sxTowersInfo::scaled(float value, float largest) const {
    // With nothing to compare with (every level skipped), everything shows the minimum.
    if (!(largest > 0)) return 1;
    // Zero maps to 1 and the largest to the maximum. With a largest of 50 and a maximum of 10, 25
    // becomes 25 / 50 * 9 + 1 = 5.5.
    return value / largest * (_maxValue - 1) + 1;
}

// Appends one entry per level to damage, radius and speed, keeping the three lists equally long,
// and raises the largest values as it goes. The entries are raw until load scales them.
void sxTowersInfo::readLevels(towerInfo& info) {
    // The loop starts with one level and learns the real number from the first file. If that file
    // cannot be read, the kind keeps a single level.
    unsigned levels = 1;
    for (unsigned level = 1; level <= levels; ++level) {
        const std::string path = "ini/units/" + info.name + std::to_string(level) + ".xml";
        pugi::xml_document document;
        if (!readDocument(path, document)) {
            eng::log("[%s] tower [%s] level %u cannot be read; its statistics show the minimum", path.c_str(),
                     info.name.c_str(), level);
            // The zeros hold the level's place, so that later levels keep their index; scaling
            // turns them into 1.
            info.damage.push_back(0);
            info.radius.push_back(0);
            info.speed.push_back(0);
            continue;
        }
        pugi::xml_node root = document.document_element();
        pugi::xml_document templateDocument;
        // Without a readable template this stays a null node, whose lookups give null nodes and
        // default values, so the code below needs no separate case. The template document must
        // outlive it, as a node only points into its document.
        pugi::xml_node base;
        if (const char* file = root.attribute("template").as_string();
            *file && readDocument(file, templateDocument))
            base = templateDocument.document_element();
        // A child is taken whole from one file, not merged: a level with its own "effects" gets
        // nothing from the template's, even for attributes it leaves out.
        auto lent = [&](const char* name) { return root.child(name) ? root.child(name) : base.child(name); };
        if (level == 1) {
            levels = root.attribute("maxlevel").as_uint(0);
            if (levels == 0) levels = base.attribute("maxlevel").as_uint(0);
            // A count absent from both files arrives as 0 and becomes 1; the upper bound keeps a
            // mistyped count from trying a huge number of files.
            levels = std::clamp(levels, 1u, 100u);
        }
        const pugi::xml_node positive = lent("effects").child("positive");
        // Lasting effects add rate times time to the direct damage: damage 10 with fireRate 2 and
        // fireTime 3 gives 16. An effect lacking either number adds 0.
        float damage = positive.attribute("damage").as_float(0);
        for (const char* kind : {"fire", "ice", "electro"})
            damage += positive.attribute((std::string(kind) + "Rate").c_str()).as_float(0) *
                      positive.attribute((std::string(kind) + "Time").c_str()).as_float(0);
        // Unlike the children, the radius falls back to the template by the single attribute.
        const float radius =
            sx::strToFloat(root.attribute("radius").as_string(base.attribute("radius").as_string()));
        const pugi::xml_node params = lent("machine_unit").child("params");
        // Volume times delay plus the charging time makes one cycle, and speed is its inverse, so
        // a shorter cycle ranks higher: 4 * 0.5 + 2 gives a cycle of 4 and a speed of 0.25.
        const float cycle = params.child("state_readyfire").attribute("charge_volume").as_float(0) *
                                params.child("state_readyfire").attribute("delay").as_float(0) +
                            params.child("state_charging").attribute("duration").as_float(0);
        const float speed = cycle > 0 ? 1 / cycle : 0;
        // A level whose numbers do not make a statistic shows the minimum and sets no largest.
        auto keep = [&](float value, const char* what) {
            // Infinity has to be stopped here: as the largest value it would divide every finite
            // statistic down to 0.
            if (value > 0 && std::isfinite(value)) return value;
            eng::log("[%s] tower [%s] level %u: its %s cannot be computed; it shows the minimum",
                     path.c_str(), info.name.c_str(), level, what);
            return 0.f;
        };
        info.damage.push_back(keep(damage, "damage"));
        info.radius.push_back(keep(radius, "radius"));
        info.speed.push_back(keep(speed, "speed"));
        _maxDamage = std::max(_maxDamage, info.damage.back());
        _maxRadius = std::max(_maxRadius, info.radius.back());
        _maxSpeed = std::max(_maxSpeed, info.speed.back());
    }
}

// The pointer leads into the map and is good until the next load, which clears it. The empty name
// is refused even when the map holds a nameless entry.
const sxTowersInfo::towerInfo* sxTowersInfo::find(const std::string& kind) const {
    auto it = _towers.find(kind);
    return it == _towers.end() || kind.empty() ? nullptr : &it->second;
}

unsigned sxTowersInfo::getCost(const std::string& kind, unsigned level) const {
    const towerInfo* info = find(kind);
    // The two failures differ: an unknown kind costs 0, while a known kind at a level outside its
    // list costs kPriceUnknown.
    return info ? at(info->costs, level, kPriceUnknown) : 0;
}

unsigned sxTowersInfo::getCostLab(const std::string& kind, unsigned level) const {
    const towerInfo* info = find(kind);
    return info ? at(info->costsLab, level, kPriceUnknown) : 0;
}

unsigned sxTowersInfo::getSellCost(const std::string& kind, unsigned level) const {
    const towerInfo* info = find(kind);
    if (!info) return 0;
    // A level outside the list sells for 0, not for a share of kPriceUnknown. The fraction is
    // dropped: a price of 75 at a rate of 0.5 gives 37.
    return static_cast<unsigned>(static_cast<float>(at(info->costs, level, 0u)) * info->sellRate);
}

int sxTowersInfo::get_dmg(const std::string& kind, unsigned level) const {
    const towerInfo* info = find(kind);
    // The display value is cut to a whole number, so 5.5 shows as 5. A level the kind does not
    // have gives 0, below the minimum of 1 that existing levels show.
    return info ? static_cast<int>(at(info->damage, level, 0.f)) : 0;
}
int sxTowersInfo::get_rng(const std::string& kind, unsigned level) const {
    const towerInfo* info = find(kind);
    return info ? static_cast<int>(at(info->radius, level, 0.f)) : 0;
}
int sxTowersInfo::get_spd(const std::string& kind, unsigned level) const {
    const towerInfo* info = find(kind);
    return info ? static_cast<int>(at(info->speed, level, 0.f)) : 0;
}
int sxTowersInfo::get_dmg_forlab(const std::string& kind) const {
    const towerInfo* info = find(kind);
    // The laboratory numbers come straight from the table and are not scaled, so they do not
    // compare with the per-level values.
    return info ? static_cast<int>(info->labDamage) : 0;
}
int sxTowersInfo::get_rng_forlab(const std::string& kind) const {
    const towerInfo* info = find(kind);
    return info ? static_cast<int>(info->labRadius) : 0;
}
int sxTowersInfo::get_spd_forlab(const std::string& kind) const {
    const towerInfo* info = find(kind);
    return info ? static_cast<int>(info->labSpeed) : 0;
}

float sxTowersInfo::radiusInPixels(const std::string& kind, unsigned level) const {
    const towerInfo* info = find(kind);
    if (!info) return 0;
    const float value = at(info->radius, level, 0.f);
    if (value < 1) return 0;
    // Undoes scaled: with a largest radius of 300 and a maximum of 10, a radius of 150 was stored
    // as 5.5, and 4.5 * 300 / 9 gives 150 again. A level whose radius could not be read is stored
    // as 1 and gives 0.
    return (value - 1) * _maxRadius / (_maxValue - 1);
}

std::string sxTowersInfo::get_desc(const std::string& kind, unsigned) const {
    const towerInfo* info = find(kind);
    return info ? info->desc : std::string();
}

int sxTowersInfo::get_minlevel(const std::string& kind) const {
    const towerInfo* info = find(kind);
    return info ? info->minLevel : 0;
}

float sxTowersInfo::get_sellRate(const std::string& kind) const {
    const towerInfo* info = find(kind);
    return info ? info->sellRate : 0;
}

unsigned sxTowersInfo::get_levels(const std::string& kind) const {
    const towerInfo* info = find(kind);
    return info ? static_cast<unsigned>(info->damage.size()) : 0;
}

bool sxTowersInfo::isExist(const std::string& kind) const {
    return find(kind) != nullptr;
}

void sxTowersInfo::fetch(std::list<std::string>& list) const {
    for (const auto& [name, info] : _towers)
        if (!name.empty()) list.push_back(name);
}

std::vector<std::string> sxTowersInfo::kinds() const {
    std::list<std::string> list;
    fetch(list);
    return {list.begin(), list.end()};
}

bool sxTowersInfo::get_playable(const std::string& kind, bool stored) const {
    // The stored form asks the player data directly and does not check that the kind is in the
    // table; the other form uses the loaded copy.
    if (stored)
        return UserData::shared().get<bool>("tower_playable_" + kind, _defaultPlayable.count(kind) != 0);
    const towerInfo* info = find(kind);
    return info && info->playable;
}

bool sxTowersInfo::set_playable(const std::string& kind, bool value) {
    auto it = _towers.find(kind);
    if (it == _towers.end() || kind.empty()) return false;
    if (value) {
        // A kind that is already playable must succeed before the limit is tested, or setting it
        // again with a full choice would be refused. Turning a kind off skips these tests.
        if (it->second.playable) return true;
        if (UserData::shared().tower_upgradeLevel(kind) <= 0) return false;
        if (get_playable_count() >= get_playable_count_max()) return false;
    }
    it->second.playable = value;
    // Written along with the copy in the map, so that both forms of get_playable agree and the
    // choice is found again by the next load.
    UserData::shared().write<bool>("tower_playable_" + kind, value);
    return true;
}

unsigned sxTowersInfo::get_playable_count() const {
    unsigned count = 0;
    for (const auto& [name, info] : _towers) count += !name.empty() && info.playable;
    return count;
}

std::string sxTowersInfo::get_playable_tower_name(unsigned index) const {
    for (const auto& [name, info] : _towers)
        if (!name.empty() && info.playable && index-- == 0) return name;
    return {};
}

void sxTowersInfo::fetch_playable_tower_names(std::list<std::string>& list) const {
    for (const auto& [name, info] : _towers)
        if (!name.empty() && info.playable) list.push_back(name);
}

void sxTowersInfo::checkAvailabledTowers() {
    const int passed = UserData::shared().level_getCountPassed();
    for (const auto& [name, info] : _towers) {
        // A kind with minlevel 3 is passed over until three levels are passed.
        if (name.empty() || info.minLevel > passed) continue;
        UserData& data = UserData::shared();
        // Taking the larger value keeps a level the player has already raised, so repeated calls
        // do no harm.
        data.tower_upgradeLevel(name, std::max(1, data.tower_upgradeLevel(name)));
    }
}
