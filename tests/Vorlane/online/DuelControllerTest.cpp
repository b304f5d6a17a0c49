/*
 * Drives a duel controller through search, loading, play, verdict and rematch against an HTTP stub
 * whose answer to each script path is a text the test can swap at any time. The stub's handler and
 * the test body share the answer and call-count maps, so both reach them under one mutex. A test
 * moves on by pumping until a phase, counter or callback shows the expected state; a swapped
 * answer takes effect with the next request for its path. Settings, bets and money live in shared
 * objects that the fixture fills before each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "online/DuelController.h"
#include "support/LevelParams.h"
#include "support/ScoreCounter.h"
#include "tests/Vorlane/online/OnlineTest.h"
#include "tests/Vorlane/online/StubServer.h"

namespace {

// Bets are picked by position: setPayForMultiplayer(0) selects the stake of 100 gold and (1) the
// stake of one ticket. Reordering the entries breaks the stake test's rows.
constexpr const char* kLevels = R"(<levels><level_1/><multiplayer_bets>
    <bet type="gold" cost="100" award="180"/><bet type="ticket" cost="1" award="2"/>
</multiplayer_bets></levels>)";

// The duel controller against a server whose answers the test sets per script: the steps the real
// server does not take on its own (a verdict that never comes, an opponent that presses late).
class DuelControllerTest : public test::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // One pattern takes every script. Calls are counted under their own path, and a path
        // without a set answer gets a bare ok, so steps a test has no interest in succeed.
        stub.http().Post(R"(/.*)", [this](const httplib::Request& rq, httplib::Response& rs) {
            std::lock_guard lock(mutex);
            ++calls[rq.path];
            // count() is asked first because operator[] alone would insert an empty text for an
            // unknown path and send that.
            rs.set_content(answers.count(rq.path) ? answers[rq.path] : R"({"result":"ok"})",
                           "application/json");
        });
        stub.start();
        // Polls are 0.1 s apart and the limit is 2 s, short enough for a test to sit out a whole
        // deadline.
        configure(stub.url(), 0.1f, 2.0f);
        const std::string levels = writableDir + "/levels.xml";
        std::filesystem::create_directories(writableDir);
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before load() reads it.
        std::ofstream(levels) << kLevels;
        LevelParams::shared().load(levels);
        LevelParams::shared().setPayForMultiplayer(0);
        ScoreCounter::shared().setMoney(ScoreCounter::Gold, 1000, false);
        answer("/login.php", R"({"result":"ok","id":9})");
        answer("/findopponent.php", R"({"result":"ok","game_id":41,"opponent":{"id":"8","nickname":"Eve",)"
                                    R"("score":"1000"},"opponent_state":"ready"})");
        answer("/loadingreport.php", R"({"result":"ok","opponent_loading_percent":101})");
        // This script serves two exchanges: "state" settles who won, "opponent_action" tells what
        // the other player chose about a rematch. With "wait" a one-sided restart stays pending
        // until a test swaps the answer.
        answer("/gamefinish.php", R"({"result":"ok","state":"win","opponent_action":"wait"})");
        bool logged = false;
        connector().onLogin.add(1, [&](bool, int) { logged = true; });
        // The connector refuses to search without a player id, so each test starts from a
        // completed login.
        connector().login();
        ASSERT_TRUE(pumpUntil([&] { return logged; }));
        connector().onLogin.remove(1);
    }
    void TearDown() override {
        // The stub is declared before the mutex and the maps and is therefore destroyed after
        // them. Stopping it here keeps its handler from using them once they are gone.
        stub.stop();
        LevelParams::shared().load();
        OnlineTest::TearDown();
    }
    void answer(const std::string& path, const std::string& text) {
        std::lock_guard lock(mutex);
        answers[path] = text;
    }
    // A path that was never requested counts as 0.
    int callsOf(const std::string& path) {
        std::lock_guard lock(mutex);
        return calls[path];
    }
    // Search, load and start playing.
    void play(DuelController& duel) {
        // A failed ASSERT leaves only this helper; the calling test goes on with the duel in
        // whatever phase it reached.
        ASSERT_TRUE(duel.startSearch());
        ASSERT_TRUE(pumpUntil([&] { return duel.phase() == DuelController::Phase::loading; }));
        duel.loaded();
        ASSERT_TRUE(pumpUntil([&] { return duel.phase() == DuelController::Phase::playing; }));
    }

    test::StubServer stub;
    std::mutex mutex;
    std::map<std::string, std::string> answers;
    std::map<std::string, int> calls;
};

TEST_F(DuelControllerTest, StakeIsCheckedInTheBetsOwnCurrency) {
    struct Case {
        int bet;
        int gold, tickets;
        bool canPay;
    };
    // The refused rows are rich in the other currency: 99 gold with 5 tickets is one gold short of
    // bet 0, and 5000 gold does not buy the ticket of bet 1. The accepted rows hold exactly the
    // cost, so equality must be enough and the balance ends at 0.
    const Case cases[] = {{0, 99, 5, false}, {0, 100, 0, true}, {1, 5000, 0, false}, {1, 0, 1, true}};
    for (const auto& c : cases) {
        LevelParams::shared().setPayForMultiplayer(c.bet);
        ScoreCounter::shared().setMoney(ScoreCounter::Gold, c.gold, false);
        ScoreCounter::shared().setMoney(ScoreCounter::Tickets, c.tickets, false);
        EXPECT_EQ(DuelController::canPayStake(), c.canPay) << c.bet << " " << c.gold << " " << c.tickets;
        DuelController duel(50);
        EXPECT_EQ(duel.startSearch(), c.canPay);
        if (!c.canPay) continue;
        ASSERT_TRUE(pumpUntil([&] { return duel.phase() == DuelController::Phase::loading; }));
        duel.loaded();
        // The balances are compared only once the duel is playing, when the stake has been taken.
        ASSERT_TRUE(pumpUntil([&] { return duel.phase() == DuelController::Phase::playing; }));
        // Charged in the bet's own currency.
        EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::Gold), c.bet == 0 ? c.gold - 100 : c.gold);
        EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::Tickets),
                  c.bet == 1 ? c.tickets - 1 : c.tickets);
    }
}

// The server's decision stands over the board's; without one by the deadline the board's outcome
// stands, marked unconfirmed.
TEST_F(DuelControllerTest, VerdictIsAskedUntilItsDeadline) {
    struct Case {
        const char* answer;
        bool win, confirmed;
        double least, most;  // seconds until the result
    };
    // The deadline is 2 s. The upper bounds leave room for a loaded machine: an answer must come
    // before the deadline could have passed, and the deadline must end the wait well before 5 s.
    const Case cases[] = {
        {R"({"result":"ok","state":"lose"})", false, true, 0, 1.8},
        {R"({"result":"pending"})", true, false, 1.9, 4.5},
    };
    for (const auto& c : cases) {
        answer("/gamefinish.php", c.answer);
        DuelController duel(50);
        play(duel);
        // Taken before finish(), so that the difference below covers only requests made for this
        // verdict.
        const int before = callsOf("/gamefinish.php");
        const auto start = std::chrono::steady_clock::now();
        // The board reports a win in both rows. The server's "lose" overturns it and counts as
        // confirmed; "pending" leaves the win standing after 2 s, unconfirmed.
        duel.finish(1);
        ASSERT_TRUE(pumpUntil([&] { return duel.phase() == DuelController::Phase::finished; }, 5));
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(duel.result().win, c.win) << c.answer;
        EXPECT_EQ(duel.result().confirmed, c.confirmed) << c.answer;
        EXPECT_GE(took, c.least) << c.answer;
        EXPECT_LE(took, c.most) << c.answer;
        if (!c.confirmed) {
            EXPECT_GE(callsOf("/gamefinish.php") - before, 3) << "asked again";
        }
    }
}

TEST_F(DuelControllerTest, ARematchRoundIsCountedOnceWhenBothRestartsAreSeen) {
    int rematches = 0;
    DuelController::Callbacks callbacks;
    callbacks.rematch = [&](int) { ++rematches; };
    DuelController duel(50, callbacks);
    play(duel);
    duel.finish(1);
    ASSERT_TRUE(pumpUntil([&] { return duel.phase() == DuelController::Phase::finished; }));
    // Repeated presses are all accepted but amount to one wish to restart.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(duel.pressRematch());
    // Several poll intervals pass with the opponent still on "wait"; the local restart alone must
    // not begin a round.
    pumpFor(0.4);
    EXPECT_EQ(duel.round(), 0);
    EXPECT_EQ(duel.localAction(), FinishAction::restart);
    answer("/gamefinish.php", R"({"result":"ok","opponent_action":"restart"})");
    ASSERT_TRUE(pumpUntil([&] { return rematches > 0; }));
    // The stub goes on answering "restart" during this time. A controller that took each such
    // answer for a new agreement would reach round 2.
    pumpFor(0.4);
    EXPECT_EQ(rematches, 1);
    EXPECT_EQ(duel.round(), 1);
    EXPECT_EQ(duel.phase(), DuelController::Phase::playing);
}

TEST_F(DuelControllerTest, OpponentsBreakCancelsTheLocalRestart) {
    DuelController duel(50);
    play(duel);
    duel.finish(1);
    ASSERT_TRUE(pumpUntil([&] { return duel.phase() == DuelController::Phase::finished; }));
    EXPECT_TRUE(duel.pressRematch());
    answer("/gamefinish.php", R"({"result":"ok","opponent_action":"break"})");
    ASSERT_TRUE(pumpUntil([&] { return duel.opponentAction() == FinishAction::brk; }));
    // The local choice falls back to wait, and from then on a further press is refused.
    EXPECT_EQ(duel.localAction(), FinishAction::wait);
    EXPECT_FALSE(duel.pressRematch());
    EXPECT_EQ(duel.round(), 0);
}

// The game id is taken from the pairing answer and kept through the duel, whatever later search
// answers say.
TEST_F(DuelControllerTest, TheGameIdIsFrozenOnceTheDuelStarts) {
    DuelController duel(50);
    play(duel);
    EXPECT_EQ(duel.gameId(), 41);
    answer("/findopponent.php", R"({"result":"ok","game_id":77,"opponent":{"id":"3","nickname":"Max",)"
                                R"("score":"1"},"opponent_state":"wait"})");
    // The new answer differs in game id, nickname and state, so anything taken over from it would
    // show in the checks below.
    connector().searchOpponent(SearchOpponentState::ready);  // a late poll
    pumpFor(0.3);
    EXPECT_EQ(duel.gameId(), 41);
    EXPECT_EQ(connector().getOpponentNickname(), "Eve");
}

// Going away with answers still due leaves nothing that calls into it.
TEST_F(DuelControllerTest, AControllerThatGoesAwayHearsNothingMore) {
    {
        DuelController duel(50);
        ASSERT_TRUE(duel.startSearch());
    }
    // The search answer is delivered here, after the controller's destruction; an observer left
    // registered would be called on a dead object.
    EXPECT_TRUE(pumpUntil([&] { return director()->getHttpClient()->pendingCount() == 0; }));
    DuelController next(50);
    EXPECT_EQ(next.phase(), DuelController::Phase::idle);
}

}  // namespace
