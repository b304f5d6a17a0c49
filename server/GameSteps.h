#pragma once

// The steps of matchmaking and of a duel, each one atomic step over the store's records. They
// decide and write; the scripts turn their outcome into answers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/GameRecord.h"
#include "server/Rules.h"
#include "server/SnapshotCheck.h"
#include "server/Store.h"

namespace server {

// What a step tells its script: a result word, and what the answer carries.
struct StepOutcome {
    StepOutcome() = default;
    explicit StepOutcome(std::string_view word, std::int64_t game = 0) : result(word), gameId(game) {}
    StepOutcome(std::string_view word, std::int64_t game, std::int64_t paired, Search search)
        : result(word), gameId(game), opponent(paired), opponentSearch(search) {}

    std::string_view result;  // a protocol::result word
    std::int64_t gameId = 0;
    std::int64_t opponent = 0;             // findopponent: the paired player
    std::optional<Search> opponentSearch;  // findopponent
    int opponentPercent = 0;               // loadingreport
    std::string gameData;                  // synchronize: the opponent's snapshot, once
    std::optional<bool> won;               // the verdict for the asker, once decided
    std::optional<Action> opponentAction;  // gamefinish with an action
    std::string note;                      // for the log line
};

StepOutcome searchStep(Transaction& tx, const Rules& rules, std::int64_t player, std::int64_t bet,
                       Search word, std::int64_t now);
StepOutcome loadingStep(Transaction& tx, const Rules& rules, std::int64_t player, std::int64_t gameId,
                        int percent, std::int64_t now);
// snapshot: the checked head of a non-empty "game_data", nullopt when it was empty.
StepOutcome synchronizeStep(Transaction& tx, const Rules& rules, std::int64_t player, std::int64_t gameId,
                            std::string_view gameData, const std::optional<SnapshotHead>& snapshot,
                            std::int64_t now);
StepOutcome reportStep(Transaction& tx, const Rules& rules, std::int64_t player, std::int64_t gameId,
                       Report report, std::int64_t now);
StepOutcome botReportStep(Transaction& tx, std::int64_t player, Report report);
StepOutcome actionStep(Transaction& tx, const Rules& rules, std::int64_t player, std::int64_t gameId,
                       Action action, std::int64_t now);

}  // namespace server
