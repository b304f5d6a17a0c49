#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/OnlineConnector.h"
#include "tests/Vorlane/online/OnlineTest.h"
#include "tests/server/support/ServerProcess.h"

namespace {

// The connector against the real game server binary on a free loopback port (memory store).
class RealServerConnectorTest : public test::OnlineTest {
protected:
    // An idle kept-alive connection would hold the server's stop for its whole idle time.
    inline static const std::vector<std::string> kFlags = {"--keep-alive", "1"};

    void SetUp() override {
        OnlineTest::SetUp();
        server = std::make_unique<servertest::ServerProcess>(kFlags);
        configure(url(server->port()));
    }
    void TearDown() override {
        server.reset();
        OnlineTest::TearDown();
    }
    void login(const std::string& nickname) {
        connector().checkUserInfo();
        connector().setPlayerName(nickname);
        bool answered = false;
        connector().onLogin.add(1, [&](bool, int) { answered = true; });
        connector().login();
        ASSERT_TRUE(pumpUntil([&] { return answered; }));
        connector().onLogin.remove(1);
        ASSERT_GT(connector().getPlayerId(), 0);
    }
    // The own statistic answer's nickname and result.
    std::pair<bool, std::string> ownStatistic() {
        bool answered = false;
        std::pair<bool, std::string> seen;
        connector().onStatistic.add(1, [&](bool ok, const RapidJsonNode& answer) {
            answered = true;
            seen = {ok, answer.get<std::string>("nickname")};
        });
        connector().statisticLocal();
        EXPECT_TRUE(pumpUntil([&] { return answered; }));
        connector().onStatistic.remove(1);
        return seen;
    }

    static std::string url(int port) { return "http://127.0.0.1:" + std::to_string(port); }

    std::unique_ptr<servertest::ServerProcess> server;
};

// Reserved characters of the form encoding travel unchanged, also beyond ASCII.
TEST_F(RealServerConnectorTest, FieldsArriveAsTheyWereGiven) {
    for (const std::string name : {"Bob + Co=1", "Ёжик?", "a;b/c d"}) {
        connector().reset();
        UserData::shared().reload();
        login(name);
        EXPECT_EQ(ownStatistic(), std::make_pair(true, name));
    }
}

// A server that goes away and comes back on the same port: one event each way, none for the first
// answer, and the reporter carries on through both changes.
TEST_F(RealServerConnectorTest, ConnectionChangesAreToldOnce) {
    std::vector<bool> changes;
    connector().onConnection.add(1, [&](bool connected) { changes.push_back(connected); });
    login("Ann");
    EXPECT_EQ(connector().connectionState(), 1);
    auto action = std::make_shared<FinishAction>(FinishAction::wait);
    connector().startReportingGameFinish(action);
    const int port = server->port();
    server.reset();
    ASSERT_TRUE(pumpUntil([&] { return connector().connectionState() == 2; }));
    pumpFor(0.5);
    EXPECT_EQ(changes, std::vector<bool>{false});
    std::vector<std::string> again = kFlags;
    again.insert(again.end(), {"--port", std::to_string(port)});
    server = std::make_unique<servertest::ServerProcess>(again);
    ASSERT_TRUE(pumpUntil([&] { return connector().connectionState() == 1; }));
    pumpFor(0.5);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    connector().stopReportingGameFinish();
    connector().onConnection.remove(1);
}

}  // namespace
