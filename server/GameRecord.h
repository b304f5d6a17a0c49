#pragma once

// One duel as the store keeps it: its two players, its phase, and per player what the server has
// seen of him in the current round. Snapshots are kept beside it, one record per player.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// pairing: both searching, paired; loading: both said ready; playing: both loaded;
// decided: the round has its winner; closed: broken off before the duel began.
enum class Phase { pairing, loading, playing, decided, closed };

enum class Search { wait, ready, brk };
enum class Report { none, win, lose };
enum class Action { wait, restart, brk };

struct Side {
    std::int64_t player = 0;
    Search search = Search::wait;
    int percent = 0;
    std::int64_t seenMs = 0;        // last request of this player about the game
    std::int64_t nextSnapshot = 0;  // the lowest snapshot id still accepted
    bool fresh = false;             // his latest snapshot is not yet delivered to the other
    std::uint64_t health = 0;       // from his latest snapshot
    std::int64_t score = 0;
    bool conceded = false;  // a snapshot said he lost
    Report report = Report::none;
    std::int64_t reportMs = 0;
    Action action = Action::wait;
};

struct GameRecord {
    std::int64_t id = 0;
    std::int64_t bet = 0;
    std::int64_t round = 0;
    Phase phase = Phase::pairing;
    int winner = -1;    // index into sides once decided
    int brokenBy = -1;  // the side that broke off a closed game
    std::array<Side, 2> sides;

    // Index of the player's side, or -1 when he is not in this game.
    int sideOf(std::int64_t player) const;

    std::string encode() const;
    static std::optional<GameRecord> decode(std::string_view text);
};

// Record keys.
std::string gameKey(std::int64_t gameId);
std::string snapshotKey(std::int64_t gameId, int side);
std::string ticketKey(std::int64_t player);
std::string queueKey(std::int64_t bet);
std::string sessionKey(const std::string& tokenHash);
std::string botCreditKey(std::int64_t player);

}  // namespace server
