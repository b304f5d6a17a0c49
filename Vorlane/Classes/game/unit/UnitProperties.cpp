/*
 * Ties the attributes of a unit description to the fields they set, and declares what such a
 * description may contain. One table serves both ends: Unit::setProperty() looks a name up in it
 * and runs the entry's function, and the "unit" declaration walks the same entries to announce
 * each name with its kind. The declarations after it cover the child elements and refer to one
 * another by type name, so a renamed type has to be renamed wherever it is mentioned.
 * unitDescriptionType() hands out the finished root type.
 */
#include "game/unit/UnitSchema.h"

#include <algorithm>
#include <functional>

#include "game/unit/Unit.h"
#include "sx/common/Conversions.h"
#include "sx/common/Split.h"
#include "sx/common/macros.h"
#include "sx/schema/Schema.h"

// A friend of Unit, which lets the functions in the table write private fields that have no
// setter. A new row is enough to make an attribute both settable and declared; limits on its value
// are added separately in kUnit.
struct UnitPropertyTable {
    using Apply = void (*)(Unit&, const std::string&);
    using K = sx::schema::Kind;
    struct Entry {
        const char* name;
        K kind;
        Apply apply;
    };

    static const std::vector<Entry>& entries() {
        // Built on the first call, so it is ready whether a declaration or setProperty() asks
        // first, even during static initialisation.
        static const std::vector<Entry> table = {
            {"radius", K::Float, [](Unit& u, const std::string& v) { u.setRadius(sx::strToFloat(v)); }},
            {"health", K::Float,
             [](Unit& u, const std::string& v) {
                 // Sets the default, the full and the current health together, so a unit starts
                 // unhurt and setting the attribute again also refills it.
                 u._defaultHealth = u._health = sx::strToFloat(v);
                 u.setCurrentHealth(u._health);
             }},
            {"velocity", K::Float,
             [](Unit& u, const std::string& v) {
                 const float velocity = sx::strToFloat(v);
                 // The default changes along with the current velocity, so this value becomes the
                 // new normal speed and not a passing change.
                 u._mover.setVelocity(velocity);
                 u._mover.setDefaultVelocity(velocity);
             }},
            {"unittype", K::Word, [](Unit& u, const std::string& v) { u.setType(strToUnitType(v)); }},
            {"effect_on_shoot", K::Text, [](Unit& u, const std::string& v) { u._effectOnShoot = v; }},
            {"maxlevel", K::Int,
             [](Unit& u, const std::string& v) { u.setMaxLevel(static_cast<unsigned>(sx::strToInt(v))); }},
            {"damagebysector", K::Bool,
             [](Unit& u, const std::string& v) { u.setDamageBySector(sx::strToBool(v)); }},
            {"sectorangle", K::Float,
             [](Unit& u, const std::string& v) { u.setDamageBySectorAngle(sx::strToFloat(v)); }},
            {"maxtargets", K::Int, [](Unit& u, const std::string& v) { u._maxTargets = sx::strToInt(v); }},
            {"unitlayer", K::Word,
             [](Unit& u, const std::string& v) {
                 // An empty value means any layer, while a missing attribute never gets here and
                 // leaves the earth layer Unit starts with.
                 u.setUnitLayer(v.empty() ? kUnitLayerAny : strToUnitLayer(v));
             }},
            {"sound_onmove", K::Text,
             [](Unit& u, const std::string& v) { u._moveSoundName = sx::macros::parse(v); }},
            {"lifecost", K::Int, [](Unit& u, const std::string& v) { u.setLifeCost(sx::strToInt(v)); }},
            {"allowtargets", K::WordList,
             [](Unit& u, const std::string& v) {
                 std::vector<std::string> layers;
                 sx::split(layers, v, ',');
                 // Starts from no bits, so the list replaces the default of any layer instead of
                 // adding to it: "earth,sky" gives the bits of those two joined.
                 int bits = 0;
                 for (const std::string& layer : layers) bits |= strToUnitLayer(layer);
                 u.setAllowTargets(bits);
             }},
            {"additionalzorder", K::Int,
             [](Unit& u, const std::string& v) { u._additionalZOrder = sx::strToInt(v); }},
            {"exp", K::Float, [](Unit& u, const std::string& v) { u._exp = sx::strToFloat(v); }},
            {"bullet", K::File, [](Unit& u, const std::string& v) { u._bullet = v; }},
            {"bullet_params", K::Text,
             [](Unit& u, const std::string& v) {
                 // Entries are parted by '|' and their fields by ',': angle, value, offset.
                 // "0,1,P|90,2,Q" gives the keys 0 and 90, with P and Q standing for points. An
                 // entry with fewer than three fields is passed over, and fields after the third
                 // are ignored. Angles are read as whole numbers, and a repeated angle replaces
                 // the earlier entry. The map is not emptied first, so a second call adds to what
                 // is there.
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
            {"velocityRate", K::Float,
             [](Unit& u, const std::string& v) { u._effect.velocityRate = sx::strToFloat(v); }},
            {"velocityTime", K::Float,
             [](Unit& u, const std::string& v) { u._effect.velocityTime = sx::strToFloat(v); }},
            {"damage", K::Float, [](Unit& u, const std::string& v) { u._effect.damage = sx::strToFloat(v); }},
            {"allowmenu", K::Text,
             [](Unit& u, const std::string& v) { u.getParamCollection().set("showmenu", v); }},
            // The reward of a creep when the wave gives none.
            {"cost", K::Int,
             [](Unit& u, const std::string& v) {
                 // Clamped before the cast, as a negative number would wrap: -5 would become
                 // 4294967291 with a 32-bit unsigned.
                 u.setCost(static_cast<unsigned>(std::max(0, sx::strToInt(v))));
             }},
            {"turnonattack", K::Bool,
             [](Unit& u, const std::string& v) { u._turnOnAttack = sx::strToBool(v); }},
        };
        return table;
    }

    static bool apply(Unit& unit, const std::string& name, const std::string& value) {
        // Names are compared exactly, including case, as in "velocityRate". A true result says
        // that the name was known, not that the value made sense.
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
    // The table comes first, so a name that NodeExt also knows is taken by the unit. Subclasses
    // such as UnitDesant test their own names before they call this.
    return UnitPropertyTable::apply(*this, name, value) || sx::NodeExt::setProperty(name, value);
}

namespace {

using sx::schema::Kind;
using sx::schema::Type;

// Stands before kUnit because objects at namespace scope in one file are initialised in order, and
// kUnit's function reads this list.
const std::vector<std::string> kLayers = {"earth", "sky", "sea", "any"};

// The unit description: the root's own attributes are the table above; its entities follow.
const sx::schema::Declaration kUnit("unit", "node", [](Type& type) {
    // These two have no row in the table, so UnitPropertyTable does not apply them.
    type.attribute("name", Kind::Text).attribute("template", Kind::File);
    for (const UnitPropertyTable::Entry& entry : UnitPropertyTable::entries()) {
        // The limits below apply to the attribute added last, so they must follow this call within
        // the same pass.
        type.attribute(entry.name, entry.kind);
        const std::string name = entry.name;
        if (name == "unitlayer" || name == "allowtargets") type.words(kLayers);
        if (name == "unittype")
            type.words({"creep", "tower", "desant", "hero", "airbomb", "unstoppable", "other"});
        // Covers maxlevel, maxtargets, lifecost and cost; additionalzorder is let off because it
        // may be negative.
        if (entry.kind == Kind::Int && name != "additionalzorder") type.atLeast(0);
        if (name == "health" || name == "velocity" || name == "radius" || name == "exp") type.atLeast(0);
    }
    // Read by the unit classes that use them (soldiers, heroes, creeps' tints).
    type.attribute("handradius", Kind::Float).atLeast(0).fallback("60");
    // The fallbacks of 60 and 30 repeat the initial values in UnitDesant and must change with
    // them. In isNearestTarget() a sector of 90 already accepts every angle, so larger values make
    // no difference.
    type.attribute("handradiussector", Kind::Float).range(0, 180).fallback("30");
    type.attribute("regeneration", Kind::Float).atLeast(0).fallback("0");
    type.attribute("skill", Kind::Text);
    type.attribute("extraRegenerationValue", Kind::Float).atLeast(0).fallback("0");
    type.attribute("extraRegenerationTime", Kind::Float).atLeast(0).fallback("0");
    for (const char* colour : {"color_fire", "color_ice", "color_electro"})
        type.attribute(colour, Kind::Colour);
    // This type is declared in UnitActiveSkill.cpp and is tied to this element by its name alone.
    type.child("active_skills", "unit/active_skills");
    type.child("machine_unit", "unit/machine_unit")
        .child("effects", "unit/effects")
        .child("mover", "unit/mover")
        .child("extraproperties", "unit/extraproperties")
        .child("skills", "unit/skills")
        .child("resources", "unit/resources");
    // The node loader's own elements, checked as node descriptions.
    for (const char* generic : {"children", "actions", "events", "macroses", "paramcollection"})
        type.child(generic, "unit/open");
});
// Shared by the node loader's elements and the machine's transitions, whose children are not
// listed here.
const sx::schema::Declaration kOpen("unit/open", "", [](Type& type) { type.openChildren(); });

const sx::schema::Declaration kMachine("unit/machine_unit", "", [](Type& type) {
    // The end of the range is exclusive, so this takes entries 1 to 10 of kStateNames and leaves
    // out entry 0. A state added to that array after these needs the upper bound moved, or a
    // description could not start in it.
    std::vector<std::string> states(MachineUnit::kStateNames + 1, MachineUnit::kStateNames + 11);
    type.attribute("start_state", Kind::Word).words(states);
    type.child("transitions", "unit/open").child("params", "unit/machine_unit/params");
});
const sx::schema::Declaration kMachineParams("unit/machine_unit/params", "", [](Type& type) {
    // Has its own type because it takes a charge volume, a delay and a target condition, where the
    // states below share one that holds just a duration.
    type.child("state_readyfire", "unit/machine_unit/readyfire");
    for (const char* state : {"state_waittarget", "state_cocking", "state_charging", "state_relaxation",
                              "state_death", "state_enter"})
        type.child(state, "unit/machine_unit/duration");
});
const sx::schema::Declaration kReadyFire("unit/machine_unit/readyfire", "", [](Type& type) {
    type.attribute("charge_volume", Kind::Int).atLeast(0).fallback("0");
    type.attribute("delay", Kind::Float).atLeast(0).fallback("0");
    type.attribute("havetarget", Kind::Bool).fallback("yes");
});
const sx::schema::Declaration kDuration("unit/machine_unit/duration", "", [](Type& type) {
    type.attribute("duration", Kind::Float).atLeast(0).fallback("0");
});

const sx::schema::Declaration kEffects("unit/effects", "", [](Type& type) {
    type.child("negative", "unit/effects/negative").child("positive", "unit/effects/positive");
});
const sx::schema::Declaration kNegative("unit/effects/negative", "", [](Type& type) {
    type.attribute("velocityMoveRate", Kind::Float).atLeast(0).fallback("1");
    for (const char* name : {"velocityMoveTimeLeft", "armorLowRate", "armorLowTimeLeft"})
        type.attribute(name, Kind::Float).fallback("0");
});
const sx::schema::Declaration kPositive("unit/effects/positive", "", [](Type& type) {
    // sxUnitInfo::fetch() takes damage and armor from this element, so a "damage" set on the root
    // reaches the unit's effect record but not the summary.
    for (const char* name : {"damage", "fireRate", "iceRate", "electroRate", "fireTime", "iceTime",
                             "electroTime", "velocityTime", "armor"})
        type.attribute(name, Kind::Float).fallback("0");
    type.attribute("velocityRate", Kind::Float).atLeast(0).fallback("1");
    type.attribute("isCanStoppedMove", Kind::Bool).fallback("no");
    // Resists divide incoming damage over time: 0 or less is refused (logged) and read as 1.
    for (const char* name : {"fireResist", "electroResist", "iceResist"})
        type.attribute(name, Kind::Float).atLeast(0.001).fallback("1");
});

const sx::schema::Declaration kMover("unit/mover", "",
                                     [](Type& type) { type.child("params", "unit/mover/params"); });
const sx::schema::Declaration kMoverParams("unit/mover/params", "", [](Type& type) {
    // "thresold" is the spelling the descriptions have to use; the type name beside it is internal
    // and spelled differently.
    type.child("allowangles", "unit/mover/angles").child("thresold", "unit/mover/threshold");
});
const sx::schema::Declaration kAngles("unit/mover/angles", "",
                                      [](Type& type) { type.attribute("value", Kind::Text); });
const sx::schema::Declaration kThreshold("unit/mover/threshold", "", [](Type& type) {
    type.attribute("value", Kind::Float).range(0, 360).fallback("0");
});

const sx::schema::Declaration kExtra("unit/extraproperties", "", [](Type& type) {
    // The fallbacks for the three scales, 1, 1 and 0.5, repeat the initial values in Unit::Extra,
    // so a change to one side needs the other.
    type.attribute("electro_pos", Kind::Point).attribute("electro_size", Kind::Text);
    type.attribute("electro_scale", Kind::Float).fallback("1");
    type.attribute("fire_pos", Kind::Point).attribute("fire_scale", Kind::Float).fallback("1");
    type.attribute("freezing_pos", Kind::Point).attribute("freezing_scale", Kind::Float).fallback("0.5");
});

const sx::schema::Declaration kResources("unit/resources", "",
                                         [](Type& type) { type.child("atlas", "unit/resources/atlas"); });
const sx::schema::Declaration kAtlas("unit/resources/atlas", "", [](Type& type) {
    // Neither attribute has a fallback: an atlas entry needs both its name and its path.
    type.attribute("name", Kind::Word).required().attribute("path", Kind::File).required();
});

}  // namespace

const sx::schema::Type& unitDescriptionType() {
    // The result of find() is dereferenced at once, which relies on kUnit above having been
    // constructed. Call this after static initialisation, not from another file's static objects,
    // whose order against this one is not fixed.
    return *sx::schema::find("unit");
}
