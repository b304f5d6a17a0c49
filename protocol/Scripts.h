#pragma once

// The seven scripts of the online game server: their paths, the form fields of each request and
// the words that travel as field values. Every request is a POST with a form-encoded body.

#include <string_view>

namespace protocol {

namespace path {
inline constexpr std::string_view login = "/login.php";
inline constexpr std::string_view findOpponent = "/findopponent.php";
inline constexpr std::string_view synchronize = "/synchronize.php";
inline constexpr std::string_view statistic = "/statistic.php";
inline constexpr std::string_view loadingReport = "/loadingreport.php";
inline constexpr std::string_view gameFinish = "/gamefinish.php";
inline constexpr std::string_view file = "/file.php";
}  // namespace path

// Request field names.
namespace field {
inline constexpr std::string_view clientId = "client_id";  // login
inline constexpr std::string_view nickname = "nickname";   // login
inline constexpr std::string_view id = "id";               // every script but login and file
inline constexpr std::string_view bet = "bet";             // findopponent
inline constexpr std::string_view state = "state";     // findopponent (search word), gamefinish (result word)
inline constexpr std::string_view gameId = "game_id";  // synchronize, loadingreport, gamefinish
inline constexpr std::string_view gameData = "game_data";  // synchronize: snapshot JSON text, may be empty
inline constexpr std::string_view scoresCount = "scores_count";        // statistic
inline constexpr std::string_view scoresSkip = "scores_skip";          // statistic
inline constexpr std::string_view loadingPercent = "loading_percent";  // loadingreport
inline constexpr std::string_view bot = "bot";        // gamefinish: "yes" after a duel against a bot
inline constexpr std::string_view action = "action";  // gamefinish: finish action word
inline constexpr std::string_view dir = "dir";        // file
inline constexpr std::string_view name = "name";      // file, optional
}  // namespace field

// findopponent "state" and the answer's "opponent_state".
namespace search {
inline constexpr std::string_view wait = "wait";
inline constexpr std::string_view ready = "ready";
inline constexpr std::string_view brk = "break";
}  // namespace search

// gamefinish "action" and the answer's "opponent_action".
namespace finish {
inline constexpr std::string_view restart = "restart";
inline constexpr std::string_view brk = "break";
inline constexpr std::string_view wait = "wait";
}  // namespace finish

// gamefinish "state" (the reporter's own result), the answer's "state" and synchronize's
// "outcome" (the server's verdict for the asking player).
namespace verdict {
inline constexpr std::string_view win = "win";
inline constexpr std::string_view lose = "lose";
}  // namespace verdict

inline constexpr std::string_view botYes = "yes";

// The file script's one directory: bot scripts for duels against a bot.
inline constexpr std::string_view botsDir = "bots";

// The session cookie that login sets; the client's HTTP layer sends it back on every request.
inline constexpr std::string_view sessionCookie = "vsession";

// loadingreport: 0..100 while loading, this value once loaded and waiting for the opponent.
inline constexpr int loadedPercent = 101;

}  // namespace protocol
