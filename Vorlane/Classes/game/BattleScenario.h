#pragma once

#include <cstdint>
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
//     <expect step="600" lives="20" money="246" alive="0" killed="1" finished="yes" stars="3"/>
//   </scenario>
//
// A spawn or place at step N happens before the board's step N + 1; an expectation at step N is
// checked after step N. Once the last spawn has happened the board knows that all waves are out.
// Expectations name any of: lives, money, score, alive (creeps on the field), dying, killed
// (creeps killed), finished (yes/no), stars.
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
    std::vector<std::string> run(GameBoard& board) const;
    // What an expectation can name, as the board has it now.
    static std::map<std::string, std::string> observe(const GameBoard& board);

    int level = 0;
    GameMode mode = GameMode::normal;
    std::uint64_t seed = 1;
    std::vector<Spawn> spawns;
    std::vector<Place> places;
    std::vector<Expect> expects;
    std::string name;
};
