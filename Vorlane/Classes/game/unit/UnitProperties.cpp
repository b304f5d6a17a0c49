#include "game/unit/UnitProperties.h"

#include <algorithm>
#include <functional>

#include "game/unit/Unit.h"
#include "sx/common/Conversions.h"
#include "sx/common/Split.h"
#include "sx/loadxml/macros.h"

struct UnitPropertyTable {
    using Apply = void (*)(Unit&, const std::string&);
    struct Entry {
        const char* name;
        Apply apply;
    };

    static const std::vector<Entry>& entries() {
        static const std::vector<Entry> table = {
            {"radius", [](Unit& u, const std::string& v) { u.setRadius(sx::strToFloat(v)); }},
            {"health",
             [](Unit& u, const std::string& v) {
                 u._defaultHealth = u._health = sx::strToFloat(v);
                 u.setCurrentHealth(u._health);
             }},
            {"velocity",
             [](Unit& u, const std::string& v) {
                 const float velocity = sx::strToFloat(v);
                 u._mover.setVelocity(velocity);
                 u._mover.setDefaultVelocity(velocity);
             }},
            {"unittype", [](Unit& u, const std::string& v) { u.setType(strToUnitType(v)); }},
            {"effect_on_shoot", [](Unit& u, const std::string& v) { u._effectOnShoot = v; }},
            {"maxlevel",
             [](Unit& u, const std::string& v) { u.setMaxLevel(static_cast<unsigned>(sx::strToInt(v))); }},
            {"damagebysector", [](Unit& u, const std::string& v) { u.setDamageBySector(sx::strToBool(v)); }},
            {"sectorangle",
             [](Unit& u, const std::string& v) { u.setDamageBySectorAngle(sx::strToFloat(v)); }},
            {"maxtargets", [](Unit& u, const std::string& v) { u._maxTargets = sx::strToInt(v); }},
            {"unitlayer",
             [](Unit& u, const std::string& v) {
                 u.setUnitLayer(v.empty() ? kUnitLayerAny : strToUnitLayer(v));
             }},
            {"sound_onmove", [](Unit& u, const std::string& v) { u._moveSoundName = sx::macros::parse(v); }},
            {"lifecost", [](Unit& u, const std::string& v) { u.setLifeCost(sx::strToInt(v)); }},
            {"allowtargets",
             [](Unit& u, const std::string& v) {
                 std::vector<std::string> layers;
                 sx::split(layers, v, ',');
                 int bits = 0;
                 for (const std::string& layer : layers) bits |= strToUnitLayer(layer);
                 u.setAllowTargets(bits);
             }},
            {"additionalzorder",
             [](Unit& u, const std::string& v) { u._additionalZOrder = sx::strToInt(v); }},
            {"exp", [](Unit& u, const std::string& v) { u._exp = sx::strToFloat(v); }},
            {"bullet", [](Unit& u, const std::string& v) { u._bullet = v; }},
            {"bullet_params",
             [](Unit& u, const std::string& v) {
                 std::vector<std::string> items;
                 sx::split(items, v, '|');
                 for (const std::string& item : items) {
                     std::vector<std::string> parts;
                     sx::split(parts, item, ',');
                     if (parts.size() < 3) continue;
                     Unit::BulletParams params;
                     params.key = static_cast<float>(sx::strToInt(parts[0]));
                     params.value = static_cast<float>(sx::strToInt(parts[1]));
                     params.offset = sx::strToPoint(parts[2]);
                     u._bulletParams[params.key] = params;
                 }
             }},
            {"velocityRate",
             [](Unit& u, const std::string& v) { u._effect.velocityRate = sx::strToFloat(v); }},
            {"velocityTime",
             [](Unit& u, const std::string& v) { u._effect.velocityTime = sx::strToFloat(v); }},
            {"damage", [](Unit& u, const std::string& v) { u._effect.damage = sx::strToFloat(v); }},
            {"allowmenu", [](Unit& u, const std::string& v) { u.getParamCollection().set("showmenu", v); }},
            // The reward of a creep when the wave gives none.
            {"cost", [](Unit& u, const std::string& v) { u.setCost(static_cast<unsigned>(std::max(0, sx::strToInt(v)))); }},
            {"turnonattack", [](Unit& u, const std::string& v) { u._turnOnAttack = sx::strToBool(v); }},
        };
        return table;
    }

    static bool apply(Unit& unit, const std::string& name, const std::string& value) {
        for (const Entry& entry : entries()) {
            if (name == entry.name) {
                entry.apply(unit, value);
                return true;
            }
        }
        return false;
    }
};

bool Unit::setProperty(const std::string& name, const std::string& value) {
    return UnitPropertyTable::apply(*this, name, value) || sx::NodeExt::setProperty(name, value);
}

const std::vector<std::string>& unitPropertyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& entry : UnitPropertyTable::entries()) out.push_back(entry.name);
        return out;
    }();
    return names;
}

const std::vector<std::string>& unitEntityNames() {
    static const std::vector<std::string> names = {"machine_unit",    "effects", "mover",
                                                   "extraproperties", "skills",  "paramcollection"};
    return names;
}
