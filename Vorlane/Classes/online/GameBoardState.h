#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec2.h"

class RapidJsonNode;

// A snapshot of one board of a duel: the whole list of its towers, creeps and heroes, plus the
// one-off events (bonus items and abilities used) that the other side has not confirmed yet. Its
// JSON text is the "game_data" of the state exchange.
//
// The text comes from the other player, so reading it checks every member's JSON type and range
// and refuses the whole snapshot, with a log line naming the offending member, when one is wrong
// (a name that is not a plain identifier, an index or a count beyond its bound, a number that is
// not finite). A member that is missing reads as its default.
struct GameBoardState {
    struct Creep {
        std::string name;
        unsigned id = 0;
        float health = 0;
        float rate = 0;
        int rst = 0;
        unsigned routeindex = 0;
        unsigned routesegment = 0;
        float routesegmentpersent = 0;
        bool operator==(const Creep&) const = default;
    };
    struct Tower {
        std::string name;
        eng::Vec2 position;
        unsigned id = 0;
        unsigned level = 0;
        bool operator==(const Tower&) const = default;
    };
    struct Hero {
        unsigned id = 0;
        std::string name;
        eng::Vec2 position;
        int state = 0;  // 1 moving, 0 dead, 2 anything else
        float health = 0;
        unsigned level = 0;
        std::vector<unsigned> skills;
        bool operator==(const Hero&) const = default;
    };
    // A bonus item or an ability used at a point. seq numbers the one-off events of a sender within
    // a round, from 1, so that a resent event is applied once.
    struct UnitItem {
        std::string name;
        eng::Vec2 position;
        unsigned seq = 0;
        bool operator==(const UnitItem&) const = default;
    };

    std::vector<Creep> creeps;
    std::vector<Tower> towers;
    std::vector<Hero> heroes;
    std::vector<UnitItem> bonusitems;
    std::vector<UnitItem> activeskills;
    unsigned id = 0;
    unsigned health = 0;
    unsigned gears = 0;
    unsigned score = 0;
    int sessionid = -1;
    int state = 0;  // 0 playing, 1 won, 2 lost
    // The highest one-off event number of the other side that this side has applied.
    unsigned ack = 0;

    bool operator==(const GameBoardState&) const = default;

    void write(std::string& out) const;
    std::string write() const;
    // False, with a log line, when the snapshot is refused; the fields are then back to what a
    // parsed empty object gives (sessionid 0, everything else 0 or empty).
    bool parse(const RapidJsonNode& node);
    bool parse(std::string_view text);

    void incID();
    static unsigned resetCounter();

    // The bounds a snapshot is held to when read.
    static constexpr unsigned kMaxCreeps = 512;
    static constexpr unsigned kMaxTowers = 128;
    static constexpr unsigned kMaxHeroes = 16;
    static constexpr unsigned kMaxItems = 64;
    static constexpr unsigned kMaxSkills = 16;
    static constexpr unsigned kMaxRoutes = 64;
    static constexpr unsigned kMaxRouteSegments = 4096;
    static constexpr unsigned kMaxLevel = 100;
    static constexpr int kMaxSession = 1 << 20;
    static constexpr float kMaxCoordinate = 100000.0f;
    static constexpr float kMaxHealth = 1.0e7f;
    static constexpr float kMaxRate = 1000.0f;
};

// A unit or item name as a snapshot may carry it: 1 to 64 letters, digits, '_', '-' and '.', not
// starting with '.'; so no name can act as a path or a macro. (An empty name, as a missing member
// reads, is accepted by the snapshot reader: it names no unit.)
bool isSnapshotName(std::string_view name);
// "XxY" with two plain decimal numbers (no ranges, no anchors), both finite; false otherwise.
bool strToSnapshotPoint(std::string_view text, eng::Vec2& out);
