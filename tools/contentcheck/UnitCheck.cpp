// Unit descriptions (ini/units/): the format as the unit reads it (its declaration), the template
// chain, the names of states and events the machine knows, and the event lists a unit runs.
#include <algorithm>
#include <regex>
#include <set>
#include <vector>

#include "game/unit/MachineUnit.h"
#include "game/unit/UnitSchema.h"
#include "sx/loadxml/xmlProperties.h"
#include "sx/schema/Schema.h"
#include "tools/contentcheck/ContentCheck.h"

namespace contentcheck {

namespace {

// Checks one unit or bullet description and hands each problem to the checker with its line, going
// on to the next rule instead of stopping at the first. checkUnitDescription drives the rest: the
// template chain, the declared format, a bullet's flight, the state machine, the event lists and
// last the child nodes. State and event names are compared with MachineUnit's own tables, so a
// name unknown there is reported here. The set of event list names has to be complete before the
// first event is checked.
bool isState(const std::string& name) {
    for (int i = 1; i <= MachineUnit::kStateDeath; ++i)
        if (name == MachineUnit::kStateNames[i]) return true;
    return false;
}

// Slot 0 is left out and kEventDie is included, so an event placed after kEventDie in the table
// would be reported as unknown until this bound moves.
bool isEvent(const std::string& name) {
    for (int i = 1; i <= MachineUnit::kEventDie; ++i)
        if (name == MachineUnit::kEventNames[i]) return true;
    return false;
}

// The event lists a unit runs by name.
bool isUnitEventList(const std::string& name) {
    static const std::set<std::string> plain = {
        "on_move", "on_stop", "on_die", "on_die_finish", "on_sleep", "on_cocking", "on_relaxation",
        "on_readyfire", "on_charging", "on_waittarget", "on_enter", "on_shoot",
        // Skills and abilities: a medic's heal, an air strike's start, a mine's blast.
        "on_healing", "run", "on_explode"};
    // The whole name has to match: "on_rotate12", "on_shoot2_byangle-45" and "on_waittarget_1.50"
    // pass, while "on_rotate" without a number and "on_waittarget_1.5" with one decimal do not.
    static const std::regex numbered(
        R"((on_rotate|on_shoot)\d+|on_shoot(\d+)?_byangle-?\d+|on_waittarget_\d+\.\d\d|skill_(de)?activated_\w+)");
    return plain.count(name) || std::regex_match(name, numbered);
}

// Follows the template attribute from file to file until one has none. Each pass adds a new name
// to the chain or returns, so a loop cannot keep it running: if a names b and b names a, the
// second step finds a in the chain and reports "a -> b -> a". Problems further up are reported on
// the root of the file being checked.
void checkTemplates(Checker& checker, const XmlFile& file, const std::string& name) {
    std::vector<std::string> chain{name};
    const XmlFile* current = &file;
    while (current) {
        const pugi::xml_attribute attr = current->root().attribute("template");
        if (!attr) return;
        const std::string next = attr.value();
        if (std::find(chain.begin(), chain.end(), next) != chain.end()) {
            std::string shown;
            for (const std::string& link : chain) shown += link + " -> ";
            checker.report(name, file.lineOf(file.root()), "unit templates loop: " + shown + next);
            return;
        }
        chain.push_back(next);
        current = checker.parsed(next);
        if (!current) {
            checker.report(name, file.lineOf(file.root()), "template [" + next + "] cannot be read");
            return;
        }
    }
}

// A hero's machine also knows "live", its return after death.
void checkMachine(Checker& checker, const XmlFile& file, const std::string& name,
                  const pugi::xml_node& machine, bool hero) {
    for (const pugi::xml_node& transition : machine.child("transitions").children()) {
        if (transition.type() != pugi::node_element) continue;
        const int line = file.lineOf(transition);
        // Only the first attribute counts: its name is the event and its value the state to go to,
        // while the element's name is the state to leave.
        const pugi::xml_attribute attr = transition.first_attribute();
        if (!isState(transition.name()))
            checker.report(name, line,
                           std::string("transition from unknown state [") + transition.name() + "]");
        if (!attr) {
            // Going on from here would test an empty event and an empty state, and report the same
            // gap two more times.
            checker.report(name, line, std::string("transition [") + transition.name() + "] names no event");
            continue;
        }
        if (!isEvent(attr.name()) && !(hero && std::string(attr.name()) == "live"))
            checker.report(name, line, std::string("unknown event [") + attr.name() + "]");
        if (!isState(attr.value()))
            checker.report(name, line, std::string("transition to unknown state [") + attr.value() + "]");
    }
}

}  // namespace

void checkUnitDescription(Checker& checker, const XmlFile& file, const std::string& name) {
    const pugi::xml_node root = file.root();
    checkTemplates(checker, file, name);

    sx::schema::Validation validation;
    validation.report = [&](const pugi::xml_node& where, const std::string& message) {
        // The node's own properties are the loader's (its table knows them).
        if (where == root && message.starts_with("unknown attribute [")) {
            // 19 is the length of "unknown attribute [", so the name runs from there to the
            // bracket: for "unknown attribute [pos]" the bracket is at 22, which leaves 3
            // characters. A change to the schema's wording would break this filter.
            const std::string attribute = message.substr(19, message.find(']') - 19);
            if (sx::xmlLoader::strToPropertyType(attribute) != sx::xmlLoader::kUnknown) return;
        }
        checker.report(name, file.lineOf(where), message);
    };
    // An empty answer lets the value pass. Only values declared as files are looked up on disk.
    validation.check = [&](const sx::schema::Entry& entry, std::string_view value) -> std::string {
        if (entry.kind == sx::schema::Kind::File && !checker.fileExists(std::string(value)))
            return "does not exist";
        return "";
    };
    // A bullet's description is a unit's with the flight's properties.
    const sx::schema::Type* bullet = sx::schema::find("bullet");
    // If no bullet type is registered, the pointer is null and a bullet falls back to the unit's
    // declaration, without the flight check.
    const bool isBullet = bullet && std::string_view(root.name()) == "bullet";
    sx::schema::validate(isBullet ? *bullet : unitDescriptionType(), root, validation);
    if (isBullet) checkBulletFlight(checker, file, name);
    checkMachine(checker, file, name, root.child("machine_unit"),
                 std::string(root.attribute("unittype").as_string()) == "hero");

    // Names are gathered in a pass of their own so that checkEvent gets the full set, including
    // lists that stand further down the file.
    std::set<std::string> lists;
    for (const pugi::xml_node& list : root.child("events").children())
        if (list.type() == pugi::node_element) lists.insert(list.attribute("name").as_string());
    for (const pugi::xml_node& list : root.child("events").children()) {
        if (list.type() != pugi::node_element) continue;
        const std::string listName = list.attribute("name").as_string();
        if (!isUnitEventList(listName))
            checker.report(name, file.lineOf(list), "event list [" + listName + "] is never run by a unit");
        for (const pugi::xml_node& event : list.children())
            if (event.type() == pugi::node_element) checkEvent(checker, file, name, event, &lists, false);
    }
    for (const pugi::xml_node& child : root.child("children").children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string image = child.attribute("image").as_string();
        // The picture's name follows the "::": in "a::b.png" the separator is at 1 and the name
        // starts at 3. An image without a separator is not looked up here.
        const size_t separator = image.find("::");
        if (separator != std::string::npos && !checker.pictureExists(image.substr(separator + 2)))
            checker.report(name, file.lineOf(child), "picture [" + image + "] is in no atlas");
        checkNodeElement(checker, file, name, child, child.attribute("type").as_string());
    }
}

}  // namespace contentcheck
