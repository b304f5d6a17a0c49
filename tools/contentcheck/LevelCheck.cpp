// Level files: what the board and the field read, and what the waves ask of the routes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "game/GameMode.h"
#include "game/HeadlessField.h"
#include "game/LevelFormat.h"
#include "game/RadiusEllipse.h"
#include "game/RouteSubType.h"
#include "game/UnitLayer.h"
#include "game/UnitName.h"
#include "game/gameboard.h"
#include "sx/loadxml/xmlLoader.h"
#include "sx/schema/Schema.h"
#include "tools/contentcheck/ContentCheck.h"

namespace contentcheck {

namespace {

// Nearer than this to a line creeps walk, a tower place stands on the road.
constexpr float kRoadClearance = 50;
// Tower places whose centres are nearer than this overlap on the field.
constexpr float kPlaceSpacing = 72;

// Everything a check needs to file a report. It holds references only, so the checker, the file
// and the name must outlive it, as they do within one call of checkLevel.
struct Level {
    Checker& checker;
    const XmlFile& file;
    const std::string& name;
    // Chooses the mode the board is loaded in and the wave sections the file must have.
    bool online;

    void report(const pugi::xml_node& node, std::string message) const {
        checker.report(name, file.lineOf(node), std::move(message));
    }
};

// "startwave<N>" or "startwave<N><mode>": the lists the board runs. Read without a regex or a
// throwing conversion: a hostile name may be long.
bool startWaveList(std::string_view name, int& wave, std::string& mode) {
    constexpr std::string_view kPrefix = "startwave";
    if (!name.starts_with(kPrefix)) return false;
    name.remove_prefix(kPrefix.size());
    size_t digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    // Beyond nine digits no mode has that many waves: such a list is never run either way.
    if (digits == 0 || digits > 9) return false;
    // At most nine digits get here, so the largest value, 999999999, fits an int and stoi cannot
    // throw. "startwave12hard" has two digits and gives wave 12 and mode "hard".
    wave = std::stoi(std::string(name.substr(0, digits)));
    mode = std::string(name.substr(digits));
    // An empty mode means the list serves whichever mode is played. Both out-parameters are
    // written before an unknown mode is refused, so a caller may use them only when the result is
    // true.
    return mode.empty() || mode == "normal" || mode == "hard" || mode == "survival" || mode == "multiplayer";
}

struct RouteInfo {
    int line = 0;
    TripleRoute route;
};

// Reads the section twice: the board's loader gives the geometry, and the walk over the elements
// gives lines, duplicates and point counts. The result is in order of name, and a position in it
// is what a creep's route index means in checkCreep.
std::vector<RouteInfo> checkRoutes(const Level& level, const pugi::xml_node& routes) {
    std::map<int, TripleRoute> loaded;
    GameBoard::loadRoutes(loaded, routes, level.name);
    std::map<int, RouteInfo> byIndex;
    for (const pugi::xml_node& element : routes.children()) {
        if (element.type() != pugi::node_element) continue;
        const int index =
            sx::schema::Reader(levelElement("level/route"), element, level.name).integer("name");
        // The first route of an index wins. A dropped duplicate takes no position, so it does not
        // shift the routes after it.
        if (auto it = byIndex.find(index); it != byIndex.end()) {
            level.report(element, "duplicate route index " + std::to_string(index) + " (first at line " +
                                      std::to_string(it->second.line) + "); this one is dropped");
            continue;
        }
        RouteInfo& info = byIndex[index];
        info.line = level.file.lineOf(element);
        // An index the loader did not store gives a default route here rather than an error.
        info.route = loaded[index];
        for (const char* lineName : {"main", "left", "right"}) {
            const pugi::xml_node line = element.child(lineName);
            if (!line) {
                level.report(element, "route " + std::to_string(index) + " has no [" + lineName + "] line");
                continue;
            }
            int points = 0;
            // Only elements count as points; comments and stray text between them add nothing.
            for (const pugi::xml_node& point : line.children()) points += point.type() == pugi::node_element;
            if (points < 2)
                level.report(line, "route " + std::to_string(index) + " line [" + lineName +
                                       "] has fewer than two points");
        }
    }
    // Waves name routes by their position in name order, so names should count from 0.
    std::vector<RouteInfo> ordered;
    int expected = 0;
    for (auto& [index, info] : byIndex) {
        // Names 0, 2, 3 give positions 0, 1, 2, so both 2 and 3 are reported. The route is kept
        // either way, since waves reach it by its position.
        if (index != expected)
            level.checker.report(level.name, info.line,
                                 "route named " + std::to_string(index) + " stands at position " +
                                     std::to_string(expected) +
                                     ": waves count positions; name routes 0, 1, 2...");
        ordered.push_back(info);
        ++expected;
    }
    return ordered;
}

// Borrows the board's own distance calculation by making the line the main one of an otherwise
// empty route. Only the distance is used, not the call's result. The caller leaves out lines of
// fewer than two points.
float distanceToLine(const eng::Vec2& point, const Route& line) {
    TripleRoute probe;
    probe.main = line;
    float distance = 0;
    GameBoard::checkPointOnRoute(point, probe, 0, &distance);
    return distance;
}

// Places are compared with those in the neighbouring cells of a grid this wide (wider than both
// distances above), and each is reported against the first it collides with: a file with thousands
// of places on one spot costs one comparison and one line per place.
constexpr float kPlaceCell = 2 * kPlaceSpacing;

// The number of places the board reads.
size_t checkPlaces(const Level& level, const pugi::xml_node& places, const std::vector<RouteInfo>& routes) {
    // A place already passed, with its line so that a later collision can name it.
    struct Seen {
        eng::Vec2 position;
        int line;
    };
    std::vector<TowerPlaseDef> loaded;
    GameBoard::loadTowerPlaces(loaded, places, level.name);
    std::map<std::pair<long long, long long>, std::vector<Seen>> grid;
    // Cells are 144 wide: x = 150 falls in cell 1 and x = -10 in cell -1. Rounding down rather
    // than towards zero keeps the cells around zero as wide as the rest. The clamp keeps a huge
    // coordinate within long long, as converting a float beyond its range is undefined.
    const auto cellOf = [](const eng::Vec2& p) {
        const auto cell = [](float v) {
            return static_cast<long long>(std::floor(std::clamp(v / kPlaceCell, -1e15f, 1e15f)));
        };
        return std::pair<long long, long long>(cell(p.x), cell(p.y));
    };
    size_t index = 0;
    for (const pugi::xml_node& element : places.children()) {
        if (element.type() != pugi::node_element) continue;
        // The board reads one place per element, in order.
        const eng::Vec2 position = loaded[index++].position;
        for (size_t i = 0; i < routes.size(); ++i) {
            const TripleRoute& route = routes[i].route;
            // Only routes of other layers count as road, so a place may stand under a sky route.
            if (route.type == kUnitLayerSky) continue;
            for (const Route* line : {&route.main, &route.left, &route.right}) {
                // A line without two points has no segment to measure and was reported by
                // checkRoutes. A distance of exactly 50 is accepted.
                if (line->size() < 2 || distanceToLine(position, *line) >= kRoadClearance) continue;
                level.report(element, "tower place stands on the road of route " + std::to_string(i));
                // One line too near is enough: a place gets at most one report for each route, but
                // may get one for several routes.
                break;
            }
        }
        const auto [cx, cy] = cellOf(position);
        bool reported = false;
        // Places at x = 140 and x = 150 are 10 apart yet lie in cells 0 and 1, so the eight cells
        // around must be searched too. Both loops stop at the first collision.
        for (long long dx = -1; dx <= 1 && !reported; ++dx)
            for (long long dy = -1; dy <= 1 && !reported; ++dy) {
                auto cell = grid.find({cx + dx, cy + dy});
                if (cell == grid.end()) continue;
                for (const Seen& other : cell->second) {
                    // Tested before the plain overlap because it costs more: the board drops such
                    // a place. One that meets both conditions against the same neighbour gets this
                    // message alone.
                    if (checkRadiusByEllipse(other.position, position, HeadlessField::kPlaceClickRadius)) {
                        level.report(element, "tower place lies in the click area of the place at line " +
                                                  std::to_string(other.line) + "; the board skips it");
                    } else if (other.position.distance(position) < kPlaceSpacing) {
                        level.report(element,
                                     "tower place overlaps the place at line " + std::to_string(other.line));
                    } else {
                        continue;
                    }
                    reported = true;
                    break;
                }
            }
        // Added after the search, so a place is not compared with itself, and added even when it
        // collided, so later places are compared with it too.
        grid[{cx, cy}].push_back({position, level.file.lineOf(element)});
    }
    return loaded.size();
}

// A creep of that layer gets a road when the route at its index has the layer, or any route has.
bool routeFor(const std::vector<RouteInfo>& routes, int layer) {
    // The creep's own index plays no part here; checkCreep has tested its range before asking.
    for (const RouteInfo& info : routes)
        if (info.route.type == layer) return true;
    return false;
}

// Each test returns on failure, so a creep gets one report at most, and the layer is asked only of
// a known unit with a route index in range.
void checkCreep(const Level& level, const pugi::xml_node& element, const std::string& creep, int routeIndex,
                const std::vector<RouteInfo>& routes) {
    if (!isValidUnitName(creep)) {
        level.report(element, "creep name [" + creep + "] is not a valid unit name");
        return;
    }
    if (!level.checker.unitKnown(creep)) {
        level.report(element, "unknown unit [" + creep + "]");
        return;
    }
    // The index is a position in the ordered routes: with two routes, 0 and 1 are accepted. A
    // level without routes fails here for every known unit.
    if (routeIndex < 0 || routeIndex >= static_cast<int>(routes.size())) {
        level.report(element, "route index " + std::to_string(routeIndex) +
                                  " names no route (the level has " + std::to_string(routes.size()) + ")");
        return;
    }
    const int layer = level.checker.unitLayer(creep);
    // A layer of 0 asks for no particular route.
    if (layer && !routeFor(routes, layer))
        level.report(element, "no route of layer [" + unitLayerToStr(layer) + "] for creep [" + creep + "]");
}

// The number of waves that make creeps.
int checkWaves(const Level& level, const pugi::xml_node& waves, const std::vector<RouteInfo>& routes) {
    int count = 0;
    for (const pugi::xml_node& wave : waves.children()) {
        if (wave.type() != pugi::node_element) continue;
        if (std::string(wave.name()) != "wave") continue;
        const std::string defaultName = wave.attribute("defaultname").as_string();
        const int defaultRoute = wave.attribute("defaultrouteindex").as_int(0);
        const bool dev = wave.attribute("dev").as_bool(false);

        int creeps = 0;
        // A positive count makes the wave from its default attributes alone, and its child
        // elements are not looked at as creeps. Otherwise each child element is one creep.
        if (wave.attribute("count").as_int(0) > 0) {
            // A missing number reads as 0, so leaving an attribute out and writing 0 are reported
            // alike.
            if (defaultName.empty() || wave.attribute("defaulthealthrate").as_float(0) == 0 ||
                wave.attribute("defaultscore").as_float(0) == 0 ||
                wave.attribute("defaultdelay").as_float(0) == 0) {
                level.report(wave,
                             "a wave with [count] needs defaultname, defaulthealthrate, defaultscore and "
                             "defaultdelay");
            }
            // All creeps of such a wave share one name and route, so a single check covers them.
            checkCreep(level, wave, defaultName, defaultRoute, routes);
            creeps = wave.attribute("count").as_int(0);
        } else {
            for (const pugi::xml_node& entry : wave.children()) {
                if (entry.type() != pugi::node_element) continue;
                std::string creep = entry.attribute("name").as_string();
                if (creep.empty()) creep = defaultName;
                int route = entry.attribute("routeindex").as_int(0);
                // 0 stands for "not given": with defaultrouteindex 2, an entry without routeindex
                // and one with routeindex 0 both take route 2.
                if (route == 0) route = defaultRoute;
                checkCreep(level, entry, creep, route, routes);
                ++creeps;
            }
        }
        checkWaveRules(level.checker, level.file, level.name, wave, creeps);
        // Dev waves are checked like the others but not counted, and neither are waves without
        // creeps. The count becomes the limit for wave numbers in checkEvents.
        if (creeps > 0 && !dev) ++count;
    }
    return count;
}

void checkEvents(const Level& level, const pugi::xml_node& events,
                 const std::map<std::string, int>& waveCounts) {
    // Null means the field's lists are not known; checkEvent then does not judge the names that
    // "runevent" gives.
    const std::set<std::string>* fieldLists =
        level.checker.fieldDescribed() ? &level.checker.fieldEventLists() : nullptr;
    for (const pugi::xml_node& list : events.children()) {
        if (list.type() != pugi::node_element) continue;
        const std::string listName = list.attribute("name").as_string();
        int wave = 0;
        std::string mode;
        if (!startWaveList(listName, wave, mode)) {
            level.report(list, "event list [" + listName +
                                   "] is never run: the board runs startwave<N> and "
                                   "startwave<N><mode>");
        } else {
            int waves = 0;
            if (!mode.empty()) {
                auto it = waveCounts.find(mode);
                // A mode without a wave section has no entry and counts as 0 waves, so any list
                // for it is reported.
                waves = it == waveCounts.end() ? 0 : it->second;
            } else {
                // A list without a mode is useful if even one mode reaches its wave, so the
                // longest mode decides. With 10 normal and 15 hard waves, startwave12 passes and
                // startwave12normal is reported.
                for (const auto& [mode, n] : waveCounts) waves = std::max(waves, n);
            }
            // Waves count from 0: of 10 waves the last is startwave9.
            if (wave >= waves)
                level.report(list, "event list [" + listName + "] is never run: the mode has " +
                                       std::to_string(waves) + " waves");
        }
        // The events are checked even when their list is never run. The final true says the field
        // owns them, so "setproperty" may also name a property that only the field takes.
        for (const pugi::xml_node& event : list.children())
            if (event.type() == pugi::node_element)
                checkEvent(level.checker, level.file, level.name, event, fieldLists, true);
    }
}

// The element's own name picks the description file: an element "tree" needs
// ini/maps/animations/tree.xml. The action is optional, but one that is written must build.
void checkDecorations(const Level& level, const pugi::xml_node& decorations) {
    for (const pugi::xml_node& decoration : decorations.children()) {
        if (decoration.type() != pugi::node_element) continue;
        const std::string kind = decoration.name();
        const std::string description = "ini/maps/animations/" + kind + ".xml";
        if (!level.checker.fileExists(description))
            level.report(decoration, "decoration [" + kind + "] has no description [" + description + "]");
        const std::string action = decoration.attribute("action").as_string();
        if (!action.empty() && !sx::xmlLoader::load_action(action))
            level.report(decoration, "action [" + action + "] builds no action");
    }
}

// The level set up as the game sets it up, on a field without a scene.
struct LoadedLevel {
    // Declared before the board because members are destroyed in reverse order: the board, which
    // was given a plain pointer to the field, lets go first.
    sx::IntrusivePtr<HeadlessField> field;
    sx::IntrusivePtr<GameBoard> board;
};

LoadedLevel loadLikeTheGame(const Level& level, int levelIndex) {
    const GameMode mode = level.online ? GameMode::multiplayer : GameMode::normal;
    LoadedLevel loaded{HeadlessField::create(), GameBoard::create()};
    // The field is set before the level is loaded, and checkLevel reads the background from it
    // afterwards.
    loaded.board->setField(loaded.field.ptr());
    loaded.board->loadLevel(levelIndex, mode);
    return loaded;
}

// The board's own reading must agree with what the file says.
void compareWithTheBoard(const Level& level, const GameBoard& board, const std::vector<RouteInfo>& routes,
                         size_t places) {
    const pugi::xml_node root = level.file.root();
    // Only the totals are compared, so the report goes to the root: no single element can be
    // blamed.
    if (board.getCreepsRoutes().size() != routes.size())
        level.report(root, "the board loads " + std::to_string(board.getCreepsRoutes().size()) +
                               " routes where the file has " + std::to_string(routes.size()));
    if (board.getTowerPlaceDefs().size() != places)
        level.report(root, "the board loads " + std::to_string(board.getTowerPlaceDefs().size()) +
                               " tower places where the file has " + std::to_string(places));
}

}  // namespace

// Checks one level file against the schema, then loads it through the real board and walks its
// sections. The order matters: places and waves need the routes, events need the wave counts, and
// the comparison with the board needs the totals of routes and places. A missing section is
// reported and the remaining checks go on with empty data.
void checkLevel(Checker& checker, const XmlFile& file, const std::string& name) {
    bool online = false;
    int index = 0;
    levelFile(name, online, index);
    const Level level{checker, file, name, online};
    const pugi::xml_node root = file.root();
    sx::schema::validate(
        levelElement("level"), root,
        {[&](const pugi::xml_node& where, const std::string& message) { level.report(where, message); }, {}});

    // Loaded first because the background is known only from the field, and kept to the end for
    // the comparison of totals.
    const LoadedLevel loaded = loadLikeTheGame(level, index);
    const std::string& background = loaded.field->getBackground();
    if (!checker.pictureExists(background)) level.report(root, "missing picture [" + background + "]");

    std::vector<RouteInfo> routes;
    if (const pugi::xml_node element = root.child("routes"))
        routes = checkRoutes(level, element);
    else
        level.report(root, "level has no [routes]");

    size_t places = 0;
    if (const pugi::xml_node element = root.child("towerplaces")) {
        places = checkPlaces(level, element, routes);
    } else {
        level.report(root, "level has no [towerplaces]");
    }

    std::map<std::string, int> waveCounts;
    // An online level needs only the multiplayer waves; any other must have all three campaign
    // sections.
    const std::vector<GameMode> modes =
        level.online ? std::vector<GameMode>{GameMode::multiplayer}
                     : std::vector<GameMode>{GameMode::normal, GameMode::hard, GameMode::survival};
    for (const GameMode mode : modes) {
        const char* wavesName = levelWavesElement(mode);
        const pugi::xml_node waves = root.child(wavesName);
        if (!waves) {
            level.report(root, std::string("level has no [") + wavesName + "] for the " + gameModeWord(mode) +
                                   " mode");
            continue;
        }
        waveCounts[gameModeWord(mode)] = checkWaves(level, waves, routes);
    }
    // Without the section this is a null node, which has no children, so events and decorations
    // are optional and raise no report when absent.
    checkEvents(level, root.child("events"), waveCounts);
    checkDecorations(level, root.child("decorations"));
    compareWithTheBoard(level, *loaded.board, routes, places);
}

}  // namespace contentcheck
