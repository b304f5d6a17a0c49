// Matchmaking as rows of timed polls against the real server, with search tickets that expire
// after 300 ms without a poll.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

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

class MatchmakingTest : public ::testing::TestWithParam<Case> {};

TEST_P(MatchmakingTest, AnswersEachPoll) {
    const Case& c = GetParam();
    ServerProcess server({"--ticket-ms", "300"});
    std::map<char, Player> players;
    for (const char who : {'a', 'b', 'c'}) {
        players.try_emplace(who, server.port());
        ASSERT_EQ(players.at(who).login(std::string("client-") + who, std::string(1, who)).result(), "ok");
    }
    const auto start = std::chrono::steady_clock::now();
    for (const Poll& poll : c.polls) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(poll.atMs));
        const Answer answer = players.at(poll.who).search(poll.state, poll.bet);
        const std::string where =
            std::string(c.name) + " at " + std::to_string(poll.atMs) + " ms by " + poll.who;
        EXPECT_EQ(answer.result(), poll.result) << where << ": " << answer.body;
        EXPECT_EQ(answer.text("opponent_state"), poll.opponentState) << where << ": " << answer.body;
        EXPECT_EQ(answer.has("opponent_state"), poll.opponentState[0] != 0) << where;
        if (answer.result() == "ok") {
            EXPECT_NE(answer.text("opponent_state"), "break") << where;
        }
    }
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
