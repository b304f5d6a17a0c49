/*
 * Feeds hand-made server answers to the dispatcher and checks which snapshots come out of its
 * queue and what it prepares to send back, with no server involved. An answer enters through
 * onRecieve, is filtered by round and id, and is then taken with recvState. In the other direction
 * sendState prepares a text that out() returns. The dispatcher and the connector are shared by the
 * whole process, so the fixture resets them around each test and opens round 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/CommandsDispatcher.h"
#include "online/OnlineConnector.h"
#include "online/RapidJsonNode.h"
#include "support/EngineTest.h"

namespace {

class CommandsDispatcherTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        OnlineConnector::shared().reset();
        dispatcher().startSession(GameBoardType::opponent, 1);
    }
    // Closes the session before the connector it works with is reset, the reverse of SetUp.
    void TearDown() override {
        dispatcher().breakSession();
        OnlineConnector::shared().reset();
        EngineTest::TearDown();
    }
    static CommandsDispatcher& dispatcher() { return CommandsDispatcher::shared(); }

    // An answer of the state exchange carrying the snapshot (and the verdict, when given).
    static void receive(const GameBoardState& state, const std::string& outcome = "") {
        RapidJsonNode answer;
        answer.append_node("result").set("ok");
        answer.append_node("game_data").set(state.write());
        if (!outcome.empty()) answer.append_node("outcome").set(outcome);
        dispatcher().onRecieve(true, answer);
    }
    static GameBoardState snapshot(unsigned id, int session = 1, int state = 0) {
        GameBoardState s;
        s.id = id;
        s.sessionid = session;
        s.state = state;
        return s;
    }
    // Empties the queue, so a second call returns just what arrived since the first.
    static std::vector<unsigned> takeIds() {
        std::vector<unsigned> ids;
        GameBoardState s;
        while (dispatcher().recvState(s)) ids.push_back(s.id);
        return ids;
    }
};

TEST_F(CommandsDispatcherTest, OnlyIncreasingIdsOfTheRoundAreQueued) {
    struct Case {
        std::vector<GameBoardState> arriving;
        std::vector<unsigned> taken;
    };
    const Case cases[] = {
        {{snapshot(0), snapshot(1), snapshot(2)}, {0, 1, 2}},
        {{snapshot(5), snapshot(3)}, {5}},                     // late answer: would roll the mirror back
        {{snapshot(4), snapshot(4), snapshot(6)}, {4, 6}},     // replay
        {{snapshot(1), snapshot(2, 0), snapshot(3, 2)}, {1}},  // earlier and later rounds
    };
    for (const auto& c : cases) {
        // A new session forgets the last id seen. Without it the third case would lose its
        // snapshot 4, because the second case ended at 5.
        dispatcher().startSession(GameBoardType::opponent, 1);
        for (const auto& s : c.arriving) receive(s);
        EXPECT_EQ(takeIds(), c.taken);
    }
}

TEST_F(CommandsDispatcherTest, StateIsSeenFromTheReceiverAndTheVerdictWins) {
    struct Case {
        int senderState;
        std::string outcome;
        int received;
    };
    // Without a verdict, 1 and 2 change places, since the sender's win is the receiver's loss, and
    // 0 stays. A verdict replaces the result: in the fourth row a sender's 1 would become 2, but
    // "win" makes it 1.
    const Case cases[] = {{0, "", 0}, {1, "", 2}, {2, "", 1}, {1, "win", 1}, {0, "lose", 2}, {2, "lose", 2}};
    // The session is not restarted between cases, so the ids must keep rising or the later
    // snapshots would be dropped.
    unsigned id = 0;
    for (const auto& c : cases) {
        receive(snapshot(id++, 1, c.senderState), c.outcome);
        GameBoardState s;
        ASSERT_TRUE(dispatcher().recvState(s));
        EXPECT_EQ(s.state, c.received) << c.senderState << " " << c.outcome;
    }
}

TEST_F(CommandsDispatcherTest, AVerdictAloneIsQueuedForTheRound) {
    RapidJsonNode answer;
    answer.append_node("result").set("ok");
    answer.append_node("outcome").set("win");
    dispatcher().onRecieve(true, answer);
    GameBoardState s;
    ASSERT_TRUE(dispatcher().recvState(s));
    // No snapshot came with this answer, so the dispatcher itself queues one that carries the
    // result and the current round.
    EXPECT_EQ(s.state, 1);
    EXPECT_EQ(s.sessionid, 1);
    EXPECT_EQ(dispatcher().verdict(), 1);

    RapidJsonNode failed;  // a failed request: nothing at all
    dispatcher().onRecieve(false, failed);
    EXPECT_EQ(dispatcher().queued(), 0u);
}

TEST_F(CommandsDispatcherTest, OneOffEventsAreResentUntilConfirmedAndAppliedOnce) {
    GameBoardState local = snapshot(0);
    // The last value is the sequence number, left at 0 for the dispatcher to fill in. One count
    // serves both kinds of event: the bomb gets 1 and the meteor 2.
    local.bonusitems = {{"bomb", {1, 2}, 0}};
    dispatcher().sendState(local);
    local.bonusitems = {};
    local.activeskills = {{"meteor", {3, 4}, 0}};
    dispatcher().sendState(local);  // the first snapshot was never delivered
    GameBoardState out;
    ASSERT_TRUE(out.parse(dispatcher().out()));
    ASSERT_EQ(out.bonusitems.size(), 1u);
    ASSERT_EQ(out.activeskills.size(), 1u);
    EXPECT_EQ(out.bonusitems[0].seq, 1u);
    EXPECT_EQ(out.activeskills[0].seq, 2u);

    GameBoardState confirm = snapshot(0);
    // Confirms numbers up to 1, so the next text drops the bomb and still carries the meteor.
    confirm.ack = 1;
    receive(confirm);
    EXPECT_EQ(takeIds(), std::vector<unsigned>{0});
    dispatcher().sendState(snapshot(1));
    ASSERT_TRUE(out.parse(dispatcher().out()));
    EXPECT_TRUE(out.bonusitems.empty());
    EXPECT_EQ(out.activeskills.size(), 1u);

    // The other side sends the same event twice: it is applied once and then confirmed.
    GameBoardState remote = snapshot(1);
    remote.bonusitems = {{"bomb", {5, 6}, 1}};
    receive(remote);
    // The id has to rise, or the whole snapshot would be dropped as a replay and the test would
    // not reach the check on the event's number.
    remote.id = 2;
    receive(remote);
    GameBoardState taken;
    ASSERT_TRUE(dispatcher().recvState(taken));
    EXPECT_EQ(taken.bonusitems.size(), 1u);
    ASSERT_TRUE(dispatcher().recvState(taken));
    EXPECT_TRUE(taken.bonusitems.empty());
    // The confirmation travels with the next snapshot sent, so one has to be sent before it can be
    // seen.
    dispatcher().sendState(snapshot(2));
    ASSERT_TRUE(out.parse(dispatcher().out()));
    EXPECT_EQ(out.ack, 1u);
}

TEST_F(CommandsDispatcherTest, AHostileSnapshotIsDroppedWithALogLine) {
    RapidJsonNode answer;
    answer.append_node("result").set("ok");
    // The id and the round are acceptable; a single bad tower name is enough to reject the whole
    // snapshot.
    answer.append_node("game_data").set(R"({"id":3,"sessionid":1,"towers":[{"name":"../x"}]})");
    dispatcher().onRecieve(true, answer);
    EXPECT_EQ(dispatcher().queued(), 0u);
    EXPECT_TRUE(logged("[towers[0].name: not a plain name]"));
}

TEST_F(CommandsDispatcherTest, SessionStartsTheStateReporterWithAnEmptyText) {
    EXPECT_TRUE(OnlineConnector::shared().stateReporter().isRunning());
    EXPECT_EQ(dispatcher().out(), "");
    // TearDown breaks the session again, so breaking one that has already ended must do no harm.
    dispatcher().breakSession();
    EXPECT_FALSE(OnlineConnector::shared().stateReporter().isRunning());
}

}  // namespace
