// The rounds of a duel: loading, the snapshot relay, the verdict and the rematch. Each round is
// decided once; the decision and the change of both players' counts commit together.

#include <algorithm>
#include <limits>

#include "protocol/Answers.h"
#include "protocol/Scripts.h"
#include "server/GameSteps.h"

namespace server {
namespace {

namespace result = protocol::result;

// Holds either a game with side 0 or 1, or no game and a filled refusal. Callers test game first
// and return refusal as it is.
struct Loaded {
    std::optional<GameRecord> game;
    int side = -1;
    StepOutcome refusal;
};

// A missing record, one that does not decode and a game the player is not in all end in the same
// refusal, because side stays or becomes negative in each case.
Loaded loadGame(Transaction& tx, std::int64_t player, std::int64_t gameId) {
    Loaded loaded;
    const auto text = tx.get(gameKey(gameId));
    if (text) loaded.game = GameRecord::decode(*text);
    if (loaded.game) loaded.side = loaded.game->sideOf(player);
    if (loaded.side < 0) {
        loaded.game.reset();
        loaded.refusal = StepOutcome(result::wrongGame);
        loaded.refusal.note = "not a game of this player";
    }
    return loaded;
}

StepOutcome wrongPhase(const GameRecord& game) {
    StepOutcome out(result::wrongPhase, game.id);
    out.note = "phase " + std::to_string(static_cast<int>(game.phase));
    return out;
}

// The limit itself still counts as present: with disconnectMs at 10000, a gap of 10000 is not
// silent and 10001 is.
bool silent(const Side& side, const Rules& rules, std::int64_t now) {
    return now - side.seenMs > rules.disconnectMs;
}

// Does nothing once a winner is set, so callers may reach it twice without counting the round
// twice. It changes only the record in memory and the counts; the caller must still save the game.
void decide(GameRecord& game, int winner, Transaction& tx, const Rules& rules) {
    if (game.winner >= 0) return;
    game.winner = winner;
    game.phase = Phase::decided;
    tx.count(game.sides[winner].player, true, rules.winPoints);
    tx.count(game.sides[1 - winner].player, false, -rules.winPoints);
}

// The result from the given side's view: empty while undecided, then true for the winner and false
// for the other.
std::optional<bool> verdict(const GameRecord& game, int side) {
    if (game.winner < 0) return std::nullopt;
    return game.winner == side;
}

// The steps work on a decoded copy, so changes to a game are lost unless this runs before they
// return.
void save(Transaction& tx, const Rules& rules, const GameRecord& game) {
    tx.put(gameKey(game.id), game.encode(), rules.gameTtlMs, false);
}

// Replaces both sides with new ones that keep only the player, so reports, actions and snapshot
// progress of the last round cannot leak into the next. Raising round makes late snapshots of the
// old round fail the check in synchronizeStep. It saves the game itself.
void startRound(Transaction& tx, const Rules& rules, GameRecord& game, std::int64_t now) {
    game.round += 1;
    game.phase = Phase::loading;
    game.winner = -1;
    for (int i = 0; i < 2; ++i) {
        Side fresh;
        fresh.player = game.sides[i].player;
        fresh.search = Search::ready;
        fresh.seenMs = now;
        game.sides[i] = fresh;
        tx.erase(snapshotKey(game.id, i));
    }
    save(tx, rules, game);
}

// Both claim the win: the one with more lives left, then the higher score, then the first to
// report.
int settleClaims(const GameRecord& game) {
    // With health 5 against 5 and score 300 against 200, side 0 wins on score. Equal report times
    // also go to side 0, so there is a winner in every case.
    const Side& a = game.sides[0];
    const Side& b = game.sides[1];
    if (a.health != b.health) return a.health > b.health ? 0 : 1;
    if (a.score != b.score) return a.score > b.score ? 0 : 1;
    return a.reportMs <= b.reportMs ? 0 : 1;
}

}  // namespace

// Also accepts a game that is already playing or decided, since the other player's call may have
// moved it on while this one was still loading. The percentage is then ignored and the answer is
// loadedPercent.
StepOutcome loadingStep(Transaction& tx, const Rules& rules, std::int64_t player, std::int64_t gameId,
                        int percent, std::int64_t now) {
    auto loaded = loadGame(tx, player, gameId);
    if (!loaded.game) return loaded.refusal;
    GameRecord& game = *loaded.game;
    if (game.phase != Phase::loading && game.phase != Phase::playing && game.phase != Phase::decided)
        return wrongPhase(game);
    Side& me = game.sides[loaded.side];
    Side& them = game.sides[1 - loaded.side];
    me.seenMs = now;
    StepOutcome out(result::ok, game.id);
    if (game.phase == Phase::loading) {
        me.percent = percent;
        if (me.percent == protocol::loadedPercent && them.percent == protocol::loadedPercent) {
            game.phase = Phase::playing;
            // Silence during play is measured from the opening, so the time since the opponent's
            // last loading call does not count against him.
            me.seenMs = them.seenMs = now;
        } else if (silent(them, rules, now)) {
            // He will not come: the duel opens at once and its first exchange carries the verdict.
            decide(game, loaded.side, tx, rules);
            out.note = "opponent silent while loading";
        }
    }
    // Read after the phase may have changed: once loading is over the caller gets 101, even if the
    // opponent stopped at 40.
    out.opponentPercent = game.phase == Phase::loading ? them.percent : protocol::loadedPercent;
    save(tx, rules, game);
    return out;
}

// Takes in the caller's snapshot first, then checks the opponent for silence, then hands over the
// opponent's snapshot and the verdict. A concession or a silence found in this call is therefore
// already in its answer.
StepOutcome synchronizeStep(Transaction& tx, const Rules& rules, std::int64_t player, std::int64_t gameId,
                            std::string_view gameData, const std::optional<SnapshotHead>& snapshot,
                            std::int64_t now) {
    // The game and, in the same breath, the snapshot of the side that turns out to be the other.
    tx.prefetch({gameKey(gameId), snapshotKey(gameId, 0), snapshotKey(gameId, 1)});
    auto loaded = loadGame(tx, player, gameId);
    if (!loaded.game) return loaded.refusal;
    GameRecord& game = *loaded.game;
    if (game.phase != Phase::playing && game.phase != Phase::decided) return wrongPhase(game);
    const int side = loaded.side;
    Side& me = game.sides[side];
    Side& them = game.sides[1 - side];
    me.seenMs = now;
    StepOutcome out(result::ok, game.id);
    if (snapshot && game.phase == Phase::playing) {
        const bool thisRound = snapshot->round == game.round;
        // Ids may skip but not go back: with nextSnapshot at 8, id 7 is dropped, while 12 is taken
        // and moves it to 13. The upper limit keeps both the cast and the later + 1 within the
        // signed range.
        const bool newer =
            snapshot->id < static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
            static_cast<std::int64_t>(snapshot->id) >= me.nextSnapshot;
        if (!thisRound) {
            out.note = "snapshot of round " + std::to_string(snapshot->round) + " dropped";
        } else if (!newer) {
            out.note = "snapshot " + std::to_string(snapshot->id) + " replayed, dropped";
        } else {
            me.nextSnapshot = static_cast<std::int64_t>(snapshot->id) + 1;
            // Tells the other side's next call that there is something to fetch. A second snapshot
            // before that call replaces the first, so only the latest is relayed.
            me.fresh = true;
            // Bounded: the record keeps them as signed integers, and a cast of a huge double is
            // undefined.
            me.health = std::min<std::uint64_t>(snapshot->health, 1u << 30);
            me.score = static_cast<std::int64_t>(std::clamp(snapshot->score, -1e15, 1e15));
            tx.put(snapshotKey(game.id, side), std::string(gameData), rules.gameTtlMs, false);
            if (snapshot->state == 2) {
                me.conceded = true;
                decide(game, 1 - side, tx, rules);
            }
        }
    }
    // The phase is tested again because a concession just above may have decided the round.
    if (game.phase == Phase::playing && silent(them, rules, now)) {
        decide(game, side, tx, rules);
        out.note = "opponent silent";
    }
    // Not tied to the phase, so the last snapshot of a decided round still reaches the opponent.
    // Clearing the flag hands each snapshot over once; a stored text that is gone gives an empty
    // one.
    if (them.fresh) {
        out.gameData = tx.get(snapshotKey(game.id, 1 - side)).value_or("");
        them.fresh = false;
    }
    out.won = verdict(game, side);
    save(tx, rules, game);
    return out;
}

// Records the caller's result and decides the round as soon as the two sides allow it. While it is
// pending the caller can ask again: his first report stays, and each call looks afresh at the
// opponent's report and silence.
StepOutcome reportStep(Transaction& tx, const Rules& rules, std::int64_t player, std::int64_t gameId,
                       Report report, std::int64_t now) {
    auto loaded = loadGame(tx, player, gameId);
    if (!loaded.game) return loaded.refusal;
    GameRecord& game = *loaded.game;
    if (game.phase != Phase::playing && game.phase != Phase::decided) return wrongPhase(game);
    const int side = loaded.side;
    Side& me = game.sides[side];
    Side& them = game.sides[1 - side];
    me.seenMs = now;
    if (me.report == Report::none) {  // the first report of a round stands
        me.report = report;
        me.reportMs = now;
    }
    if (game.winner < 0) {
        // The order matters: admitting a loss settles the round whatever the opponent said.
        // Otherwise the caller wins if the opponent lost, conceded or fell silent, and only two
        // claimed wins go to settleClaims.
        if (me.report == Report::lose)
            decide(game, 1 - side, tx, rules);
        else if (them.report == Report::lose || them.conceded || silent(them, rules, now))
            decide(game, side, tx, rules);
        else if (them.report == Report::win)
            decide(game, settleClaims(game), tx, rules);
    }
    save(tx, rules, game);
    StepOutcome out(game.winner < 0 ? result::pending : result::ok, game.id);
    out.won = verdict(game, side);
    return out;
}

// Each bot result uses up one stored credit, so sending it again is refused until a new credit
// exists. The game is counted as won or lost with a point change of 0.
StepOutcome botReportStep(Transaction& tx, std::int64_t player, Report report) {
    if (!tx.get(botCreditKey(player))) {
        StepOutcome out(result::wrongPhase);
        out.note = "bot result without an unpaired search";
        return out;
    }
    tx.erase(botCreditKey(player));
    tx.count(player, report == Report::win, 0);
    StepOutcome out(result::ok);
    out.won = report == Report::win;
    return out;
}

StepOutcome actionStep(Transaction& tx, const Rules& rules, std::int64_t player, std::int64_t gameId,
                       Action action, std::int64_t now) {
    auto loaded = loadGame(tx, player, gameId);
    if (!loaded.game) return loaded.refusal;
    GameRecord& game = *loaded.game;
    const int side = loaded.side;
    Side& me = game.sides[side];
    Side& them = game.sides[1 - side];
    StepOutcome out(result::ok, game.id);
    // Comes before the phase is looked at, so a break drops the player's search ticket whatever
    // phase the game is in.
    if (action == Action::brk) tx.erase(ticketKey(player));
    switch (game.phase) {
        case Phase::playing:
        case Phase::loading:
            // Leaving a running duel, or the loading of a rematch, gives the round to the other.
            if (action == Action::brk) {
                me.action = action;
                me.seenMs = now;
                decide(game, 1 - side, tx, rules);
                out.opponentAction = them.action;
            } else if (game.phase == Phase::loading && game.round > 0 && action == Action::restart) {
                // The second restart has already moved the game to loading, so the player who
                // asked first learns of the rematch here when he asks again.
                out.opponentAction = Action::restart;  // the rematch both agreed to
            } else {
                return wrongPhase(game);
            }
            break;
        case Phase::decided:
            me.action = action;
            me.seenMs = now;
            // An opponent who has gone silent is reported as having left, so the caller does not
            // wait on an old action.
            out.opponentAction = silent(them, rules, now) ? Action::brk : them.action;
            // Whichever restart comes second opens the round. startRound has already saved the
            // game, hence the direct return.
            if (me.action == Action::restart && them.action == Action::restart) {
                startRound(tx, rules, game, now);
                return out;
            }
            break;
        default:
            return wrongPhase(game);
    }
    save(tx, rules, game);
    return out;
}

}  // namespace server
