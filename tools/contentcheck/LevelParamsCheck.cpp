// The levels' economy: each campaign level file ini/maps/mapN.xml needs the entry "level_<N+1>"
// that the game reads, or its end pays nothing and shows an error box.
#include <algorithm>
#include <filesystem>

#include "support/LevelParams.h"
#include "tools/contentcheck/ContentCheck.h"

namespace contentcheck {

void checkLevelParams(Checker& checker, const std::vector<std::string>& names) {
    XmlFile table;
    // Without the file there is no economy to check; a file that does not parse was reported.
    if (!table.load((std::filesystem::path(checker.resources()) / LevelParams::kFile).string())) return;
    const pugi::xml_node root = table.root();
    // The game reads "level_1", "level_2", ... and stops at the first number that is missing.
    int read = 0;
    while (root.child(("level_" + std::to_string(read + 1)).c_str())) ++read;

    std::vector<int> levels;
    for (const std::string& name : names) {
        bool online = false;
        int index = 0;
        if (levelFile(name, online, index) && !online) levels.push_back(index);
    }
    std::sort(levels.begin(), levels.end());
    for (const int index : levels) {
        if (index < read) continue;
        const std::string entry = "level_" + std::to_string(index + 1);
        const std::string map = "ini/maps/map" + std::to_string(index) + ".xml";
        if (const pugi::xml_node found = root.child(entry.c_str())) {
            checker.report(LevelParams::kFile, table.lineOf(found),
                           "[" + entry + "] of " + map +
                               " is not read: the levels stop at the missing [level_" +
                               std::to_string(read + 1) + "]");
        } else {
            checker.report(
                LevelParams::kFile, table.lineOf(root),
                "no [" + entry + "] for " + map + ": its end shows \"Sorry, I have not award for level\"");
        }
    }
}

}  // namespace contentcheck
