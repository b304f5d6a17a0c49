/*
 * Reads a battle script from XML and plays it on a game board in fixed time steps, noting where
 * the battle departs from what the script expects. load() passes the file's text to
 * loadFromText(), which checks rows through the schema declarations and sorts them into one list
 * per kind. run() loads the level and goes through the steps, acting on the rows due at each, with
 * applyAction() for work on towers and observe() for the values to compare. Differences come back
 * as readable lines; they do not stop the run.
 */
#include "game/BattleScenario.h"

#include <algorithm>

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "game/HeadlessField.h"
#include "game/RouteSubType.h"
#include "game/TowerPlace.h"
#include "game/gameboard.h"
#include "support/ScoreCounter.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;
using sx::schema::Type;

// These names must match the keys that observe() returns, since run() looks them up with at(),
// which throws for an unknown one. Both lists stand above the declarations that use them, because
// objects in one source file are initialised from top to bottom.
const std::vector<std::string> kExpectNames = {"lives",  "money",    "score", "alive", "dying",
                                               "killed", "finished", "stars", "wave",  "heroes"};
// A new action needs three things: its name here, a "scenario/..." declaration, and a branch in
// applyAction(), where a word other than build, dig and upgrade is handled as a sale.
const std::vector<std::string> kActions = {"build", "upgrade", "sell", "dig"};

const sx::schema::Declaration kScenario("scenario", "", [](Type& type) {
    type.attribute("level", Kind::Int).atLeast(0).fallback("0");
    type.attribute("mode", Kind::Word)
        .words({"normal", "hard", "survival", "multiplayer"})
        .fallback("normal");
    type.attribute("seed", Kind::Int).atLeast(0).fallback("1");
    type.attribute("callup", Kind::Word).words({"icons", "none"}).fallback("icons");
    type.child("spawn", "scenario/spawn")
        .child("place", "scenario/place")
        .child("ability", "scenario/ability")
        .child("hero", "scenario/hero")
        .child("movehero", "scenario/movehero")
        .child("expect", "scenario/expect");
    type.child("call", "scenario/call");
    for (const std::string& action : kActions) type.child(action, "scenario/" + action);
});
const sx::schema::Declaration kCall("scenario/call", "", [](Type& type) {
    type.attribute("step", Kind::Int).atLeast(0).required();
});
// The second name is the declaration this one builds on: an upgrade row has the step of a call row
// and adds the place. Selling and digging take over both, and building adds the tower kind.
const sx::schema::Declaration kUpgrade("scenario/upgrade", "scenario/call", [](Type& type) {
    type.attribute("place", Kind::Int).atLeast(0).required();
});
const sx::schema::Declaration kSell("scenario/sell", "scenario/upgrade", [](Type&) {});
const sx::schema::Declaration kDig("scenario/dig", "scenario/upgrade", [](Type&) {});
const sx::schema::Declaration kBuild("scenario/build", "scenario/upgrade",
                                     [](Type& type) { type.attribute("kind", Kind::Text).required(); });
const sx::schema::Declaration kSpawn("scenario/spawn", "", [](Type& type) {
    type.attribute("step", Kind::Int).atLeast(0).fallback("0");
    type.attribute("creep", Kind::Text).required();
    type.attribute("route", Kind::Int).atLeast(0).fallback("0");
    type.attribute("line", Kind::Word).words({"main", "left", "right", "random"}).fallback("random");
});
const sx::schema::Declaration kPlace("scenario/place", "", [](Type& type) {
    type.attribute("step", Kind::Int).atLeast(0).fallback("0");
    type.attribute("unit", Kind::Text).required();
    type.attribute("x", Kind::Float).fallback("0").attribute("y", Kind::Float).fallback("0");
});
const sx::schema::Declaration kAbility("scenario/ability", "", [](Type& type) {
    type.attribute("step", Kind::Int).atLeast(0).fallback("0");
    type.attribute("kind", Kind::Text).required();
    type.attribute("x", Kind::Float).fallback("0").attribute("y", Kind::Float).fallback("0");
    type.attribute("refused", Kind::Bool).fallback("no");
});
const sx::schema::Declaration kHero("scenario/hero", "", [](Type& type) {
    type.attribute("step", Kind::Int).atLeast(0).fallback("0");
    type.attribute("number", Kind::Int).fallback("0");
    type.attribute("x", Kind::Float).fallback("0").attribute("y", Kind::Float).fallback("0");
    type.attribute("refused", Kind::Bool).fallback("no");
});
const sx::schema::Declaration kMoveHero("scenario/movehero", "", [](Type& type) {
    type.attribute("step", Kind::Int).atLeast(0).fallback("0");
    type.attribute("hero", Kind::Text).required();
    type.attribute("x", Kind::Float).fallback("0").attribute("y", Kind::Float).fallback("0");
    type.attribute("refused", Kind::Bool).fallback("no");
});
// Apart from the step, the attributes have neither a fallback nor a duty to be there. A row checks
// just the values it names.
const sx::schema::Declaration kExpect("scenario/expect", "", [](Type& type) {
    type.attribute("step", Kind::Int).atLeast(0).required();
    for (const std::string& name : kExpectNames)
        type.attribute(name, name == "finished" ? Kind::Bool : Kind::Int);
});

GameMode modeOf(const std::string& word) {
    if (word == "hard") return GameMode::hard;
    if (word == "survival") return GameMode::survival;
    if (word == "multiplayer") return GameMode::multiplayer;
    return GameMode::normal;
}

int lineOf(const std::string& text, std::ptrdiff_t offset) {
    return 1 + static_cast<int>(std::count(
                   text.begin(), text.begin() + std::min<std::ptrdiff_t>(offset, text.size()), '\n'));
}

}  // namespace

bool BattleScenario::load(const std::string& path) {
    auto* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        eng::log("scenario [%s] cannot be read", path.c_str());
        return false;
    }
    return loadFromText(files->getStringFromFile(path), path);
}

bool BattleScenario::loadFromText(const std::string& text, const std::string& fileName) {
    // Set before parsing, so the name is known even when the text is refused. The row lists are
    // cleared later, once the document has parsed, so a refused text leaves the earlier rows in
    // place.
    name = fileName;
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size()) || !document.document_element()) {
        eng::log("scenario [%s] cannot be parsed", fileName.c_str());
        return false;
    }
    const pugi::xml_node root = document.document_element();
    const sx::schema::Reader read("scenario", root, fileName);
    level = read.integer("level");
    mode = modeOf(read.text("mode"));
    seed = static_cast<std::uint64_t>(read.integer("seed"));
    callUp = read.text("callup");
    calls.clear();
    actions.clear();
    spawns.clear();
    places.clear();
    abilities.clear();
    heroes.clear();
    heroMoves.clear();
    expects.clear();
    for (const pugi::xml_node& row : root.children()) {
        if (row.type() != pugi::node_element) continue;
        const std::string tag = row.name();
        if (tag == "spawn") {
            const sx::schema::Reader r("scenario/spawn", row, fileName);
            spawns.push_back(
                {r.integer("step"), r.text("creep"), r.integer("route"), strToRouteSubType(r.text("line"))});
        } else if (tag == "place") {
            const sx::schema::Reader r("scenario/place", row, fileName);
            places.push_back({r.integer("step"), r.text("unit"), {r.number("x"), r.number("y")}});
        } else if (tag == "ability") {
            const sx::schema::Reader r("scenario/ability", row, fileName);
            abilities.push_back({r.integer("step"),
                                 r.text("kind"),
                                 {r.number("x"), r.number("y")},
                                 r.flag("refused"),
                                 lineOf(text, row.offset_debug())});
        } else if (tag == "hero" || tag == "movehero") {
            const sx::schema::Reader r("scenario/" + tag, row, fileName);
            const bool make = tag == "hero";
            // A movehero row has no "number" in its declaration, so the attribute is read for hero
            // rows alone. Those get their name from it, counted from 1: number 0 is "hero1".
            const int number = make ? r.integer("number") : 0;
            const HeroRow hero{r.integer("step"),
                               make ? "hero" + std::to_string(number + 1) : r.text("hero"),
                               number,
                               {r.number("x"), r.number("y")},
                               r.flag("refused"),
                               lineOf(text, row.offset_debug())};
            (make ? heroes : heroMoves).push_back(hero);
        } else if (tag == "expect") {
            const sx::schema::Reader r("scenario/expect", row, fileName);
            Expect expect;
            expect.step = r.integer("step");
            expect.line = lineOf(text, row.offset_debug());
            // Values are kept as text in the same form that observe() produces, so run() can
            // compare strings. Integers go through a number first, which makes "007" into "7", and
            // the flag becomes "yes" or "no".
            for (const std::string& key : kExpectNames)
                if (row.attribute(key.c_str()))
                    expect.values[key] =
                        key == "finished" ? (r.flag(key) ? "yes" : "no") : std::to_string(r.integer(key));
            expects.push_back(std::move(expect));
        } else if (tag == "call") {
            calls.push_back(sx::schema::Reader("scenario/call", row, fileName).integer("step"));
        } else if (std::find(kActions.begin(), kActions.end(), tag) != kActions.end()) {
            const sx::schema::Reader r("scenario/" + tag, row, fileName);
            // The kind is declared for build rows alone, so the other actions store an empty one.
            actions.push_back(
                {r.integer("step"), tag, r.integer("place"), tag == "build" ? r.text("kind") : ""});
        } else {
            // An unknown row is logged and passed over; loading still succeeds.
            eng::log("scenario [%s]: unknown row [%s]; ignored", fileName.c_str(), tag.c_str());
        }
    }
    return true;
}

// Returns false when the action could not be done, which run() reports as a failure.
bool BattleScenario::applyAction(GameBoard& board, const Action& action) {
    if (action.what == "build" || action.what == "dig") {
        // Scenarios play on a headless field, which finds its places by index.
        const auto* field = dynamic_cast<const HeadlessField*>(board.getField());
        TowerPlace* place = field ? field->getTowerPlace(action.place) : nullptr;
        if (!place) return false;
        // Digging and building need opposite states: a place must be inactive to be dug and active
        // to be built on. A script that starts from an undug place therefore needs a dig before
        // its build.
        if (action.what == "dig") return !place->getActive() && board.activateTowerPlace(place);
        return place->getActive() && board.createTower(action.kind, place, true) != nullptr;
    }
    // A built tower is found among the units by the index of its place. Returning at the first
    // match also keeps the loop from going on over a list that the upgrade or sale may have
    // changed.
    for (const GameBoard::UnitPtr& unit : board.getUnits()) {
        if (board.getTowerPlaceIndex(unit.ptr()) != action.place) continue;
        if (action.what == "upgrade") return board.upgradeTower(unit, false, true) != nullptr;
        return board.removeTower(unit, true);
    }
    return false;
}

// Takes a snapshot of the battle as text. Creeps still waiting to join the board count as alive,
// while dying units of whatever type are counted apart. Heroes count while they are not dead, and
// stars read as 0 until the game is finished.
std::map<std::string, std::string> BattleScenario::observe(const GameBoard& board) {
    const ScoreCounter& counter = ScoreCounter::shared();
    int alive = 0;
    for (const GameBoard::UnitPtr& unit : board.getUnits()) alive += unit->getType() == kUnitCreep;
    for (const GameBoard::UnitPtr& unit : board.getPendingUnits()) alive += unit->getType() == kUnitCreep;
    int standing = 0;
    for (const Hero::Pointer& hero : board.getHeroes()) standing += !hero->isDead();
    const FinishLevelParams& finish = board.getFinishParams();
    return {
        {"lives", std::to_string(counter.getMoney(ScoreCounter::Lives))},
        {"money", std::to_string(counter.getMoney(ScoreCounter::Gears))},
        {"score", std::to_string(finish.score)},
        {"alive", std::to_string(alive)},
        {"dying", std::to_string(board.getDyingUnits().size())},
        {"killed", std::to_string(finish.creepsKilled)},
        {"finished", board.isGameFinished() ? "yes" : "no"},
        {"stars", std::to_string(board.isGameFinished() ? finish.stars : 0)},
        {"wave", std::to_string(board.getWaveGenerator().getWaveIndex())},
        {"heroes", std::to_string(standing)},
    };
}

// An empty result means that the checks made during the run held. The board is left in the state
// of the last step played, so the caller can look at it further.
std::vector<std::string> BattleScenario::run(GameBoard& board,
                                             const std::function<void(GameBoard&)>& afterStep) const {
    std::vector<std::string> failures;
    NoCallUp noCallUp;
    if (callUp == "none") board.setWaveCallUp(&noCallUp);
    // The seed and the call-up are set before the level is loaded, so they already apply to
    // whatever loading and the first step do. The same seed is what makes a script repeatable.
    board.setSeed(seed);
    board.loadLevel(level, mode);
    long last = 0, lastSpawn = -1;
    // The run ends at the latest expectation or at the step limit, whichever is greater.
    // Expectations at 100 and 250 give 250 without a limit and 600 with a limit of 600. Rows due
    // after that step are not played, so a spawn at 300 needs an expectation or a limit at least
    // that late.
    for (const Expect& e : expects) last = std::max(last, e.step);
    for (const Spawn& s : spawns) lastSpawn = std::max(lastSpawn, s.step);
    const bool waves = playsWaves();
    // With neither spawn rows nor waves of the level there is nothing more to come, so the board
    // is told at once. Otherwise this waits for the last spawn below.
    if (lastSpawn < 0 && !waves) board.setAllWavesGenerated(true);
    if (stepLimit > 0) last = std::max<long>(last, static_cast<long>(stepLimit));
    for (long step = 0; step <= last; ++step) {
        // Under a step limit a finished battle ends the run early. Step 0 is exempt, so its rows
        // are handled even if the board already counts as finished.
        if (stepLimit > 0 && board.isGameFinished() && step > 0) break;
        for (long call : calls)
            if (call == step) board.getWaveCallUp().requestCall();
        for (const Action& a : actions)
            if (a.step == step && !applyAction(board, a))
                failures.push_back(name + ": step " + std::to_string(step) + ": " + a.what + " at place " +
                                   std::to_string(a.place) + " was refused");
        // Checks come after this step's calls and tower actions but before its placed units,
        // abilities, heroes and spawns. A creep spawned at step 10 is therefore first seen by an
        // expectation at step 11.
        for (const Expect& e : expects) {
            if (e.step != step) continue;
            const auto seen = observe(board);
            for (const auto& [key, expected] : e.values) {
                const std::string& actual = seen.at(key);
                if (actual != expected)
                    failures.push_back(name + ":" + std::to_string(e.line) + ": after step " +
                                       std::to_string(step) + ": " + key + " is " + actual + ", expected " +
                                       expected);
            }
        }
        for (const Place& p : places) {
            if (p.step != step) continue;
            auto unit = Unit::create(&board, "ini/units", p.unit + ".xml");
            if (!unit) continue;
            unit->setName(p.unit);
            // The mover and the node each get the position, so the unit starts where it is drawn.
            unit->getMover().setLocation(p.position);
            unit->setPosition(p.position);
            board.addUnit(unit);
        }
        for (const Ability& a : abilities) {
            if (a.step != step) continue;
            const bool made = a.kind == "airplane"
                                  ? board.createAirStrike(a.point) != nullptr
                                  : board.createActiveSkillUnit(a.kind, a.point, 0, 1) != nullptr;
            // Equal values mean the opposite of what the row asked for. An ability that was made
            // although the row says refused="yes" is a failure, and so is one that was not made
            // when the row says "no". The hero and movehero rows below use the same test.
            if (made == a.refused)
                failures.push_back(name + ":" + std::to_string(a.line) + ": step " + std::to_string(step) +
                                   ": ability [" + a.kind + "] was " + (made ? "used" : "refused"));
        }
        for (const HeroRow& h : heroes) {
            if (h.step != step) continue;
            const bool made = board.createHero(h.number, h.point, -1, {}) != nullptr;
            if (made == h.refused)
                failures.push_back(name + ":" + std::to_string(h.line) + ": step " + std::to_string(step) +
                                   ": hero [" + h.hero + "] was " + (made ? "made" : "refused"));
        }
        for (const HeroRow& h : heroMoves) {
            if (h.step != step) continue;
            Hero* hero = nullptr;
            // The first hero with the name is taken, in the board's order. For heroes made by
            // script rows the expected name is the one derived while loading, such as "hero1".
            for (const Hero::Pointer& candidate : board.getHeroes())
                if (!hero && candidate->getName() == h.hero) hero = candidate.ptr();
            const bool moved = board.moveHero(hero, h.point);
            if (moved == h.refused)
                failures.push_back(name + ":" + std::to_string(h.line) + ": step " + std::to_string(step) +
                                   ": move of hero [" + h.hero + "] was " + (moved ? "made" : "refused"));
        }
        for (const Spawn& s : spawns) {
            if (s.step != step) continue;
            if (!board.createCreep(s.creep, s.line, s.route))
                failures.push_back(name + ": step " + std::to_string(step) + ": creep [" + s.creep +
                                   "] was not made");
        }
        // Placed after the spawn loop, so the last creeps have been created before the board hears
        // that no more will follow. When the level's own waves play, this is left to them.
        if (step == lastSpawn && !waves) {
            board.setWaveFinished();
            board.setAllWavesGenerated(true);
        }
        // The last step is checked but not followed by an update. An expectation at step 3 thus
        // sees the board after exactly three updates, those of steps 0, 1 and 2.
        if (step < last) {
            board.update(GameBoard::kStep);
            if (afterStep) afterStep(board);
        }
    }
    // The board still points to the local noCallUp, which ends with this function, so the pointer
    // must be taken back before returning. An early return added above would have to do the same.
    if (callUp == "none") board.setWaveCallUp(nullptr);
    return failures;
}
