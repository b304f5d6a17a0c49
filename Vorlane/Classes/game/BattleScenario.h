#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "game/GameMode.h"

class GameBoard;

// A battle written as data, played headless in fixed steps: a level, a mode and a seed; what
// happens at given steps (creeps sent along routes, units placed); and what must hold after given
// steps. The file ("scenario" and its rows, declared in BattleScenario.cpp):
//
//   <scenario level="90" mode="normal" seed="7">
//     <place step="0" unit="test_gun" x="400" y="300"/>
//     <spawn step="0" creep="creep_runner" route="0" line="main"/>
//     <ability step="120" kind="airplane" x="500" y="400"/>
//     <expect step="600" lives="20" money="246" alive="0" killed="1" finished="yes" stars="3"/>
//   </scenario>
//
// A spawn or place at step N happens before the board's step N + 1; an expectation at step N is
// checked after step N. An ability is the player's: "airplane" is the air strike (over an earth
// road, else a sea road), any other kind goes to GameBoard::createActiveSkillUnit (e.g. "desant");
// refused="yes" expects the board to refuse it, and the other outcome is a failure line. Once
// the last spawn has happened the board knows that all waves are out. Expectations name any of: lives, money,
// score, alive (creeps on the field), dying, killed (creeps killed), finished (yes/no), stars, wave (waves
// started), heroes (heroes standing, not dead).
//
// Heroes: <hero step="0" number="0" x="300" y="400"/> makes hero number 0 ("hero1") at the point;
// <movehero step="60" hero="hero1" x="800" y="400"/> walks it along the roads (refused="yes"
// expects the board to refuse either).
//
// The level's own waves play when the scenario calls them or has no call-up:
//
//   <scenario level="0" mode="normal" seed="3" callup="icons">   (icons | none)
//     <call step="0"/>                        the next wave is called (a tap on its icon)
//     <build step="30" place="2" kind="gun"/> a tower of that kind on tower place 2
//     <upgrade step="900" place="2"/>  <sell step="2000" place="2"/>  <dig step="40" place="5"/>
//   </scenario>
//
// Spawns and places then add to the waves.
class BattleScenario {
public:
    struct Spawn {
        long step = 0;
        std::string creep;
        int route = 0;
        int line = -1;  // RouteSubType
    };
    struct Place {
        long step = 0;
        std::string unit;
        eng::Vec2 position;
    };
    struct Ability {
        long step = 0;
        std::string kind;
        eng::Vec2 point;
        bool refused = false;
        int line = 0;
    };
    // A hero joins the battle (hero number, point) or the named hero walks to the point.
    struct HeroRow {
        long step = 0;
        std::string hero;
        int number = 0;
        eng::Vec2 point;
        bool refused = false;
        int line = 0;
    };
    // A player's action on a tower place: build (with a kind), upgrade, sell, dig.
    struct Action {
        long step = 0;
        std::string what;
        int place = 0;
        std::string kind;
    };
    struct Expect {
        long step = 0;
        int line = 0;  // in the file, for messages
        std::map<std::string, std::string> values;
    };

    // False, logged, when the file cannot be read.
    bool load(const std::string& path);
    bool loadFromText(const std::string& text, const std::string& name);

    // Sets the board up and plays until the last expectation. Every expectation that does not
    // hold is one line: "file:line: after step N: lives is 18, expected 17".
    // afterStep runs after every board step. With stepLimit above 0 the battle plays on until it
    // finishes or that many steps have run.
    std::vector<std::string> run(GameBoard& board,
                                 const std::function<void(GameBoard&)>& afterStep = {}) const;
    // Whether the level's waves play (calls, or no call-up); else the spawns are the waves.
    bool playsWaves() const { return !calls.empty() || callUp == "none"; }
    // A tower action on the board (build and dig on the field's place of that index, upgrade and
    // sell the tower standing on it); false when the board refused it or there is no such place.
    static bool applyAction(GameBoard& board, const Action& action);
    // What an expectation can name, as the board has it now.
    static std::map<std::string, std::string> observe(const GameBoard& board);

    int level = 0;
    GameMode mode = GameMode::normal;
    std::uint64_t seed = 1;
    std::vector<Spawn> spawns;
    std::vector<Place> places;
    std::vector<Ability> abilities;
    std::vector<HeroRow> heroes;
    std::vector<HeroRow> heroMoves;
    std::vector<Expect> expects;
    std::vector<long> calls;
    std::vector<Action> actions;
    std::string callUp = "icons";
    long long stepLimit = 0;
    std::string name;
};
