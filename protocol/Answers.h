#pragma once

// The answers of the online game server: every answer is a JSON object with a "result" word, sent
// with status 200 (a refusal too: the client reads any other status as a lost connection). The
// tables name each member the client reads and its JSON type; numbers that travel as decimal text
// are marked so.

#include <array>
#include <string_view>

namespace protocol {

// "result" words. Only "ok" is success; every other word is a refusal the client treats as failure.
namespace result {
inline constexpr std::string_view ok = "ok";
inline constexpr std::string_view notOk = "not ok";              // findopponent: not (or no longer) paired
inline constexpr std::string_view pending = "pending";           // gamefinish: the round is not decided yet
inline constexpr std::string_view badRequest = "bad request";    // a field missing, malformed or out of range
inline constexpr std::string_view noSession = "no session";      // no valid session cookie (log in again)
inline constexpr std::string_view wrongPlayer = "wrong player";  // "id" is not the session's player
inline constexpr std::string_view wrongGame = "wrong game";      // "game_id" is not the player's game
inline constexpr std::string_view wrongPhase = "wrong phase";    // the script is not valid now
inline constexpr std::string_view busy = "busy";                 // another request of the same script is open
inline constexpr std::string_view tooMany = "too many";          // rate limit of the session
inline constexpr std::string_view tooLarge = "too large";        // body or snapshot over its cap
inline constexpr std::string_view notFound = "not found";        // file: no such entry
inline constexpr std::string_view unavailable = "unavailable";   // the store failed
}  // namespace result

enum class JsonType {
    number,   // a JSON number (integer)
    text,     // a JSON string
    decimal,  // a JSON string holding a decimal integer
    object,
    array,
};

struct Member {
    std::string_view name;
    JsonType type;
};

namespace member {
inline constexpr std::string_view result = "result";
// login
inline constexpr std::string_view id = "id";  // number
// findopponent
inline constexpr std::string_view gameId = "game_id";                // number
inline constexpr std::string_view opponent = "opponent";             // object: id, nickname, score
inline constexpr std::string_view opponentState = "opponent_state";  // text: a search word
inline constexpr std::string_view nickname = "nickname";             // text
inline constexpr std::string_view score = "score";                   // decimal
// synchronize
inline constexpr std::string_view gameData =
    "game_data";  // text holding the opponent's snapshot JSON, "" when nothing new
inline constexpr std::string_view outcome = "outcome";  // text: verdict word, once the round is decided
// statistic
inline constexpr std::string_view scores = "scores";             // array of entry objects
inline constexpr std::string_view winCount = "win_count";        // decimal
inline constexpr std::string_view gameCount = "game_count";      // decimal
inline constexpr std::string_view rank = "rank";                 // decimal, 1 = best
inline constexpr std::string_view onlineCount = "online_count";  // number
inline constexpr std::string_view playerCount = "player_count";  // number
// loadingreport
inline constexpr std::string_view opponentLoadingPercent = "opponent_loading_percent";  // number
// gamefinish
inline constexpr std::string_view opponentAction = "opponent_action";  // text: a finish word
inline constexpr std::string_view state = "state";                     // text: verdict word for the asker
}  // namespace member

// The members of each answer with "result" "ok" (login's "id" also comes with a refusal).
namespace answer {
inline constexpr std::array login{Member{member::result, JsonType::text},
                                  Member{member::id, JsonType::number}};
// Paired: game_id, opponent and opponent_state. A refusal "not ok" may carry "opponent_state"
// "break" when the opponent left before the duel started.
inline constexpr std::array findOpponent{
    Member{member::result, JsonType::text}, Member{member::gameId, JsonType::number},
    Member{member::opponent, JsonType::object}, Member{member::opponentState, JsonType::text}};
inline constexpr std::array opponent{Member{member::id, JsonType::decimal},
                                     Member{member::nickname, JsonType::text},
                                     Member{member::score, JsonType::decimal}};
// "outcome" is present only once the round is decided.
inline constexpr std::array synchronize{Member{member::result, JsonType::text},
                                        Member{member::gameData, JsonType::text}};
// Without "id": the list and the counts.
inline constexpr std::array statisticList{
    Member{member::result, JsonType::text}, Member{member::scores, JsonType::array},
    Member{member::onlineCount, JsonType::number}, Member{member::playerCount, JsonType::number}};
// Each element of "scores", and the answer with an "id" (one player), which also has the counts.
inline constexpr std::array scoreEntry{
    Member{member::id, JsonType::decimal},        Member{member::nickname, JsonType::text},
    Member{member::score, JsonType::decimal},     Member{member::winCount, JsonType::decimal},
    Member{member::gameCount, JsonType::decimal}, Member{member::rank, JsonType::decimal}};
inline constexpr std::array loadingReport{Member{member::result, JsonType::text},
                                          Member{member::opponentLoadingPercent, JsonType::number}};
// With "state" in the request: "state" once decided (result "pending" before). With "action":
// "opponent_action" (the opponent's latest action, "wait" until he sends one).
inline constexpr std::array gameFinishReport{Member{member::result, JsonType::text},
                                             Member{member::state, JsonType::text}};
inline constexpr std::array gameFinishAction{Member{member::result, JsonType::text},
                                             Member{member::opponentAction, JsonType::text}};
}  // namespace answer

}  // namespace protocol
