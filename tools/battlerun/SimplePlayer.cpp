/*
 * Plays a battle by a few fixed rules. act is the entry: on every fifteenth step it reads the
 * money, tries to build a tower, tries an upgrade only if build did nothing, and then uses the
 * abilities. build chooses the kind with usefulKind and the place with roadDistance, while
 * useAbilities calls air strikes, sends the heroes and places soldiers. The air strike and the
 * soldiers each have a stored battle time before which they are not tried again.
 */
#include "SimplePlayer.h"

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

#include <pugixml.hpp>
#include <string>

#include "engine/platform/FileUtils.h"
#include "game/HeadlessField.h"
#include "game/TowerPlace.h"
#include "game/TowersInfo.h"
#include "game/gameboard.h"
#include "game/unit/UnitInfo.h"
#include "support/ScoreCounter.h"
#include "sx/common/Split.h"

namespace battlerun {
namespace {

// The layers a kind's first level may shoot at ("allowtargets" of its description).
int targetLayers(const std::string& kind) {
    // Kept for the life of the process, so a kind's description is parsed once. One that does not
    // parse gives 0, no layers, and that is remembered too.
    static std::map<std::string, int> known;
    const auto found = known.find(kind);
    if (found != known.end()) return found->second;
    int layers = 0;
    const std::string text = eng::FileUtils::getInstance()->getStringFromFile("ini/units/" + kind + "1.xml");
    pugi::xml_document document;
    if (document.load_buffer(text.data(), text.size())) {
        std::vector<std::string> words;
        sx::split(words, document.document_element().attribute("allowtargets").as_string(), ',');
        for (const std::string& word : words) layers |= strToUnitLayer(word);
    }
    return known[kind] = layers;
}

// The cheapest kind the player takes into battle, that the level does not leave out, that shoots
// at the layer with the most creeps for each tower that covers it.
std::string usefulKind(const GameBoard& board, const HeadlessField& field) {
    const sxTowersInfo& table = sxTowersInfo::shared();
    const auto& excluded = field.getExcludedTowers();
    std::vector<std::string> kinds;
    for (const std::string& kind : table.kinds())
        if (table.get_playable(kind, false) &&
            std::find(excluded.begin(), excluded.end(), kind) == excluded.end())
            kinds.push_back(kind);
    // Creeps still to come or on the field, by layer, against the towers that shoot at it.
    std::map<int, float> creeps;
    for (const WaveInfo& wave : board.getWaveGenerator().getWaves())
        for (const std::string& name : wave.names) creeps[sxUnitInfo::shared().fetch(name).layer] += 1;
    for (const GameBoard::UnitPtr& unit : board.getUnits())
        if (unit->getType() == kUnitCreep) creeps[unit->getUnitLayer()] += 1;
    // Stays 0 when no creeps were counted; then each kind in the list qualifies and price alone
    // decides.
    int layer = 0;
    float most = 0;
    for (int bit : {kUnitLayerEarth, kUnitLayerSky, kUnitLayerSea}) {
        // Starts at 1 to avoid dividing by zero. With 30 earth and 8 sky creeps, two earth towers
        // give 30/3 = 10 against 8 and earth wins; a third gives 7.5 and sky wins.
        float covering = 1;
        for (const GameBoard::UnitPtr& unit : board.getUnits())
            if (board.getTowerPlaceIndex(unit.ptr()) >= 0 && (targetLayers(unit->getName()) & bit))
                ++covering;
        const float want = creeps[bit] / covering;
        if (want > most) most = want, layer = bit;
    }
    // On equal cost the earlier kind stays. If none of the kinds reaches the layer, best stays
    // empty and build gives up.
    std::string best;
    for (const std::string& kind : kinds) {
        if (layer && !(targetLayers(kind) & layer)) continue;
        if (best.empty() || table.getCost(kind, 1) < table.getCost(best, 1)) best = kind;
    }
    return best;
}

float roadDistance(const GameBoard& board, const eng::Vec2& point) {
    // The largest float serves as the limit, and the distance comes back through the last
    // argument; the yes or no is not needed.
    float distance = std::numeric_limits<float>::max();
    GameBoard::checkPointOnRoute(board.getCreepsRoutes(), point, distance, kUnitLayerAny, &distance);
    return distance;
}

}  // namespace

void SimplePlayer::act(GameBoard& board) {
    // The first wave waits for its call; the others come by themselves.
    if (board.getWaveGenerator().getWaveIndex() == 0 && board.getWaveCallUp().isWaiting())
        board.getWaveCallUp().requestCall();
    if (board.getStepCount() % 15 != 0 || board.isGameFinished()) return;
    const int money = ScoreCounter::shared().getMoney(ScoreCounter::Gears);
    // At most one of the two per turn, because money was read before and is out of date once build
    // has spent some.
    if (!build(board, money)) upgrade(board, money);
    useAbilities(board);
}

void SimplePlayer::useAbilities(GameBoard& board) {
    const double now = board.getBattleTime();
    const SkillParams& params = board.getSkillParams();
    std::vector<eng::Vec2> creeps;
    for (const GameBoard::UnitPtr& unit : board.getUnits())
        if (unit->getType() == kUnitCreep && unit->getCurrentHealth() > 0)
            creeps.push_back(unit->getPosition());
    if (creeps.empty()) return;
    if (now >= _airStrikeReady) {
        const eng::Vec2* densest = nullptr;
        // Each creep counts itself, so a strike needs at least 3 within 90 of one of them.
        size_t most = 2;
        for (const eng::Vec2& at : creeps) {
            const auto near = static_cast<size_t>(std::count_if(
                creeps.begin(), creeps.end(), [&at](const eng::Vec2& p) { return p.distance(at) < 90; }));
            if (near > most) most = near, densest = &at;
        }
        // The ready time moves only when the board accepts the strike, so a refused one can be
        // tried again next turn.
        if (densest && board.createAirStrike(*densest))
            _airStrikeReady = now + params.cooldown("airplane", 0, 40);
    }
    moveHeroes(board, creeps);
    if (now >= _soldiersReady) {
        for (const TripleRoute& route : board.getCreepsRoutes()) {
            // The size check matters: size() - 2 is unsigned and would wrap round for a shorter
            // route. The first route that accepts soldiers ends the search.
            if (route.type != kUnitLayerEarth || route.onlyForHero || route.main.size() < 2) continue;
            if (board.createActiveSkillUnit("desant", route.main[route.main.size() - 2], 0, 1)) {
                _soldiersReady = now + params.cooldown("desant", 0, 20);
                break;
            }
        }
    }
}

void SimplePlayer::moveHeroes(GameBoard& board, const std::vector<eng::Vec2>& creeps) {
    const TripleRoute* busiest = nullptr;
    size_t most = 0;
    for (const TripleRoute& route : board.getCreepsRoutes()) {
        if (route.type != kUnitLayerEarth || route.main.size() < 2) continue;
        const auto near =
            static_cast<size_t>(std::count_if(creeps.begin(), creeps.end(), [&route](const eng::Vec2& p) {
                return GameBoard::checkPointOnRoute(p, route, 50);
            }));
        // On a tie the earlier road stays. With no creep within 50 of a road, busiest stays null
        // and the heroes get no order.
        if (near > most) most = near, busiest = &route;
    }
    if (!busiest) return;
    // The road's last point but one: the heroes meet the creeps before they get through.
    const eng::Vec2 goal = busiest->main[busiest->main.size() - 2];
    // A hero already within 1 of the goal is not ordered there again.
    for (const Hero::Pointer& hero : board.getHeroes())
        if (!hero->isDead() && hero->getBasePosition().distance(goal) > 1) board.moveHero(hero.ptr(), goal);
}

bool SimplePlayer::build(GameBoard& board, int money) {
    const auto* field = dynamic_cast<const HeadlessField*>(board.getField());
    if (!field) return false;
    const std::string kind = usefulKind(board, *field);
    if (kind.empty()) return false;
    const int price = static_cast<int>(sxTowersInfo::shared().getCost(kind, 1));
    const int dig = static_cast<int>(sxTowersInfo::shared().getCostFotDig());
    TowerPlace* nearest = nullptr;
    float best = 0;
    for (const auto& place : field->getTowerPlaces()) {
        // A closed place is considered only when the money covers opening it and the tower as
        // well.
        if (!place->getActive() && money < dig + price) continue;
        // The added million puts closed places behind open ones: an open one at 300 beats a closed
        // one at 50, which counts as 1000050.
        const float distance = roadDistance(board, place->getPosition()) + (place->getActive() ? 0 : 1e6f);
        if (!nearest || distance < best) nearest = place.ptr(), best = distance;
    }
    if (!nearest) return false;
    // Opening the place uses up this turn; the tower can follow in a later one.
    if (!nearest->getActive()) return board.activateTowerPlace(nearest);
    return money >= price && board.createTower(kind, nearest, true);
}

bool SimplePlayer::upgrade(GameBoard& board, int money) {
    const sxTowersInfo& table = sxTowersInfo::shared();
    GameBoard::UnitPtr weakest;
    for (const GameBoard::UnitPtr& unit : board.getUnits()) {
        if (board.getTowerPlaceIndex(unit.ptr()) < 0) continue;
        if (unit->getLevel() >= table.get_levels(unit->getName())) continue;
        if (!weakest || unit->getLevel() < weakest->getLevel()) weakest = unit;
    }
    if (!weakest) return false;
    const int price = static_cast<int>(table.getCost(weakest->getName(), weakest->getLevel() + 1));
    // Twice the price must be in hand: at 120 it waits for 240, which leaves 120 over. Until then
    // no other tower is tried.
    return money >= 2 * price && board.upgradeTower(weakest, false, true);
}

}  // namespace battlerun
