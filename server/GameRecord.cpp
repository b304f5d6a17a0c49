/*
 * Writes a GameRecord as one line of integers, reads it back, and builds the keys that records are
 * stored under. The numbers carry no names, so encode and decode must agree on their order and
 * count: a leading 1, six for the game, then twelve for each side. decode gives nullopt for a text
 * that departs from this.
 */
#include "server/GameRecord.h"

#include <charconv>

namespace server {

// A side not yet filled holds player 0, so asking for 0 would match it.
int GameRecord::sideOf(std::int64_t player) const {
    if (sides[0].player == player) return 0;
    if (sides[1].player == player) return 1;
    return -1;
}

// Numbers separated by spaces: small, quick, and written only by this server.
std::string GameRecord::encode() const {
    std::string out;
    out.reserve(160);
    const auto put = [&](std::int64_t value) {
        // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out
        // of room.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        // The space goes before each number but the first, because decode refuses a trailing one.
        if (!out.empty()) out.push_back(' ');
        out.append(digits, end);
    };
    put(1);
    for (const std::int64_t v :
         {id, bet, round, static_cast<std::int64_t>(phase), std::int64_t{winner}, std::int64_t{brokenBy}})
        put(v);
    for (const Side& s : sides)
        for (const std::int64_t v :
             {s.player, static_cast<std::int64_t>(s.search), std::int64_t{s.percent}, s.seenMs,
              s.nextSnapshot, std::int64_t{s.fresh}, static_cast<std::int64_t>(s.health), s.score,
              std::int64_t{s.conceded}, static_cast<std::int64_t>(s.report), s.reportMs,
              static_cast<std::int64_t>(s.action)})
            put(v);
    return out;
}

std::optional<GameRecord> GameRecord::decode(std::string_view text) {
    // 31 numbers; a field added to encode must be counted here too.
    constexpr std::size_t count = 1 + 6 + 2 * 12;
    std::int64_t v[count];
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            // from_chars skips no blanks, so exactly one space may stand between numbers.
            if (at == end || *at != ' ') return std::nullopt;
            ++at;
        }
        const auto [next, error] = std::from_chars(at, end, v[i]);
        if (error != std::errc()) return std::nullopt;
        at = next;
    }
    if (at != end || v[0] != 1) return std::nullopt;
    const auto within = [](std::int64_t value, std::int64_t low, std::int64_t high) {
        return value >= low && value <= high;
    };
    GameRecord g;
    g.id = v[1];
    g.bet = v[2];
    g.round = v[3];
    // Ranges are checked before the casts, so no enum receives a value it does not name. The upper
    // bound relies on closed staying the last Phase.
    if (!within(v[4], 0, static_cast<int>(Phase::closed)) || !within(v[5], -1, 1) || !within(v[6], -1, 1))
        return std::nullopt;
    g.phase = static_cast<Phase>(v[4]);
    g.winner = static_cast<int>(v[5]);
    g.brokenBy = static_cast<int>(v[6]);
    for (int k = 0; k < 2; ++k) {
        // Side 0 starts at v[7] and side 1 at v[19], whose last number is v[30].
        const std::int64_t* f = v + 7 + 12 * k;
        // The bounds of 2 are the last values of Search, Report and Action, and must grow with
        // them. A negative health is refused because the unsigned cast would make it huge.
        if (!within(f[1], 0, 2) || !within(f[9], 0, 2) || !within(f[11], 0, 2) || !within(f[2], 0, 101) ||
            f[6] < 0)
            return std::nullopt;
        Side& s = g.sides[k];
        s.player = f[0];
        s.search = static_cast<Search>(f[1]);
        s.percent = static_cast<int>(f[2]);
        s.seenMs = f[3];
        s.nextSnapshot = f[4];
        s.fresh = f[5] != 0;
        s.health = static_cast<std::uint64_t>(f[6]);
        s.score = f[7];
        s.conceded = f[8] != 0;
        s.report = static_cast<Report>(f[9]);
        s.reportMs = f[10];
        s.action = static_cast<Action>(f[11]);
    }
    return g;
}

// The prefixes keep the kinds of record apart under equal numbers: game 42 is "g:42", its snapshot
// for side 1 "s:42:1".
std::string gameKey(std::int64_t gameId) {
    return "g:" + std::to_string(gameId);
}
std::string snapshotKey(std::int64_t gameId, int side) {
    return "s:" + std::to_string(gameId) + ":" + std::to_string(side);
}
std::string ticketKey(std::int64_t player) {
    return "t:" + std::to_string(player);
}
// Keyed by bet alone, so searchers for the same bet meet at one waiting place.
std::string queueKey(std::int64_t bet) {
    return "q:" + std::to_string(bet);
}
std::string sessionKey(const std::string& tokenHash) {
    return "sess:" + tokenHash;
}
std::string botCreditKey(std::int64_t player) {
    return "bot:" + std::to_string(player);
}

}  // namespace server
