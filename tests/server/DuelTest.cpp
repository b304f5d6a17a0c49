// Whole duels against the real server on each store: in memory, on an SQLite file, and on one
// Redis shared by two server processes, where the two players talk to different processes.
// Players silent for 400 ms have left.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "support/Player.h"
#include "support/ServerProcess.h"

namespace {

using namespace servertest;

// The server arrangements SetUp can start; each test below runs once for every one of them.
enum class StoreKind { memory, sqlite, redis };

// Starts the servers of the chosen store and logs in one player at each end. The tests themselves
// do not know which store they run on, so whatever they expect must hold for all of them.
class DuelTest : public ::testing::TestWithParam<StoreKind> {
protected:
    // In SetUp and not in a constructor, because ASSERT and GTEST_SKIP return from the function
    // they stand in, and here they also keep the test body from running.
    void SetUp() override {
        // Given to every server, so that two processes sharing a store agree on when a player has
        // left.
        const std::vector<std::string> rules = {"--disconnect-ms", "400", "--ticket-ms", "2000"};
        // Takes its list by value and appends the shared rules to that copy.
        auto with = [&](std::vector<std::string> flags) {
            flags.insert(flags.end(), rules.begin(), rules.end());
            return flags;
        };
        switch (GetParam()) {
            case StoreKind::memory:
                servers_.push_back(std::make_unique<ServerProcess>(with({})));
                break;
            case StoreKind::sqlite:
                servers_.push_back(std::make_unique<ServerProcess>(
                    with({"--store", "sqlite", "--database", temporaryFolder() + "/duel.db"})));
                break;
            case StoreKind::redis:
                // Leaves before any player exists. That is harmless only because a skipped SetUp
                // keeps the body from calling a() or b().
                if (!redisInstalled()) GTEST_SKIP() << "redis-server is not installed";
                // Must be running before the servers, which are given its address at their start.
                redis_ = std::make_unique<RedisProcess>();
                for (int i = 0; i < 2; ++i)
                    servers_.push_back(std::make_unique<ServerProcess>(
                        with({"--store", "redis", "--redis", redis_->address()})));
                break;
        }
        // With one server, front and back are the same process. With two, the players sit on
        // different ones, so whatever one learns of the other has to pass through the shared
        // store.
        a_ = std::make_unique<Player>(servers_.front()->port());
        b_ = std::make_unique<Player>(servers_.back()->port());
        ASSERT_EQ(a_->login("client-a", "Ann").result(), "ok");
        ASSERT_EQ(b_->login("client-b", "Bob").result(), "ok");
    }

    // Asked through a's server even when p is b. On the two-process store this shows that figures
    // of a player from the other process arrive as well.
    Answer statisticOf(const Player& p) {
        return a_->post("/statistic.php", {{"scores_count", "0"}, {"scores_skip", "0"}, {"id", p.ids()}});
    }
    // Compared as text, because the statistic sends its figures as strings.
    void expectCounts(const Player& p, const char* wins, const char* games, const char* score) {
        const Answer s = statisticOf(p);
        EXPECT_EQ(s.text("win_count"), wins) << s.body;
        EXPECT_EQ(s.text("game_count"), games) << s.body;
        EXPECT_EQ(s.text("score"), score) << s.body;
    }
    // 500 ms against the limit of 400, so the time is surely over. Both players are silent
    // meanwhile; the one who sends the next request counts as still there.
    static void silence() { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }

    Player& a() { return *a_; }
    Player& b() { return *b_; }

private:
    // Declared first and so destroyed last: the players go before the servers, and the servers
    // before the Redis they are connected to.
    std::unique_ptr<RedisProcess> redis_;
    std::vector<std::unique_ptr<ServerProcess>> servers_;
    std::unique_ptr<Player> a_, b_;
};

TEST_P(DuelTest, RelaysSnapshotsAndCountsOneAgreedResult) {
    ASSERT_NO_FATAL_FAILURE(startDuel(a(), b()));
    EXPECT_EQ(a().sync("").text("game_data"), "");  // the first request of an exchange is empty
    EXPECT_EQ(a().sync(snapshot(0, 0)).text("game_data"), "");
    EXPECT_EQ(a().sync("").result(), "ok");  // an empty one does not replace the latest
    // Still a's first snapshot, although a has sent an empty request since.
    EXPECT_EQ(b().sync(snapshot(0, 0)).text("game_data"), snapshot(0, 0));
    EXPECT_EQ(b().sync(snapshot(1, 0)).text("game_data"), "");  // delivered once
    // b has sent two snapshots by now, and a gets only the newer one.
    EXPECT_EQ(a().sync(snapshot(1, 0)).text("game_data"), snapshot(1, 0));

    // Conceding needs no second opinion, so b's word settles the round at once and a's claim then
    // meets a finished verdict.
    EXPECT_EQ(b().report("lose").text("state"), "lose");
    EXPECT_EQ(a().report("win").text("state"), "win");
    EXPECT_EQ(a().report("win").text("state"), "win");
    EXPECT_EQ(b().report("win").text("state"), "lose");  // the first report of a round stands
    EXPECT_EQ(a().sync("").text("outcome"), "win");
    EXPECT_EQ(b().sync("").text("outcome"), "lose");
    // Four reports and two outcomes later there is still one game each. The win moves the score up
    // by 25 and the loss moves it down by as much, around 1000.
    expectCounts(a(), "1", "1", "1025");
    expectCounts(b(), "0", "1", "975");
}

TEST_P(DuelTest, DropsReplayedOlderAndOtherRoundSnapshots) {
    ASSERT_NO_FATAL_FAILURE(startDuel(a(), b()));
    a().sync(snapshot(5, 0));
    EXPECT_EQ(b().sync("").text("game_data"), snapshot(5, 0));
    // In turn: a repeat of the last one, an older one, and a higher number that belongs to another
    // round. All are answered "ok" and dropped in silence, so the sender sees no error.
    for (const auto& stale : {snapshot(5, 0), snapshot(3, 0), snapshot(9, 1)}) {
        EXPECT_EQ(a().sync(stale).result(), "ok");
        EXPECT_EQ(b().sync("").text("game_data"), "") << stale;
    }
    // Number 6 must still get through. Had the refused 9 of the other round been remembered as the
    // latest, 6 would now count as old.
    a().sync(snapshot(6, 0));
    EXPECT_EQ(b().sync("").text("game_data"), snapshot(6, 0));
}

TEST_P(DuelTest, SettlesTwoClaimsOfVictoryByLivesLeft) {
    ASSERT_NO_FATAL_FAILURE(startDuel(a(), b()));
    // The snapshots have to be in before the claims, as the lives in them, 4 for a and 12 for b,
    // are what decides.
    a().sync(snapshot(0, 0, 4));
    b().sync(snapshot(0, 0, 12));
    // One claim alone decides nothing while the opponent is there. The second brings the decision:
    // 12 beats 4, so b hears "win" and a, claiming again, hears "lose".
    EXPECT_EQ(a().report("win").result(), "pending");
    EXPECT_EQ(b().report("win").text("state"), "win");
    EXPECT_EQ(a().report("win").text("state"), "lose");
    expectCounts(b(), "1", "1", "1025");
}

TEST_P(DuelTest, ASnapshotThatSaysLostConcedes) {
    ASSERT_NO_FATAL_FAILURE(startDuel(a(), b()));
    // No report is sent. The snapshot itself ends the round, and the answer to that same request
    // already carries the outcome.
    EXPECT_EQ(a().sync(snapshot(0, 0, 0, 2)).text("outcome"), "lose");
    EXPECT_EQ(b().sync("").text("outcome"), "win");
    EXPECT_EQ(b().report("win").text("state"), "win");
}

TEST_P(DuelTest, SilenceGivesTheRoundToThePlayerStillThere) {
    ASSERT_NO_FATAL_FAILURE(startDuel(a(), b()));
    a().sync(snapshot(0, 0));
    EXPECT_EQ(a().report("win").result(), "pending");  // b is still there
    // Shows b alive once more, so the silence that follows is measured from here.
    b().sync(snapshot(0, 0));
    silence();
    // a was just as silent, but this request proves it is there while b's time has run out.
    EXPECT_EQ(a().sync(snapshot(1, 0)).text("outcome"), "win");
    // Coming back late with a claim does not reopen the round.
    EXPECT_EQ(b().report("win").text("state"), "lose");
    expectCounts(a(), "1", "1", "1025");
}

TEST_P(DuelTest, AnOpponentSilentWhileLoadingLosesAtOnce) {
    ASSERT_NO_FATAL_FAILURE(pairUp(a(), b()));
    ASSERT_NO_FATAL_FAILURE(bothReady(a(), b()));
    // b has reported no progress yet, hence 0.
    EXPECT_EQ(a().loading(101).number("opponent_loading_percent"), 0);
    silence();
    // b never sent 101. A full bar is shown for the missing player so that a can leave the loading
    // phase, and the next sync then brings the verdict.
    EXPECT_EQ(a().loading(101).number("opponent_loading_percent"), 101);
    EXPECT_EQ(a().sync("").text("outcome"), "win");
}

TEST_P(DuelTest, LeavingARunningDuelLosesIt) {
    ASSERT_NO_FATAL_FAILURE(startDuel(a(), b()));
    // Breaking off before a verdict counts as a defeat, so b wins without reporting anything and
    // also learns why from the opponent's action.
    EXPECT_EQ(a().action("break").result(), "ok");
    EXPECT_EQ(b().sync("").text("outcome"), "win");
    EXPECT_EQ(b().action("wait").text("opponent_action"), "break");
}

TEST_P(DuelTest, ARematchIsANewRoundOnceBothRestart) {
    ASSERT_NO_FATAL_FAILURE(startDuel(a(), b()));
    ASSERT_NO_FATAL_FAILURE(decideDuel(a(), b()));
    // The answer tells what the other one chose, not one's own choice: b has not asked for a
    // rematch yet.
    EXPECT_EQ(a().action("restart").text("opponent_action"), "wait");
    EXPECT_EQ(a().action("restart").text("opponent_action"), "wait");  // pressing twice counts once
    EXPECT_EQ(b().action("restart").text("opponent_action"), "restart");
    // a asks again only to learn that b agreed. The new round has already begun with b's restart,
    // and this must not begin another.
    EXPECT_EQ(a().action("restart").text("opponent_action"), "restart");

    EXPECT_EQ(a().sync("").result(), "wrong phase");  // loading again
    // Progress starts over: b's 101 of the first round no longer counts.
    EXPECT_EQ(a().loading(101).number("opponent_loading_percent"), 0);
    EXPECT_EQ(b().loading(101).number("opponent_loading_percent"), 101);
    // Dropped because of its round, although its number would be fine as the first of a new one.
    a().sync(snapshot(0, 0));
    EXPECT_EQ(b().sync("").text("game_data"), "");  // of the first round
    a().sync(snapshot(0, 1));
    EXPECT_EQ(b().sync("").text("game_data"), snapshot(0, 1));
    // The verdict of the first round must not show up in the second.
    EXPECT_FALSE(b().sync("").has("outcome"));
    // The roles are swapped from the first round, so each ends with one win in two games and the
    // 25 points gained and lost cancel out to 1000.
    ASSERT_NO_FATAL_FAILURE(decideDuel(b(), a()));
    expectCounts(a(), "1", "2", "1000");
    expectCounts(b(), "1", "2", "1000");
}

TEST_P(DuelTest, AnOpponentGoneAfterTheVerdictHasLeft) {
    ASSERT_NO_FATAL_FAILURE(startDuel(a(), b()));
    ASSERT_NO_FATAL_FAILURE(decideDuel(a(), b()));
    EXPECT_EQ(a().action("wait").text("opponent_action"), "wait");
    silence();
    // b never chose to break; silence after the verdict is reported as leaving, so a is not kept
    // waiting for a rematch.
    EXPECT_EQ(a().action("restart").text("opponent_action"), "break");
}

INSTANTIATE_TEST_SUITE_P(Stores, DuelTest,
                         ::testing::Values(StoreKind::memory, StoreKind::sqlite, StoreKind::redis),
                         [](const auto& info) {
                             // Gives test names ending in /Memory, /Sqlite or /RedisTwoProcesses,
                             // which a test filter can pick out, in place of bare indices.
                             switch (info.param) {
                                 case StoreKind::memory:
                                     return "Memory";
                                 case StoreKind::sqlite:
                                     return "Sqlite";
                                 case StoreKind::redis:
                                     return "RedisTwoProcesses";
                             }
                             return "?";
                         });

}  // namespace
