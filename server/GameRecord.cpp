#include "server/GameRecord.h"

#include <sstream>

namespace server {

int GameRecord::sideOf(std::int64_t player) const {
    if (sides[0].player == player) return 0;
    if (sides[1].player == player) return 1;
    return -1;
}

// Numbers separated by spaces: small, quick, and written only by this server.
std::string GameRecord::encode() const {
    std::ostringstream out;
    out << 1 << ' ' << id << ' ' << bet << ' ' << round << ' ' << static_cast<int>(phase) << ' ' << winner
        << ' ' << brokenBy;
    for (const Side& s : sides)
        out << ' ' << s.player << ' ' << static_cast<int>(s.search) << ' ' << s.percent << ' ' << s.seenMs
            << ' ' << s.nextSnapshot << ' ' << s.fresh << ' ' << s.health << ' ' << s.score << ' '
            << s.conceded << ' ' << static_cast<int>(s.report) << ' ' << s.reportMs << ' '
            << static_cast<int>(s.action);
    return out.str();
}

std::optional<GameRecord> GameRecord::decode(std::string_view text) {
    std::istringstream in{std::string(text)};
    int version = 0, phase = 0;
    GameRecord g;
    in >> version >> g.id >> g.bet >> g.round >> phase >> g.winner >> g.brokenBy;
    if (version != 1 || phase < 0 || phase > static_cast<int>(Phase::closed)) return std::nullopt;
    g.phase = static_cast<Phase>(phase);
    for (Side& s : g.sides) {
        int search = 0, report = 0, action = 0;
        in >> s.player >> search >> s.percent >> s.seenMs >> s.nextSnapshot >> s.fresh >> s.health >>
            s.score >> s.conceded >> report >> s.reportMs >> action;
        if (search < 0 || search > 2 || report < 0 || report > 2 || action < 0 || action > 2)
            return std::nullopt;
        s.search = static_cast<Search>(search);
        s.report = static_cast<Report>(report);
        s.action = static_cast<Action>(action);
    }
    if (!in || g.winner < -1 || g.winner > 1) return std::nullopt;
    return g;
}

std::string gameKey(std::int64_t gameId) {
    return "g:" + std::to_string(gameId);
}
std::string snapshotKey(std::int64_t gameId, int side) {
    return "s:" + std::to_string(gameId) + ":" + std::to_string(side);
}
std::string ticketKey(std::int64_t player) {
    return "t:" + std::to_string(player);
}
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
