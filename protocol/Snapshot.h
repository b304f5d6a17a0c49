#pragma once

// The members of a board snapshot (the "game_data" text of synchronize) and the caps both sides
// hold it to. The server relays the text as it came; it reads "id" and "sessionid" to drop replays
// and snapshots of an earlier round, and "state" (2 = the sender lost) as a concession.

#include <cstddef>
#include <string_view>

namespace protocol::snapshot {

inline constexpr std::string_view id = "id";  // unsigned, increases per sender and round
inline constexpr std::string_view sessionid =
    "sessionid";  // number: the round, 0 for the first game, +1 per rematch
inline constexpr std::string_view health = "health";  // unsigned
inline constexpr std::string_view state = "state";    // number: 0 playing, 1 sender won, 2 sender lost
inline constexpr std::string_view score = "score";    // number
inline constexpr std::string_view gears = "gears";    // number
inline constexpr std::string_view creeps = "creeps";  // array of creep objects
inline constexpr std::string_view towers = "towers";  // array of tower objects
inline constexpr std::string_view heroes = "heroes";  // array of hero objects
inline constexpr std::string_view bonusItems = "bonusitems";      // array of item objects
inline constexpr std::string_view activeSkills = "activeskills";  // array of item objects

// Entry members: creep name,id,health,rate,rst,routeindex,routesegment,routesegmentpersent;
// tower id,name,pos,level; hero id,name,pos,state,health,level,skills; item name,pos.
inline constexpr std::string_view name = "name";
inline constexpr std::string_view pos = "pos";  // point text "x.xxxy.yy" joined by "x"
inline constexpr std::string_view rate = "rate";
inline constexpr std::string_view rst = "rst";
inline constexpr std::string_view routeIndex = "routeindex";
inline constexpr std::string_view routeSegment = "routesegment";
inline constexpr std::string_view routeSegmentPercent = "routesegmentpersent";
inline constexpr std::string_view level = "level";
inline constexpr std::string_view skills = "skills";  // text: levels joined by ","

inline constexpr int statePlaying = 0;
inline constexpr int stateWon = 1;
inline constexpr int stateLost = 2;

// Caps: a snapshot over them is refused by the server ("too large") and dropped by the client.
inline constexpr std::size_t maxBytes = 48 * 1024;  // the "game_data" text
inline constexpr std::size_t maxDepth = 4;          // snapshot object > array > entry > value
inline constexpr std::size_t maxEntries = 512;      // elements of each array
inline constexpr std::size_t maxNameBytes = 64;     // every text member

}  // namespace protocol::snapshot
