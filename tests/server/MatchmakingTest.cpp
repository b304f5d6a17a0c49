// Matchmaking as rows of timed polls against the real server, with search tickets that expire
// after 300 ms without a poll (longer when a loaded machine cannot keep the times).

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/Player.h"
#include "support/ServerProcess.h"

namespace {

using namespace servertest;

struct Poll {
    int atMs;
    char who;  // 'a', 'b' or 'c'
    const char* state;
    int bet;
    const char* result;
    const char* opponentState;  // "": the answer has none
};

struct Case {
    const char* name;
    std::vector<Poll> polls;
};

const std::vector<Case> cases = {
    {"equal bets pair and get ready",
     {{0, 'a', "wait", 50, "not ok", ""},
      {10, 'b', "wait", 50, "ok", "wait"},
      {20, 'a', "wait", 50, "ok", "wait"},
      {30, 'a', "ready", 50, "ok", "wait"},
      {40, 'b', "ready", 50, "ok", "ready"},
      {50, 'a', "ready", 50, "ok", "ready"}}},
    {"different bets stay apart",
     {{0, 'a', "wait", 50, "not ok", ""},
      {10, 'b', "wait", 60, "not ok", ""},
      {20, 'a', "wait", 50, "not ok", ""},
      {30, 'b', "wait", 60, "not ok", ""}}},
    {"nobody pairs with himself",
     {{0, 'a', "wait", 50, "not ok", ""},
      {10, 'a', "wait", 50, "not ok", ""},
      {20, 'a', "ready", 50, "not ok", ""}}},
    {"a ticket not polled expires",
     {{0, 'a', "wait", 50, "not ok", ""},
      {450, 'b', "wait", 50, "not ok", ""},
      {460, 'a', "wait", 50, "ok", "wait"}}},
    {"a polled ticket lives on",
     {{0, 'a', "wait", 50, "not ok", ""},
      {200, 'a', "wait", 50, "not ok", ""},
      {400, 'a', "wait", 50, "not ok", ""},
      {550, 'b', "wait", 50, "ok", "wait"}}},
    {"the opponent breaks while pairing",
     {{0, 'a', "wait", 50, "not ok", ""},
      {10, 'b', "wait", 50, "ok", "wait"},
      {20, 'b', "break", 50, "ok", ""},
      {30, 'a', "ready", 50, "not ok", "break"},
      {40, 'a', "wait", 50, "not ok", ""},
      {50, 'c', "wait", 50, "ok", "wait"}}},
    {"the opponent stops polling once paired",
     {{0, 'a', "wait", 50, "not ok", ""},
      {10, 'b', "wait", 50, "ok", "wait"},
      {20, 'a', "wait", 50, "ok", "wait"},
      {200, 'a', "ready", 50, "ok", "wait"},
      {400, 'a', "ready", 50, "not ok", "break"}}},
    {"a third searcher waits for the next",
     {{0, 'a', "wait", 50, "not ok", ""},
      {10, 'b', "wait", 50, "ok", "wait"},
      {20, 'c', "wait", 50, "not ok", ""},
      {30, 'a', "wait", 50, "ok", "wait"},
      {40, 'c', "wait", 50, "not ok", ""}}},
    {"a new bet leaves the old waiting place",
     {{0, 'a', "wait", 50, "not ok", ""},
      {10, 'a', "wait", 60, "not ok", ""},
      {20, 'b', "wait", 50, "not ok", ""},
      {30, 'c', "wait", 60, "ok", "wait"}}},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Plays the rows with every time and the ticket's life multiplied by the scale; the mismatches
// go to the list. Whether each answer came in time for the rows to hold: within 80 ms (scaled) of
// its moment, the smallest margin between a row's time and a ticket's expiry.
bool play(const Case& c, int scale, std::vector<std::string>& failures) {
    ServerProcess server({"--ticket-ms", std::to_string(300 * scale)});
    std::map<char, Player> players;
    for (const char who : {'a', 'b', 'c'}) {
        players.try_emplace(who, server.port());
        const Answer login = players.at(who).login(std::string("client-") + who, std::string(1, who));
        if (login.result() != "ok") {
            failures.push_back(std::string("login of ") + who + ": " + login.body);
            return true;
        }
    }
    bool onTime = true;
    const auto start = std::chrono::steady_clock::now();
    for (const Poll& poll : c.polls) {
        const auto due = start + std::chrono::milliseconds(poll.atMs * scale);
        std::this_thread::sleep_until(due);
        const Answer answer = players.at(poll.who).search(poll.state, poll.bet);
        onTime = onTime && std::chrono::steady_clock::now() - due < std::chrono::milliseconds(80 * scale);
        const std::string where = std::string(c.name) + " at " + std::to_string(poll.atMs) + " ms by " +
                                  poll.who + " (times x" + std::to_string(scale) + "): " + answer.body;
        auto expect = [&](bool holds, const char* what) {
            if (!holds) failures.push_back(where + ": " + what);
        };
        expect(answer.result() == poll.result, poll.result);
        expect(answer.text("opponent_state") == poll.opponentState, "opponent state");
        expect(answer.has("opponent_state") == (poll.opponentState[0] != 0), "opponent state present");
        if (answer.result() == "ok") expect(answer.text("opponent_state") != "break", "no break when ok");
    }
    return onTime;
}

class MatchmakingTest : public ::testing::TestWithParam<Case> {};

// A loaded machine may answer too late for the rows' times; such a run proves nothing either way,
// so the rows are played again on a clock twice as slow, up to eight times.
TEST_P(MatchmakingTest, AnswersEachPoll) {
    std::vector<std::string> failures;
    for (int scale = 1; scale <= 8; scale *= 2) {
        failures.clear();
        if (play(GetParam(), scale, failures)) break;
    }
    for (const auto& failure : failures) ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P(Polls, MatchmakingTest, ::testing::ValuesIn(cases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// A bot result is taken once, and only after a search that ended unpaired.
TEST(BotDuel, CountsOneResultAfterAnUnpairedSearch) {
    ServerProcess server({});
    Player a(server.port()), b(server.port());
    a.login("client-a", "Ann");
    b.login("client-b", "Bob");
    const Fields win = {{"id", a.ids()}, {"game_id", "0"}, {"state", "win"}, {"bot", "yes"}};
    EXPECT_EQ(a.post("/gamefinish.php", win).result(), "wrong phase");
    ASSERT_EQ(a.search("wait").result(), "not ok");
    ASSERT_EQ(a.search("break").result(), "ok");
    const Answer first = a.post("/gamefinish.php", win);
    EXPECT_EQ(first.result(), "ok");
    EXPECT_EQ(first.text("state"), "win");
    EXPECT_EQ(a.post("/gamefinish.php", win).result(), "wrong phase");

    // A search that found an opponent earns no bot result, even when broken off.
    pairUp(a, b);
    ASSERT_EQ(b.search("break").result(), "ok");
    EXPECT_EQ(b.post("/gamefinish.php", {{"id", b.ids()}, {"game_id", "0"}, {"state", "win"}, {"bot", "yes"}})
                  .result(),
              "wrong phase");
    const Answer stats =
        a.post("/statistic.php", {{"scores_count", "0"}, {"scores_skip", "0"}, {"id", a.ids()}});
    EXPECT_EQ(stats.text("win_count"), "1");
    EXPECT_EQ(stats.text("game_count"), "1");
    EXPECT_EQ(stats.text("score"), "1000");  // a bot duel moves no rating
}

}  // namespace
