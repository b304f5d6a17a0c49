// The tower table (ini/towers.xml): the format as the table reads it (its declaration), and the
// level descriptions every kind needs.
#include <set>

#include "sx/schema/Schema.h"
#include "tools/contentcheck/ContentCheck.h"

namespace contentcheck {

// Validates the tower table against its schema, then walks the kinds once, following each to the
// unit files its name leads to. The walk gathers the kind names in a set, which catches duplicates
// and afterwards serves to test the default playable list, so that test has to come last. A
// problem is reported and the walk goes on; a kind without a name or a first level is dropped
// early, since the later checks build on both.
void checkTowerTable(Checker& checker, const XmlFile& file, const std::string& name) {
    const pugi::xml_node root = file.root();
    sx::schema::Validation validation;
    validation.report = [&](const pugi::xml_node& where, const std::string& message) {
        checker.report(name, file.lineOf(where), message);
    };
    sx::schema::validate(*sx::schema::find("towers"), root, validation);

    std::set<std::string> kinds;
    for (const pugi::xml_node& kind : root.children()) {
        if (kind.type() != pugi::node_element || std::string_view(kind.name()) == "laboratory_upgrade")
            continue;
        const int line = file.lineOf(kind);
        const std::string kindName = kind.attribute("name").as_string();
        if (kindName.empty()) {
            checker.report(name, line, "tower kind without a name: no list shows it");
            continue;
        }
        // The name goes in before the level files are looked at, so a kind whose description is
        // missing still counts as listed for the default playable test. A repeated kind is
        // reported and then checked like the first.
        if (!kinds.insert(kindName).second)
            checker.report(name, line, "tower kind [" + kindName + "] is listed twice");
        const std::string first = "ini/units/" + kindName + "1.xml";
        const XmlFile* level1 = checker.parsed(first);
        if (!level1) {
            checker.report(name, line,
                           "tower kind [" + kindName + "] has no level description [" + first + "]");
            continue;
        }
        // The first level's file says how many levels there are; a missing maxlevel means 1, and
        // the clamp keeps lower values from skipping the level loop.
        int levels = level1->root().attribute("maxlevel").as_int(1);
        if (levels < 1) levels = 1;
        int prices = 0;
        // Prices are counted by commas, plus one if there is a cost element: "100,200,300" has two
        // commas, so three prices. Without the element the count stays 0 and is reported, as
        // levels is at least 1. Surplus prices pass.
        for (char c : std::string(kind.child("cost").attribute("value").as_string())) prices += c == ',';
        if (kind.child("cost")) ++prices;
        if (prices < levels)
            checker.report(name, line,
                           "tower kind [" + kindName + "] has " + std::to_string(levels) + " levels but " +
                               std::to_string(prices) + " prices");
        for (int level = 1; level <= levels; ++level) {
            const std::string path = "ini/units/" + kindName + std::to_string(level) + ".xml";
            const XmlFile* description = level == 1 ? level1 : checker.parsed(path);
            if (!description) {
                checker.report(name, line,
                               "tower kind [" + kindName + "] has no level description [" + path + "]");
                continue;
            }
            // This one is reported against the level's own file and line, not the tower table,
            // because that is where the name has to be changed.
            if (description->root().attribute("name").as_string() != kindName)
                checker.report(path, description->lineOf(description->root()),
                               "a level of tower kind [" + kindName + "] must name the kind (name=\"" +
                                   kindName + "\")");
        }
    }
    for (const std::string& playable : sx::schema::Reader("towers", root, name).words("default_playable"))
        if (!kinds.count(playable))
            checker.report(name, file.lineOf(root),
                           "default playable tower [" + playable + "] is no kind of the table");
}

}  // namespace contentcheck
