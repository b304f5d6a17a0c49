#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "rapidjson/document.h"
#include "tests/Vorlane/online/Processes.h"
#include "tests/server/support/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using Seconds = std::chrono::duration<double>;

constexpr double kDisconnect = 2.0;  // the clients' and the servers' limit

// Where the duel is played: one server on SQLite, or two server processes sharing one Redis, with
// each player talking to a different one.
struct Stage {
    const char* name;
    bool redis;
};
void PrintTo(const Stage& stage, std::ostream* out) {
    *out << stage.name;
}

class ClientDuelTest : public ::testing::TestWithParam<Stage> {
protected:
    void SetUp() override {
        dir = servertest::temporaryFolder();
        fs::create_directories(dir / "a");
        fs::create_directories(dir / "b");
        // The servers' limits: a silent player is gone after 2 s, a search ticket after 1.5 s.
        std::vector<std::string> flags = {"--disconnect-ms", "2000", "--ticket-ms", "1500"};
        if (GetParam().redis) {
            if (!servertest::redisInstalled()) GTEST_SKIP() << "redis-server is not installed";
            redis = std::make_unique<servertest::RedisProcess>();
            flags.insert(flags.end(), {"--store", "redis", "--redis", redis->address()});
            servers.push_back(std::make_unique<servertest::ServerProcess>(flags));
            servers.push_back(std::make_unique<servertest::ServerProcess>(flags));
        } else {
            flags.insert(flags.end(), {"--store", "sqlite", "--database", (dir / "server.db").string()});
            servers.push_back(std::make_unique<servertest::ServerProcess>(flags));
        }
    }
    void TearDown() override {
        servers.clear();
        redis.reset();
        fs::remove_all(dir);
    }
    std::string url(int player) const {
        return "http://127.0.0.1:" +
               std::to_string(servers[static_cast<size_t>(player) % servers.size()]->port());
    }

    std::unique_ptr<test::ChildProcess> client(int player, const std::string& name, const std::string& plan,
                                               std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {VORLANE_DUEL_CLIENT,  "dir=" + (dir / (player ? "b" : "a")).string(),
                                         "url=" + url(player), "name=" + name,
                                         "plan=" + plan,       "limit=" + std::to_string(kDisconnect)};
        args.insert(args.end(), extra.begin(), extra.end());
        return std::make_unique<test::ChildProcess>(args);
    }

    // The server's counts of one player: {"win_count", "game_count"} as numbers.
    std::pair<int, int> counts(int playerId) {
        httplib::Client http(url(0));
        const auto answer =
            http.Post("/statistic.php", "scores_count=0&scores_skip=0&id=" + std::to_string(playerId),
                      "application/x-www-form-urlencoded");
        if (!answer) return {-1, -1};
        rapidjson::Document d;
        d.Parse(answer->body.c_str());
        if (!d.IsObject() || !d.HasMember("win_count")) return {-1, -1};
        return {std::stoi(d["win_count"].GetString()), std::stoi(d["game_count"].GetString())};
    }

    // What a client wrote, for failure messages.
    static std::string transcript(const test::ChildProcess& c) {
        std::string text;
        for (const auto& line : c.lines()) text += "\n  " + line.text;
        return text;
    }

    static int playerId(const test::ChildProcess& c) {
        const auto login = c.linesStarting("login ok ");
        return login.empty() ? -1 : std::stoi(login[0].substr(9));
    }

    fs::path dir;
    std::unique_ptr<servertest::RedisProcess> redis;
    std::vector<std::unique_ptr<servertest::ServerProcess>> servers;
};

// Two clients find each other, exchange snapshots (over 8 KiB each), agree on each round's result
// and on the rematch, and leave; the server counts every round once.
TEST_P(ClientDuelTest, TwoClientsAgreeOnEveryRoundAndTheRematch) {
    auto ann = client(0, "Ann", "lose,win", {"big=1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto bob = client(1, "Bob + Co=1", "win,lose", {"big=1"});
    EXPECT_EQ(ann->wait(40), 0) << transcript(*ann);
    EXPECT_EQ(bob->wait(40), 0) << transcript(*bob);
    const auto annDuels = ann->linesStarting("duel ");
    const auto bobDuels = bob->linesStarting("duel ");
    ASSERT_EQ(annDuels.size(), 2u) << transcript(*ann);
    EXPECT_EQ(annDuels, bobDuels);  // one game id, the same rounds
    EXPECT_NE(annDuels[0].find("duel online game"), std::string::npos);
    EXPECT_EQ(ann->linesStarting("result "),
              (std::vector<std::string>{"result lose confirmed round 0", "result win confirmed round 1"}));
    EXPECT_EQ(bob->linesStarting("result "),
              (std::vector<std::string>{"result win confirmed round 0", "result lose confirmed round 1"}));
    EXPECT_EQ(ann->linesStarting("rematch "), std::vector<std::string>{"rematch 1"});
    EXPECT_EQ(bob->linesStarting("rematch "), std::vector<std::string>{"rematch 1"});
    EXPECT_FALSE(ann->linesStarting("snapshot 3 creeps 120").empty());
    EXPECT_FALSE(ann->linesStarting("paired Bob + Co=1").empty());  // the nickname, as typed
    EXPECT_EQ(counts(playerId(*ann)), std::make_pair(1, 2));
    EXPECT_EQ(counts(playerId(*bob)), std::make_pair(1, 2));
}

INSTANTIATE_TEST_SUITE_P(Stores, ClientDuelTest,
                         ::testing::Values(Stage{"sqlite", false}, Stage{"redis", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One client is killed at a step of the duel; the other is not left waiting. Killed once the
// duel has begun (loading, playing), the other wins within the disconnect limit and a second.
// Killed while the pairing is still open, the server closes it after the search ticket's time and
// the other goes on searching, into a bot duel at its deadline.
class ClientDuelKillTest : public ClientDuelTest {};

TEST_P(ClientDuelKillTest, TheOtherIsNotLeftWaiting) {
    struct Case {
        const char* killAt;
        const char* survivorEnds;
        double within;  // seconds from the kill
    };
    const Case cases[] = {
        {"paired", "result win confirmed", 1.5 + 4.0 + 1.0},
        {"phase waiting", "result win confirmed", kDisconnect + 1.0},
        {"snapshot 3", "result win confirmed", kDisconnect + 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.killAt);
        auto victim = client(0, "Victim", "win", {"bot=60"});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        auto survivor = client(1, "Survivor", "win", {"bot=4"});
        const auto at = victim->waitFor(c.killAt, 20);
        ASSERT_TRUE(at) << transcript(*victim);
        victim->signal(SIGKILL);
        const auto killed = test::ChildProcess::Clock::now();
        const auto end = survivor->waitFor(c.survivorEnds, 20);
        ASSERT_TRUE(end) << transcript(*survivor);
        const double after = Seconds(end->at - killed).count();
        EXPECT_LE(after, c.within) << transcript(*survivor);
        RecordProperty(std::string("seconds after kill at ") + c.killAt, std::to_string(after));
        EXPECT_EQ(survivor->wait(10), 0) << transcript(*survivor);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ClientDuelKillTest, ::testing::Values(Stage{"sqlite", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
