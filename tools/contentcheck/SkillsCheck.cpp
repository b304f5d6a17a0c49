// The abilities' numbers (ini/skills.xml): the format as the board reads it (its declaration), a
// distance to road that lets an ability be placed, and a unit description for every ability that
// makes units.
#include "game/SkillParams.h"
#include "sx/schema/Schema.h"
#include "tools/contentcheck/ContentCheck.h"

namespace contentcheck {

void checkSkillsTable(Checker& checker, const XmlFile& file, const std::string& name) {
    const pugi::xml_node root = file.root();
    sx::schema::Validation validation;
    validation.report = [&](const pugi::xml_node& where, const std::string& message) {
        checker.report(name, file.lineOf(where), message);
    };
    sx::schema::validate(*sx::schema::find("skills"), root, validation);

    SkillParams params;
    params.read(root, name);
    if (!(params.distance_to_road > 0))
        checker.report(name, file.lineOf(root), "distance_to_road is not above 0: no ability can be placed");
    for (const pugi::xml_node& ability : root.children()) {
        if (ability.type() != pugi::node_element) continue;
        const std::string abilityName = ability.name();
        // The air strike's button: the strike itself is "airplane_earth" or "airplane_water".
        if (abilityName == "airplane") continue;
        if (!checker.parsed("ini/units/" + abilityName + ".xml"))
            checker.report(
                name, file.lineOf(ability),
                "ability [" + abilityName + "] has no unit description [ini/units/" + abilityName + ".xml]");
        if (!ability.first_child())
            checker.report(name, file.lineOf(ability), "ability [" + abilityName + "] has no level");
    }
}

}  // namespace contentcheck
