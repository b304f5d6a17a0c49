// Search tickets: at most one unpaired ticket waits per bet, so a searcher either pairs with the
// one waiting on his bet or becomes the one waiting. Tickets and the waiting place expire when
// their player stops polling.

#include "protocol/Answers.h"
#include "server/Crypto.h"
#include "server/FormDecoding.h"
#include "server/GameSteps.h"

namespace server {
namespace {

namespace result = protocol::result;

struct Ticket {
    std::int64_t gameId = 0;  // 0: waiting
    std::int64_t bet = 0;
};

std::optional<Ticket> readTicket(Transaction& tx, std::int64_t player) {
    const auto text = tx.get(ticketKey(player));
    if (!text) return std::nullopt;
    const auto space = text->find(' ');
    if (space == std::string::npos) return std::nullopt;
    const auto gameId = parseInteger(std::string_view(*text).substr(0, space), 0, INT64_MAX);
    const auto bet = parseInteger(std::string_view(*text).substr(space + 1), 0, INT64_MAX);
    if (!gameId || !bet) return std::nullopt;
    return Ticket{*gameId, *bet};
}

void writeTicket(Transaction& tx, const Rules& rules, std::int64_t player, Ticket ticket) {
    tx.put(ticketKey(player), std::to_string(ticket.gameId) + " " + std::to_string(ticket.bet),
           rules.ticketMs, false);
}

void grantBotDuel(Transaction& tx, const Rules& rules, std::int64_t player) {
    tx.put(botCreditKey(player), "1", rules.botCreditMs);
}

StepOutcome notPaired(std::string note, bool opponentLeft = false) {
    StepOutcome out(result::notOk);
    if (opponentLeft) out.opponentSearch = Search::brk;
    out.note = std::move(note);
    return out;
}

StepOutcome breakSearch(Transaction& tx, const Rules& rules, std::int64_t player,
                        const std::optional<Ticket>& ticket) {
    if (ticket && ticket->gameId) {
        auto game = tx.get(gameKey(ticket->gameId));
        auto record = game ? GameRecord::decode(*game) : std::nullopt;
        if (record && record->phase == Phase::pairing) {
            record->phase = Phase::closed;
            record->brokenBy = record->sideOf(player);
            tx.put(gameKey(record->id), record->encode(), rules.gameTtlMs, false);
        }
        // A paired search ends with no bot duel. Once the duel has begun a break changes nothing
        // here: silence decides it.
    } else if (ticket) {
        tx.leave(queueKey(ticket->bet), std::to_string(player));
        grantBotDuel(tx, rules, player);
    }
    tx.erase(ticketKey(player));
    StepOutcome out(result::ok);
    out.note = "search ended";
    return out;
}

// A search without a game: pair with the one waiting on this bet, or wait. What the waiting place
// held may be stale (a player who paired or left since): he is skipped and the next one taken.
StepOutcome newSearch(Transaction& tx, const Rules& rules, std::int64_t player, std::int64_t bet, Search word,
                      const std::optional<Ticket>& ticket, std::int64_t now) {
    const std::string me = std::to_string(player);
    if (ticket && ticket->gameId == 0 && ticket->bet != bet) tx.leave(queueKey(ticket->bet), me);
    while (const auto waiting = tx.takeOrHold(queueKey(bet), me, rules.ticketMs)) {
        const auto other = parseInteger(*waiting, 1, INT64_MAX);
        const auto theirs = other ? readTicket(tx, *other) : std::nullopt;
        if (!theirs || theirs->gameId != 0 || theirs->bet != bet) continue;
        GameRecord game;
        do game.id = randomGameId();
        while (tx.get(gameKey(game.id)));
        game.bet = bet;
        game.sides[0].player = *other;
        game.sides[0].seenMs = now;
        game.sides[1].player = player;
        game.sides[1].search = word;
        game.sides[1].seenMs = now;
        tx.put(gameKey(game.id), game.encode(), rules.gameTtlMs, false);
        writeTicket(tx, rules, *other, {game.id, bet});
        writeTicket(tx, rules, player, {game.id, bet});
        StepOutcome out(result::ok, game.id, *other, Search::wait);
        out.note = "paired";
        return out;
    }
    writeTicket(tx, rules, player, {0, bet});
    return notPaired("waiting");
}

}  // namespace

StepOutcome searchStep(Transaction& tx, const Rules& rules, std::int64_t player, std::int64_t bet,
                       Search word, std::int64_t now) {
    const auto ticket = readTicket(tx, player);
    if (word == Search::brk) return breakSearch(tx, rules, player, ticket);
    if (!ticket || ticket->gameId == 0) return newSearch(tx, rules, player, bet, word, ticket, now);

    const auto text = tx.get(gameKey(ticket->gameId));
    auto game = text ? GameRecord::decode(*text) : std::nullopt;
    const int side = game ? game->sideOf(player) : -1;
    if (side < 0) {
        tx.erase(ticketKey(player));
        return newSearch(tx, rules, player, bet, word, std::nullopt, now);
    }
    Side& me = game->sides[side];
    Side& them = game->sides[1 - side];
    if (game->phase == Phase::closed) {
        tx.erase(ticketKey(player));
        return notPaired("opponent left before the duel", game->brokenBy != side);
    }
    if (game->phase == Phase::pairing) {
        if (now - them.seenMs > rules.ticketMs) {
            game->phase = Phase::closed;
            game->brokenBy = 1 - side;
            tx.put(gameKey(game->id), game->encode(), rules.gameTtlMs, false);
            tx.erase(ticketKey(player));
            return notPaired("opponent stopped searching", true);
        }
        me.search = word;
        me.seenMs = now;
        if (me.search == Search::ready && them.search == Search::ready) {
            game->phase = Phase::loading;
            me.seenMs = them.seenMs = now;
        }
        tx.put(gameKey(game->id), game->encode(), rules.gameTtlMs, false);
        writeTicket(tx, rules, player, *ticket);
        return StepOutcome(result::ok, game->id, them.player, them.search);
    }
    // The duel has begun: a last "ready" is answered as before; "wait" starts a new search.
    if (word == Search::wait || game->round > 0) {
        tx.erase(ticketKey(player));
        return newSearch(tx, rules, player, bet, word, std::nullopt, now);
    }
    return StepOutcome(result::ok, game->id, them.player, them.search);
}

}  // namespace server
