/*
 * Builds a unit's skills from XML and holds what they share. createUnitSkill picks a class by
 * element tag, and make constructs it and runs its init, which begins with UnitSkill::init for the
 * owner and common attributes. Each declaration sets the attributes and fallbacks of a type name,
 * and the readers look values up by that same name, so the two must change together. SkillUses
 * holds the use count, state filter and event lists for skills that run events.
 */
#include "game/unit/UnitSkill.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/unit/MachineUnit.h"
#include "game/unit/Unit.h"
#include "game/unit/UnitSkillCounter.h"
#include "game/unit/UnitSkillMedic.h"
#include "game/unit/UnitSkillRunTasksByTime.h"
#include "game/unit/UnitSniper.h"
#include "sx/loadxml/xmlLoader.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;
using sx::schema::Type;

const sx::schema::Declaration kSkill("unit/skill", "", [](Type& type) {
    type.attribute("onlystate", Kind::Text);
    type.attribute("unitskill", Kind::Text);
    type.attribute("unitskilllevel", Kind::Int).atLeast(0).fallback("0");
});
const sx::schema::Declaration kSkills("unit/skills", "", [](Type& type) {
    // These tags are the ones createUnitSkill compares against; a new skill needs an entry here, a
    // branch there and a declaration named "unit/skills/" plus its tag.
    for (const char* tag : {"medic", "runeventsbytime", "skillcounter", "rateparameter", "sniper"})
        type.child(tag, std::string("unit/skills/") + tag);
});
// SkillUses::read also asks for "stopunit", which is left to the deriving type:
// "unit/skills/runeventsbytime" declares it with the fallback "no".
const sx::schema::Declaration kUses("unit/skill/uses", "unit/skill", [](Type& type) {
    type.attribute("stopduration", Kind::Float).atLeast(0).fallback("0");
    type.attribute("waitexecution", Kind::Bool).fallback("yes");
    type.attribute("count", Kind::Int).atLeast(-1).fallback("-1");
    type.attribute("onlystates", Kind::WordList);
    // Events, as in the unit's own lists.
    type.child("eventlist", "unit/open").child("eventlistonstop", "unit/open");
});
const sx::schema::Declaration kRate("unit/skills/rateparameter", "unit/skill", [](Type& type) {
    type.attribute("rate", Kind::Float).fallback("1");
    type.attribute("parameter", Kind::Word).words({"health", "armor", "damage"});
});

template <class T>
UnitSkill::Pointer make(const pugi::xml_node& node, Unit* unit) {
    auto skill = sx::make_intrusive<T>();
    // A skill whose init fails is released here with its only pointer, so the caller gets null
    // rather than a half-read object.
    if (!skill->init(node, unit)) return nullptr;
    return skill;
}

}  // namespace

bool UnitSkill::init(const pugi::xml_node& node, Unit* unit) {
    if (!unit) {
        eng::log("unit skill [%s] has no unit; not made", node.name());
        return false;
    }
    // A plain pointer that holds no reference, since the owner itself keeps the skill list.
    _unit = unit;
    const sx::schema::Reader read("unit/skill", node, sx::xmlLoader::currentFile());
    _onlyState = read.text("onlystate");
    _unitSkill = read.text("unitskill");
    _unitSkillLevel = read.integer("unitskilllevel");
    return true;
}

UnitSkill::Pointer createUnitSkill(const pugi::xml_node& node, Unit* unit) {
    const std::string tag = node.name();
    if (tag == "medic") return make<UnitSkillMedic>(node, unit);
    if (tag == "runeventsbytime") return make<UnitSkillRunTasksByTime>(node, unit);
    if (tag == "skillcounter") return make<UnitSkillCounter>(node, unit);
    if (tag == "rateparameter") return make<UnitSkillRateParameter>(node, unit);
    if (tag == "sniper") return make<UnitSniper>(node, unit);
    return nullptr;
}

sx::EventsList loadSkillEvents(const pugi::xml_node& node) {
    sx::EventsList list;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        // An element that yields no event is left out, so the list can be shorter than the
        // element's children. A missing element has no children and gives an empty list.
        if (auto event = sx::xmlLoader::load_event(child)) list.push_back(std::move(event));
    }
    return list;
}

std::string skillStateName(const Unit* unit) {
    const int state = unit->currentState();
    // The table is indexed from 0 to 10; a state outside that, such as -1 or 11, gives an empty
    // name instead of reading past the array.
    return state >= 0 && state < 11 ? MachineUnit::kStateNames[state] : "";
}

bool UnitSkillRateParameter::init(const pugi::xml_node& node, Unit* unit) {
    if (!UnitSkill::init(node, unit)) return false;
    const sx::schema::Reader read("unit/skills/rateparameter", node, sx::xmlLoader::currentFile());
    _rate = read.number("rate");
    _parameter = read.text("parameter");
    return true;
}

void SkillUses::read(const std::string& type, const pugi::xml_node& node) {
    const sx::schema::Reader read(type, node, sx::xmlLoader::currentFile());
    stopUnit = read.flag("stopunit");
    stopDuration = read.number("stopduration");
    waitExecution = read.flag("waitexecution");
    count = read.integer("count");
    onlyStates = read.words("onlystates");
    events = loadSkillEvents(node.child("eventlist"));
    eventsOnStop = loadSkillEvents(node.child("eventlistonstop"));
}

bool SkillUses::allows(const Unit* unit) const {
    return onlyStates.empty() ||
           std::find(onlyStates.begin(), onlyStates.end(), skillStateName(unit)) != onlyStates.end();
}

// A count of 2 gives true, true, then false, and stays at 0. A count of -1 passes both tests
// untouched, so it never runs out.
bool SkillUses::take() {
    if (count == 0) return false;
    if (count > 0) --count;
    return true;
}
