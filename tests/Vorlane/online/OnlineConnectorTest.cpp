/*
 * Exercises the connector's requests, its reading of answers, its observers and its repeating
 * reporters over HTTP against a local stub. Most tests set an answer, send a call, pump the engine
 * until that answer has been delivered and compare what the observers were told; the recorded form
 * fields show what was sent. The stub's handler and the test body share this state under a mutex.
 * A search needs a player id, so such tests log in first. A separate fixture uses a handler that
 * holds its answer back, to check the time-out.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "online/OnlineConnector.h"
#include "tests/Vorlane/online/OnlineTest.h"
#include "tests/Vorlane/online/StubServer.h"
#include "tests/server/support/ServerProcess.h"

namespace {

using namespace std::chrono_literals;

// Answers every script with the text set for it; remembers the form fields of the last request.
class ConnectorTest : public test::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        stub.http().Post(R"(/.*)", [this](const httplib::Request& rq, httplib::Response& rs) {
            std::lock_guard lock(mutex);
            ++requests;
            lastPath = rq.path;
            lastFields = rq.params;
            // Left alone for 200, because httplib fills in that status itself.
            if (status != 200) rs.status = status;
            rs.set_content(answer, "application/json");
        });
        stub.start();
        configure(stub.url());
    }
    void TearDown() override {
        // The stub is the first member and so the last to be destroyed; it has to stop before the
        // mutex and the fields its handler uses go away.
        stub.stop();
        OnlineTest::TearDown();
    }
    void answerWith(const std::string& text, int code = 200) {
        std::lock_guard lock(mutex);
        answer = text;
        status = code;
    }
    int requestCount() {
        std::lock_guard lock(mutex);
        return requests;
    }
    std::string field(const std::string& name) {
        std::lock_guard lock(mutex);
        const auto found = lastFields.find(name);
        return found == lastFields.end() ? "<none>" : found->second;
    }
    // Sends through `call` and waits for the answer to reach the observers.
    template <class F>
    void exchange(F call) {
        // Counted before the call, so that a request already under way is not waited for: with 1
        // pending, the call makes it 2 and the wait ends at 1 again. A call that sends nothing
        // passes at once.
        const size_t pending = director()->getHttpClient()->pendingCount();
        call();
        ASSERT_TRUE(pumpUntil([&] { return director()->getHttpClient()->pendingCount() == pending; }));
    }
    // The login answer stays set afterwards, so a test calls answerWith() again before a request
    // that needs a different one.
    void loginAs(int id) {
        answerWith(R"({"result":"ok","id":)" + std::to_string(id) + "}");
        exchange([] { connector().login(); });
        ASSERT_EQ(connector().getPlayerId(), id);
    }

    test::StubServer stub;
    // Guards the members below: the handler runs on the server's thread while the test sets
    // answers and reads what arrived.
    std::mutex mutex;
    std::string answer = "{}";
    int status = 200;
    int requests = 0;
    std::string lastPath;
    httplib::Params lastFields;
};

TEST_F(ConnectorTest, LoginTakesTheIdOnlyFromAnOkAnswer) {
    struct Case {
        const char* answer;
        bool ok;
        int id;
    };
    // The accepted row comes last because the others expect an id of -1, which holds only while no
    // login has succeeded. An id sent as text is refused even with an ok result.
    const Case cases[] = {
        {R"({"result":"no session","id":0})", false, -1},
        {R"({"result":"ok","id":"12"})", false, -1},
        {R"({"result":"ok"})", false, -1},
        {"<html>", false, -1},
        {R"({"result":"ok","id":12})", true, 12},
    };
    for (const auto& c : cases) {
        // The starting values are wrong for each row, 0 being no expected id, so an observer that
        // is never called fails the checks.
        bool ok = !c.ok;
        int id = 0;
        // Key 1 is used again in each pass. The test counts on the new observer replacing the
        // previous one, whose captured locals no longer exist.
        connector().onLogin.add(1, [&](bool o, int i) { ok = o, id = i; });
        answerWith(c.answer);
        exchange([] { connector().login(); });
        EXPECT_EQ(ok, c.ok) << c.answer;
        EXPECT_EQ(id, c.id) << c.answer;
        EXPECT_EQ(connector().getPlayerId(), c.id) << c.answer;
    }
    connector().onLogin.remove(1);
}

// The first answer only settles the state; later changes are told once each.
TEST_F(ConnectorTest, ConnectionChangesAfterTheFirstAnswerAreTold) {
    std::vector<bool> changes;
    connector().onConnection.add(1, [&](bool connected) { changes.push_back(connected); });
    // The first 500 settles the state as lost without telling anyone and the second changes
    // nothing. The first 200 is told as true, the next is no change, and 404 is told as false: an
    // error status counts as lost even though the server answered.
    for (const int status : {500, 500, 200, 200, 404}) {
        answerWith("{}", status);
        exchange([] { connector().statistic(1, 0, -1); });
    }
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(connector().connectionState(), 2);
    EXPECT_FALSE(connector().isConnected());
    connector().onConnection.remove(1);
}

TEST_F(ConnectorTest, NoSearchWithoutALogin) {
    EXPECT_FALSE(connector().searchOpponent(SearchOpponentState::wait));
    // The refusal comes before anything is sent, so no request is left pending.
    EXPECT_EQ(director()->getHttpClient()->pendingCount(), 0u);
}

TEST_F(ConnectorTest, SearchAnswersSetTheGameOnlyWhenOkWithAnOpponent) {
    loginAs(12);
    const std::string bob = R"("opponent":{"id":"5","nickname":"Bob","score":"1500"})";
    struct Case {
        std::string answer;
        // Applied before the request. In the row with game 44 it keeps game 55 and its opponent,
        // while the opponent's state is still passed on.
        bool frozen;
        bool ok;
        SearchOpponentState state;
        int gameId;
        std::string opponent;
    };
    // The rows share one connector, so expected values carry over. 99 and 88 are ignored for want
    // of an ok result or an opponent. 77 is taken with Bob, though the missing opponent_state
    // makes the observer hear a failure. "78" is text and leaves 77 in place. A nickname with ##
    // is replaced by one made from the opponent's id, Player6, and the unknown state "dance" reads
    // as break. The last row takes game 33 but keeps the old opponent.
    const Case cases[] = {
        {R"({"result":"not ok","game_id":99,"opponent_state":"break"})", false, false,
         SearchOpponentState::brk, 0, ""},
        {R"({"result":"ok","game_id":88,"opponent_state":"wait"})", false, true, SearchOpponentState::wait, 0,
         ""},
        {R"({"result":"ok","game_id":77,)" + bob + "}", false, false, SearchOpponentState::brk, 77, "Bob"},
        {R"({"result":"ok","game_id":"78",)" + bob + R"(,"opponent_state":"ready"})", false, true,
         SearchOpponentState::ready, 77, "Bob"},
        {R"({"result":"ok","game_id":55,"opponent":{"id":"6","nickname":"##bet##","score":"1"},)"
         R"("opponent_state":"dance"})",
         false, true, SearchOpponentState::brk, 55, "Player6"},
        {R"({"result":"ok","game_id":44,)" + bob + R"(,"opponent_state":"wait"})", true, true,
         SearchOpponentState::wait, 55, "Player6"},
        {R"({"result":"ok","game_id":33,"opponent":{"id":5,"nickname":"Eve"},"opponent_state":"wait"})",
         false, true, SearchOpponentState::wait, 33, "Player6"},
    };
    for (const auto& c : cases) {
        bool ok = !c.ok;
        SearchOpponentState state{};
        connector().onSearchOpponent.add(1, [&](bool o, float, SearchOpponentState s) { ok = o, state = s; });
        connector().freezeGameId(c.frozen);
        answerWith(c.answer);
        exchange([] { connector().searchOpponent(SearchOpponentState::wait); });
        EXPECT_EQ(ok, c.ok) << c.answer;
        EXPECT_EQ(state, c.state) << c.answer;
        EXPECT_EQ(connector().getGameId(), c.gameId) << c.answer;
        EXPECT_EQ(connector().getOpponentNickname(), c.opponent) << c.answer;
    }
    connector().onSearchOpponent.remove(1);
}

TEST_F(ConnectorTest, FinishLoadingAndStatisticAnswers) {
    loginAs(3);
    // All four observers write into one list, so an unexpected event shows up as well as a missing
    // one. "result 10" means ok but not won; "loading 1101" means ok with 101 percent.
    std::vector<std::string> seen;
    connector().onOpponentAction.add(1, [&](bool ok, FinishAction a) {
        seen.push_back("action " + std::to_string(ok) + std::string(toWire(a)));
    });
    connector().onGameResult.add(
        1, [&](bool ok, bool win) { seen.push_back("result " + std::to_string(ok) + std::to_string(win)); });
    connector().onLoadingReport.add(
        1, [&](bool ok, int p) { seen.push_back("loading " + std::to_string(ok) + std::to_string(p)); });
    connector().onStatistic.add(
        1, [&](bool ok, const RapidJsonNode&) { seen.push_back("statistic " + std::to_string(ok)); });
    struct Case {
        std::string answer;
        // A plain function pointer is enough because the lambdas capture nothing; connector()
        // therefore has to be callable without the fixture object.
        void (*call)();
        std::string event;
    };
    // An unknown action reads as break, so a garbled answer does not look like consent to a
    // rematch. A percentage sent as text reads as 0 while the report itself stays ok, and broken
    // JSON is told as a failure.
    const Case cases[] = {
        {R"({"result":"ok","opponent_action":"dance"})", [] { connector().gameFinish(FinishAction::wait); },
         "action 1break"},
        {R"({"result":"ok","opponent_action":"restart"})", [] { connector().gameFinish(FinishAction::wait); },
         "action 1restart"},
        {R"({"result":"ok","state":"win"})", [] { connector().winReport(true, false); }, "result 11"},
        {R"({"result":"ok","state":"lose"})", [] { connector().winReport(true, false); }, "result 10"},
        {R"({"result":"pending"})", [] { connector().winReport(true, false); }, ""},
        {R"({"result":"ok","opponent_loading_percent":"50"})", [] { connector().loadingReport(3); },
         "loading 10"},
        {R"({"result":"ok","opponent_loading_percent":101})", [] { connector().loadingReport(3); },
         "loading 1101"},
        {"{broken", [] { connector().statistic(20, 0, -1); }, "statistic 0"},
    };
    for (const auto& c : cases) {
        seen.clear();
        answerWith(c.answer);
        exchange(c.call);
        // A row with an empty event expects that no observer is called at all.
        EXPECT_EQ(seen, c.event.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.event})
            << c.answer;
    }
    connector().unsubscribe(1);
}

TEST_F(ConnectorTest, BodiesCarryExactlyTheGivenFields) {
    loginAs(4);
    answerWith(R"({"result":"ok"})");
    exchange([] { connector().statistic(20, 0, -1); });
    EXPECT_EQ(field("scores_count"), "20");
    // An id of -1 means no particular player and leaves the field out; it is not sent as "-1".
    EXPECT_EQ(field("id"), "<none>");
    exchange([] { connector().winReport(false, false); });
    EXPECT_EQ(field("state"), "lose");
    // The field is present only when the second argument is true, and then reads "yes".
    EXPECT_EQ(field("bot"), "<none>");
    exchange([] { connector().winReport(true, true); });
    EXPECT_EQ(field("bot"), "yes");
    exchange([] { connector().requestFile("bots", ""); });
    EXPECT_EQ(field("dir"), "bots");
    EXPECT_EQ(field("name"), "<none>");
}

TEST_F(ConnectorTest, ClientIdIsRandomAndKeptInThePlayerData) {
    ASSERT_TRUE(connector().checkUserInfo());
    const std::string id = connector().getClientId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(UserData::shared().get_string(OnlineConnector::kClientIdKey), id);
    // reset() and reload() discard what is held in memory, so the same id can come back only from
    // the stored player data.
    connector().reset();
    UserData::shared().reload();
    ASSERT_TRUE(connector().checkUserInfo());
    EXPECT_EQ(connector().getClientId(), id);
}

// Against a server that fails at once the reporter must not spin: one request per interval at most,
// fewer while failing; against one that answers, about one per interval.
TEST_F(ConnectorTest, ReportersArePacedAndBackOffWhileFailing) {
    loginAs(5);
    struct Case {
        std::string url;
        int status;
        int least, most;
    };
    // 2 s: answering, 10 requests at 0.2 s; failing (an error status, or nothing listening),
    // backing off to 0.8 s: 0.2+0.4+0.8+0.8 ... about 4.
    const servertest::ClosedPort closed;
    const Case cases[] = {{stub.url(), 200, 7, 11},
                          {stub.url(), 500, 2, 5},
                          {"http://127.0.0.1:" + std::to_string(closed.port()), 200, 2, 5}};
    for (const auto& c : cases) {
        configure(c.url, 0.2f, 4.0f);
        answerWith(R"({"result":"ok"})", c.status);
        int answers = 0;
        // The ok flag is ignored on purpose: failed requests are counted like good ones, which
        // lets one counter measure the pace in all three rows.
        connector().onGameState.add(1, [&](bool, const RapidJsonNode&) { ++answers; });
        auto data = std::make_shared<std::string>("{}");
        connector().startReportingGameState(data);
        pumpFor(2.0);
        connector().stopReportingGameState();
        // Stopping does not recall a request already sent. Its answer is awaited here, or it could
        // be counted in the next row.
        pumpUntil([] { return !connector().stateReporter().inFlight(); });
        connector().onGameState.remove(1);
        EXPECT_GE(answers, c.least) << c.url << " " << c.status;
        EXPECT_LE(answers, c.most) << c.url << " " << c.status;
    }
}

TEST_F(ConnectorTest, StartingTwiceBeforeTheAnswerSendsOneRequest) {
    loginAs(6);
    answerWith(R"({"result":"ok"})");
    // The login has already raised the count, so only the difference is compared.
    const int before = requestCount();
    auto first = std::make_shared<std::string>("a");
    auto second = std::make_shared<std::string>("b");
    connector().startReportingGameState(first);
    connector().startReportingGameState(second);
    // The stub counts a request before its answer is back, so both conditions are needed. Stopping
    // straight afterwards keeps the next interval's request out of the count.
    ASSERT_TRUE(
        pumpUntil([&] { return requestCount() > before && !connector().stateReporter().inFlight(); }));
    connector().stopReportingGameState();
    EXPECT_EQ(requestCount() - before, 1);
}

// A reporter keeps its value alive: the caller may drop its own handle while it runs.
TEST_F(ConnectorTest, ReporterOwnsItsValue) {
    loginAs(7);
    answerWith(R"({"result":"ok"})");
    {
        auto action = std::make_shared<FinishAction>(FinishAction::restart);
        connector().startReportingGameFinish(action);
    }
    const int before = requestCount();
    // Two more requests are awaited because the first may have been sent while the caller's handle
    // still existed; the second can only have used the reporter's own.
    ASSERT_TRUE(pumpUntil([&] { return requestCount() >= before + 2; }));
    EXPECT_EQ(field("action"), "restart");
    connector().stopReportingGameFinish();
}

// Built on OnlineTest directly, as the handler in ConnectorTest answers at once.
class HungServerTest : public test::OnlineTest {};

// A handler that never answers: the request still ends, at the connector's own time-out, which
// stays below the disconnect limit; the connection is then reported as lost.
TEST_F(HungServerTest, ARequestEndsAtTheTimeOut) {
    // Declared before the stub so that they outlive it; its handler waits on them.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    test::StubServer stub;
    stub.http().Post(R"(/.*)", [&](const httplib::Request&, httplib::Response& rs) {
        std::unique_lock lock(mutex);
        // The 10 s bound keeps a failed test from blocking for good. The predicate covers a
        // release that comes before the wait as well as a spurious wake-up.
        released.wait_for(lock, 10s, [&] { return release; });
        rs.set_content("{}", "application/json");
    });
    stub.start();
    configure(stub.url(), 0.2f, 2.0f);
    EXPECT_LT(connector().requestTimeout(), 2.0f);
    bool answered = false;
    float elapsed = -1;
    // Only a failure sets the flag; a login reported as ok would leave it false and let the wait
    // below run out.
    connector().onLogin.add(1, [&](bool ok, int) { answered = !ok; });
    const auto start = std::chrono::steady_clock::now();
    connector().login();
    EXPECT_TRUE(pumpUntil([&] { return answered; }, 5));
    elapsed = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    // Rules out a request that failed at once, for example on a refused connection, which would
    // also be told as not ok.
    EXPECT_GE(elapsed, 0.9f);
    // Ended by the time-out, not by the handler's 10 s; the slack is for a loaded machine.
    EXPECT_LT(elapsed, 4.0f);
    EXPECT_EQ(connector().connectionState(), 2);
    connector().onLogin.remove(1);
    {
        // Lets the waiting handler return, so that the stub can be shut down at the end of the
        // test without sitting out the 10 s.
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
}

}  // namespace
