/*
 * Loads a level file into the board and answers questions about its routes. `loadLevel` reads
 * parameters, routes, tower places, events and waves from one XML document, then starts the game
 * if there is a field, hands over the routes and places, and adds heroes where wanted. Later,
 * `getRandomRoute` picks the line a creep walks, while `getRoute` and `checkPointOnRoute` measure
 * how near a point is to a route's main line. The field is optional and is tested before each use.
 */
#include "game/gameboard.h"

#include "support/ScoreCounter.h"

#include <algorithm>

#include "Config.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "game/DesignScale.h"
#include "game/LevelFormat.h"
#include "sx/common/Conversions.h"
#include "sx/common/Geometry.h"
#include "sx/common/Log.h"
#include "sx/common/Split.h"
#include "sx/loadxml/xmlLoader.h"

namespace {

// The distance of a line that has no segment: farther than anything on a map.
constexpr float kNoDistance = 2e36f;

// The empty route that stands for "no creep" in `getRandomRoute`. Being static, it outlives the
// reference returned.
const Route& noRoute() {
    static const Route empty;
    return empty;
}

// The "x" and "y" of a point element, by the level format's declaration.
eng::Vec2 readPoint(const sx::schema::Type& type, const pugi::xml_node& node, const std::string& file) {
    // Route points and tower places both come through here, so they share one scale.
    const sx::schema::Reader read(type, node, file);
    return eng::Vec2(read.number("x"), read.number("y")) * DesignScale;
}

}  // namespace

sx::IntrusivePtr<GameBoard> GameBoard::create() {
    return eng::createWithInit<GameBoard>();
}

void GameBoard::loadLevel(int levelIndex, GameMode mode) {
    // Set before anything is read: `loadLevelParams` builds its log path from these two members,
    // and `heroesWanted` tests them.
    _levelIndex = levelIndex;
    _mode = mode;
    // A new battle: its units are numbered from 1 and its clock starts at 0.
    _lastUnitId = 0;
    _steps = 0;
    _battleTime = 0;
    _frameRest = 0;

    const std::string path = levelFilePath(levelIndex, mode);
    // Parsed in place: the text stays with the board as long as the document that points into it.
    _document = std::make_shared<LevelDocument>();
    _document->text = eng::FileUtils::getInstance()->getStringFromFile(path);
    // A failed parse can leave part of a tree behind; the reset drops it. The root is then null
    // and loading goes on with null nodes, which have no children, so the level gets no routes,
    // places, events or waves.
    if (!_document->document.load_buffer_inplace(_document->text.data(), _document->text.size()))
        _document->document.reset();
    const pugi::xml_node root = _document->document.document_element();
    if (!root) eng::log("cannot parce file [%s]", path.c_str());

    const pugi::xml_node eventsNode = root.child("events");
    const pugi::xml_node routesNode = root.child("routes");
    const pugi::xml_node placesNode = root.child("towerplaces");
    const char* wavesName = levelWavesElement(mode);
    // An empty element name means the mode has none, and the null node then makes
    // `WaveGenerator::load` leave the list empty.
    _wavesNode = *wavesName ? root.child(wavesName) : pugi::xml_node();
    const char* paramsName = levelParamsElement(mode);
    pugi::xml_node paramsNode = *paramsName ? root.child(paramsName) : pugi::xml_node();
    // A mode without its own parameter element, or a file that lacks it, takes the parameters from
    // the root element.
    if (!paramsNode) paramsNode = root;
    if (!routesNode) eng::log("routesXml Node not found");
    if (!placesNode) eng::log("placesXml Node not found");
    if (!_wavesNode) eng::log("wavesXml Node not found");

    loadLevelParams(paramsNode);
    std::map<int, TripleRoute> routes;
    loadRoutes(routes, routesNode, path);
    loadTowerPlaces(_placeDefs, placesNode, path);
    loadEvents(_events, eventsNode);
    _waves.load(_wavesNode, isEndlessWaves(), path);
    _callBonusPaid = 0;

    if (_field) _field->loadLevel(levelIndex, mode, root);
    // The default call-up takes this level's cooldown.
    if (!_callUp || _callUp == _ownCallUp.get()) setWaveCallUp(nullptr);
    if (_field) {
        // `WaveGenerator::start` makes no creep, so the routes can still be set after this. A
        // board without a field is not started here.
        startGame();
        _size = _field->getFieldSize();
    }

    // The map sorts the routes by their number, but the list keeps only their position. Routes
    // named 1, 2 and 5 end up at 0, 1 and 2, and a creep's route index means that position, not
    // the name.
    std::vector<TripleRoute> ordered;
    ordered.reserve(routes.size());
    for (auto& entry : routes) ordered.push_back(std::move(entry.second));
    setCreepsRoutes(std::move(ordered));

    const bool opponent = mode == GameMode::multiplayer && isOpponentBoard();
    // Taken by reference, so the flag also stays in `_placeDefs`.
    for (TowerPlaseDef& place : _placeDefs) {
        place.opponents = opponent;
        if (_field) _field->addTowerPlace(place);
    }

    bool excludesHero = false;
    // The word "hero" in the exclude list keeps heroes out in each mode, multiplayer included.
    for (const std::string& name : _params.exclude) excludesHero = excludesHero || name == "hero";
    if (heroesWanted() && !excludesHero) createHeroes();
}

void GameBoard::startGame() {
    // The result is not needed to go on: without a valid wave the generator logs it and stays
    // stopped, while the rest of the game starts.
    _waves.start();
    if (_field) _field->startGame();
    _startTime = eng::Director::getInstance()->getClock().wallSeconds();
    online_onGameStarted();
}

// Outside multiplayer both conditions must hold: with minLevelHero 3, level 2 has no heroes even
// when useHero is on.
bool GameBoard::heroesWanted() const {
    if (_mode == GameMode::multiplayer) return true;
    const Config& config = Config::shared();
    return config.get<bool>("useHero") && _levelIndex >= config.get<int>("minLevelHero");
}

void GameBoard::loadLevelParams(const pugi::xml_node& node) {
    // Starts from a fresh record, since the exclude names are appended below and would otherwise
    // pile up from level to level.
    _params = LevelStartParams();
    const sx::schema::Reader read(levelElement("level/params"), node, levelFilePath(_levelIndex, _mode));
    _params.startScore = read.integer("startscore");
    _params.healths = read.integer("healths");
    _params.stars[0] = read.integer("star1");
    _params.stars[1] = read.integer("star2");
    _params.stars[2] = read.integer("star3");
    for (std::string& name : read.words("exclude")) _params.exclude.push_back(std::move(name));
    if (_field)
        for (const std::string& name : _params.exclude) _field->excludeTower(name);

    setStartScore(_params.startScore);
    setStartHealth(_params.healths);
    _finish = FinishLevelParams();
    _finish.livesLeft = _params.healths;
    _finish.startLives = _params.healths;
    // The result starts as a perfect one, with all lives left and three stars.
    _finish.stars = 3;
    writeGameScore();
}

void GameBoard::loadRoutes(std::map<int, TripleRoute>& routes, const pugi::xml_node& node,
                           const std::string& file) {
    routes.clear();
    const sx::schema::Type& type = levelElement("level/route");
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        const sx::schema::Reader read(type, child, file);
        const int index = read.integer("name");
        // The first route with a number wins. A later one is logged and skipped whole, so its
        // lines are not mixed into the first.
        auto [it, inserted] = routes.try_emplace(index);
        if (!inserted) {
            eng::log("duplicate routes by index. index[%d]", index);
            continue;
        }
        TripleRoute& route = it->second;
        route.type = strToUnitLayer(read.text("type"));
        route.onlyForHero = read.flag("onlyforhero");
        // A line the file leaves out gives a null node and so an empty route; `getRandomRoute`
        // replaces an empty side line with the main one.
        loadRoute(route.main, child.child("main"), file);
        loadRoute(route.left, child.child("left"), file);
        loadRoute(route.right, child.child("right"), file);
    }
}

void GameBoard::loadRoute(Route& points, const pugi::xml_node& node, const std::string& file) {
    points.clear();
    const sx::schema::Type& type = levelElement("level/point");
    // Comments and text between the points are nodes too, and must not become points.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) points.push_back(readPoint(type, child, file));
}

void GameBoard::loadTowerPlaces(std::vector<TowerPlaseDef>& places, const pugi::xml_node& node,
                                const std::string& file) {
    places.clear();
    const sx::schema::Type& type = levelElement("level/place");
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        TowerPlaseDef place;
        place.position = readPoint(type, child, file);
        place.active = sx::schema::Reader(type, child, file).flag("active");
        place.opponents = false;
        places.push_back(place);
    }
}

void GameBoard::loadEvents(std::map<std::string, sx::EventsList>& events, const pugi::xml_node& node) {
    events.clear();
    for (const pugi::xml_node& list : node.children()) {
        if (list.type() != pugi::node_element) continue;
        // Lists with the same name are joined: the events of the second follow those of the first.
        sx::EventsList& target = events[list.attribute("name").as_string()];
        for (const pugi::xml_node& description : list.children()) {
            if (description.type() != pugi::node_element) continue;
            if (auto event = sx::xmlLoader::load_event(description)) target.push_back(std::move(event));
        }
    }
}

void GameBoard::runEvent(const std::string& name) {
    auto it = _events.find(name);
    // An unknown name is no error, so callers may announce events that a level does not define.
    if (it == _events.end() || !_field) return;
    it->second.execute(_field->getEventsOwner());
}

// `subType` goes in as the wish and comes out as the line actually chosen, so a caller that needs
// the line must read it after the call. An empty result means that no creep should be made.
Route GameBoard::getRandomRoute(int layer, int routeIndex, int& subType) {
    const auto& routes = getCreepsRoutes();
    if (routeIndex < 0) {
        eng::log("getRandomRoute: route index [%d] below 0; no creep", routeIndex);
        return noRoute();
    }
    if (subType < kRouteRandom || subType > kRouteRight) {
        eng::log("getRandomRoute: route sub-type [%d] is none of -1..2; no creep", subType);
        return noRoute();
    }
    const TripleRoute* chosen = nullptr;
    // Cast only after the negative check above: -1 would turn into a huge index.
    const auto index = static_cast<size_t>(routeIndex);
    if (index < routes.size() && routes[index].type == layer && !routes[index].onlyForHero) {
        chosen = &routes[index];
    } else {
        std::vector<const TripleRoute*> candidates;
        for (const TripleRoute& route : routes)
            if (route.type == layer) candidates.push_back(&route);
        if (candidates.empty()) {
            sx::log_once("getRandomRoute: the level has no route of layer [%d]; no creep", layer);
            return noRoute();
        }
        // An index that does not fit the layer wraps around the routes that do: with three
        // candidates, index 7 takes the one at 7 % 3 = 1.
        chosen = candidates[index % candidates.size()];
    }
    // The remainder is 0, 1 or 2, one value for each line of a `TripleRoute`.
    if (subType == kRouteRandom) subType = static_cast<int>(_random.next() % 3);
    const Route* line = chosen->line(subType);
    // A side line the file left out would end the walk where it starts, at the cost of a life.
    if (line->empty() && subType != kRouteMain) {
        subType = kRouteMain;
        line = &chosen->main;
    }
    return *line;
}

// `distance` is the search limit on entry and the distance found on return; it stays unchanged
// when no route is near enough and an empty route is returned.
TripleRoute GameBoard::getRoute(int, const eng::Vec2& point, float& distance, bool skipHeroOnly) const {
    const TripleRoute* nearest = nullptr;
    float best = distance;
    for (const TripleRoute& route : getCreepsRoutes()) {
        if (skipHeroOnly && route.onlyForHero) continue;
        float d = 0;
        // Each hit tightens the limit for the routes after it. With limit 50 and routes at 30 and
        // 40, the second fails against 30. On a tie the earlier route stays.
        if (checkPointOnRoute(point, route, best, &d)) {
            best = d;
            nearest = &route;
        }
    }
    if (!nearest) return TripleRoute();
    distance = best;
    return *nearest;
}

bool GameBoard::checkPointOnRoute(const eng::Vec2& point, const TripleRoute& route, float maxDistance,
                                  float* outDistance) {
    float best = kNoDistance;
    const Route& line = route.main;
    // Only the main line is measured. With fewer than two points it has no segment, and the
    // distance stays at `kNoDistance`.
    if (line.size() >= 2) {
        // The segment test sees only points that project onto a segment; the corners cover the rest.
        for (size_t i = 1; i < line.size(); ++i) {
            best = std::min(best, sx::distanse_pointToLineSegment(line[i - 1], line[i], point));
            best = std::min(best, point.distance(line[i]));
        }
        // The loop covers the end point of each segment, which leaves out the very first point.
        best = std::min(best, point.distance(line.front()));
    }
    // Written even when the answer is false. The test is strict, so a point exactly at
    // `maxDistance` is outside.
    if (outDistance) *outDistance = best;
    return best < maxDistance;
}

bool GameBoard::checkPointOnRoute(const std::vector<TripleRoute>& routes, const eng::Vec2& point,
                                  float maxDistance, int layer, float* outDistance) {
    for (const TripleRoute& route : routes) {
        if (layer != kUnitLayerAny && route.type != layer) continue;
        // Stops at the first route within reach, which need not be the nearest; use `getRoute` for
        // that. On false, `outDistance` holds the distance to the last route tested.
        if (checkPointOnRoute(point, route, maxDistance, outDistance)) return true;
    }
    return false;
}

// The start value stays on the board, and the same amount goes into the shared ScoreCounter, as
// Gears here and as Lives in `setStartHealth`.
void GameBoard::setStartScore(int score) {
    _startScore = score;
    ScoreCounter::shared().setMoney(ScoreCounter::Gears, score, false);
}

void GameBoard::setStartHealth(int health) {
    _startHealth = health;
    ScoreCounter::shared().setMoney(ScoreCounter::Lives, health, false);
}
