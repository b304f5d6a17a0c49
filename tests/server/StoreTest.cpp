// The stores behind the one interface, each for real: in memory, an SQLite file, and a Redis
// server started for the test (skipped when redis-server is not installed).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "server/MemoryStore.h"
#include "server/RedisStore.h"
#include "server/SqliteStore.h"
#include "support/ServerProcess.h"

namespace {

using namespace std::string_literals;

using namespace server;

enum class Kind { memory, sqlite, redis };

// Each test below runs once per kind of store, on a handle opened afresh in SetUp.
class StoreTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (GetParam() == Kind::redis) {
            // A skip in SetUp also skips the test body, so store_ may stay null here.
            if (!servertest::redisInstalled()) GTEST_SKIP() << "redis-server is not installed";
            redis_ = std::make_unique<servertest::RedisProcess>();
        }
        // The path, like the Redis process above, must be ready before open(), which builds the
        // store from it.
        if (GetParam() == Kind::sqlite) path_ = servertest::temporaryFolder() + "/store.db";
        store_ = open();
    }
    // Another handle on the same data: a second connection, as a second server process has.
    std::unique_ptr<Store> open() {
        switch (GetParam()) {
            case Kind::memory:
                // A second memory store would share nothing with the first, so tests that need two
                // handles on one data use store() twice for this kind.
                return std::make_unique<MemoryStore>();
            case Kind::sqlite:
                return std::make_unique<SqliteStore>(path_);
            case Kind::redis:
                return std::make_unique<RedisStore>("127.0.0.1", redis_->port());
        }
        return nullptr;
    }
    Store& store() { return *store_; }

    // Each read is a transaction of its own, so it sees what earlier steps have stored and not a
    // write still in progress.
    std::optional<std::string> read(Store& s, const std::string& key) {
        std::optional<std::string> value;
        s.transact([&](Transaction& tx) { value = tx.get(key); });
        return value;
    }

    // Members are destroyed in reverse order, so the store goes before the Redis process it is
    // connected to.
    std::unique_ptr<servertest::RedisProcess> redis_;
    std::string path_;
    std::unique_ptr<Store> store_;
};

TEST_P(StoreTest, KnowsAPlayerByHisClientAndRenamesHim) {
    const PlayerRecord first = store().login("hash-1", "Ann");
    EXPECT_GT(first.id, 0);
    EXPECT_EQ(first.score, Store::startingScore);
    // A login without a nickname does not keep the old one: the name falls back to "Player" and
    // the id, so player 1 becomes "Player1".
    const PlayerRecord again = store().login("hash-1", std::nullopt);
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(again.nickname, "Player" + std::to_string(first.id));
    const PlayerRecord other = store().login("hash-2", "Bob");
    EXPECT_NE(other.id, first.id);
    EXPECT_EQ(store().player(other.id)->nickname, "Bob");
    // An unknown id gives an empty result and not an error.
    EXPECT_FALSE(store().player(9999));
    EXPECT_EQ(store().playerCount(), 2);
}

TEST_P(StoreTest, RanksPlayersByRatingAfterCountedGames) {
    const auto a = store().login("a", "A").id;
    const auto b = store().login("b", "B").id;
    const auto c = store().login("c", "C").id;
    // Each count adds one game, a win if the flag is true, and the rating change. With the step
    // after it, b reaches 1000 + 25 + 25 = 1050 and c drops to 975, while a stays at 1000 without
    // a game and so ranks between them.
    store().transact([&](Transaction& tx) {
        tx.count(b, true, 25);
        tx.count(c, false, -25);
    });
    store().transact([&](Transaction& tx) { tx.count(b, true, 25); });
    const auto top = store().top(10, 0);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].id, b);
    EXPECT_EQ(top[0].score, 1050);
    EXPECT_EQ(top[0].wins, 2);
    EXPECT_EQ(top[0].games, 2);
    EXPECT_EQ(top[1].id, a);
    EXPECT_EQ(top[2].id, c);
    EXPECT_EQ(top[2].games, 1);
    EXPECT_EQ(top[2].wins, 0);
    EXPECT_EQ(store().rank(b), 1);
    EXPECT_EQ(store().rank(a), 2);
    EXPECT_EQ(store().rank(c), 3);
    // The arguments are how many to return and how many to skip, so skipping one gives second
    // place, and skipping all three leaves an empty list.
    EXPECT_EQ(store().top(1, 1).at(0).id, a);
    EXPECT_TRUE(store().top(5, 3).empty());
}

TEST_P(StoreTest, RecordsExpireAndEraseAndReadTheirOwnWrites) {
    using Clock = std::chrono::steady_clock;
    // Taken before the write, so the time measured is never shorter than the record's real age.
    const auto written = Clock::now();
    store().transact([&](Transaction& tx) {
        tx.put("short", "1", 100);
        tx.put("long", "2", 60000);
        tx.put("gone", "3", 0);
        EXPECT_EQ(tx.get("short"), "1");  // this step's own write
        tx.erase("gone");
        EXPECT_FALSE(tx.get("gone"));
    });
    // The value is read first and the clock checked after, so under 90 ms on the clock means the
    // read came before the 100 ms expiry.
    const auto early = read(store(), "short");
    // A loaded machine may let the 100 ms pass before the read: then only the expiry is seen.
    if (Clock::now() - written < std::chrono::milliseconds(90)) {
        EXPECT_EQ(early, "1");
    }
    const auto ceiling = Clock::now() + std::chrono::seconds(10);
    // The expiry is polled for rather than slept for, so a slow machine only makes the test
    // longer; the ceiling ends it if the record never goes.
    while (read(store(), "short") && Clock::now() < ceiling)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(read(store(), "short"));
    EXPECT_EQ(read(store(), "long"), "2");
    EXPECT_FALSE(read(store(), "gone"));
    // A relayed record reads like any other, and a durable write or an erase replaces it.
    store().transact([&](Transaction& tx) { tx.put("relay", "first", 60000, false); });
    EXPECT_EQ(read(store(), "relay"), "first");
    // The relayed value must not hide the durable one written after it, nor come back once the key
    // is erased below.
    store().transact([&](Transaction& tx) { tx.put("relay", "second", 60000); });
    EXPECT_EQ(read(store(), "relay"), "second");
    store().transact([&](Transaction& tx) { tx.put("relay", "third", 60000, false); });
    store().transact([&](Transaction& tx) { tx.erase("relay"); });
    EXPECT_FALSE(read(store(), "relay"));
    // A zero byte, a byte that is not valid UTF-8, quotes and a piece of SQL must all come back
    // unchanged. The s suffix keeps the text from ending at the zero byte.
    const std::string binary = "a\0b\xff\"'; DROP TABLE records; --"s;
    store().transact([&](Transaction& tx) { tx.put("odd key ' \" \\", binary, 0); });
    EXPECT_EQ(read(store(), "odd key ' \" \\"), binary);
}

// Steps from many threads on two handles never lose an update: each one reads the counter and
// writes it plus one.
TEST_P(StoreTest, StepsOnOneRecordFromManyWritersAreAtomic) {
    auto second = open();
    Store* handles[] = {&store(), GetParam() == Kind::memory ? &store() : second.get()};
    // Eight threads of 100 steps each must leave the counter at exactly 800.
    constexpr int threads = 8, steps = 100;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < steps; ++i)
                handles[t % 2]->transact([&](Transaction& tx) {
                    // The read and the write belong to one step. If two threads could both read 5
                    // and both write 6, one update would be lost and the total would fall short.
                    const auto value = tx.get("counter");
                    tx.put("counter", std::to_string(value ? std::stoi(*value) + 1 : 1), 0);
                });
        });
    for (auto& w : workers) w.join();
    EXPECT_EQ(read(store(), "counter"), std::to_string(threads * steps));
}

// The waiting place of a bet: searchers on two handles take it in turns, so of an even number of
// different searchers each waits and is taken once, or takes one; none is taken twice.
TEST_P(StoreTest, AWaitingPlaceIsHeldAndTakenInTurns) {
    auto second = open();
    Store* handles[] = {&store(), GetParam() == Kind::memory ? &store() : second.get()};
    constexpr int searchers = 40;
    std::mutex mutex;
    std::vector<std::string> taken;
    std::vector<std::thread> workers;
    for (int t = 0; t < searchers; ++t)
        workers.emplace_back([&, t] {
            handles[t % 2]->transact([&](Transaction& tx) {
                // The call either returns the searcher who was waiting, removing him from the
                // place, or returns nothing and leaves this one waiting there.
                if (auto other = tx.takeOrHold("q:1", std::to_string(t), 60000)) {
                    // The list is shared by all the threads, and the store's own ordering of steps
                    // is not relied on to protect it.
                    std::lock_guard lock(mutex);
                    taken.push_back(*other);
                }
            });
        });
    for (auto& w : workers) w.join();
    // adjacent_find compares only neighbours, so the list is sorted to bring any duplicates
    // together.
    std::sort(taken.begin(), taken.end());
    // Forty searchers make 20 pairs, and one of each pair is taken. The number being even, nobody
    // is left in the place at the end.
    EXPECT_EQ(taken.size(), std::size_t{searchers / 2});
    EXPECT_EQ(std::adjacent_find(taken.begin(), taken.end()), taken.end()) << "a searcher was taken twice";
    EXPECT_FALSE(read(store(), "q:1"));

    // The one holding it holds it again; another's leaving changes nothing; a hold expires.
    std::optional<std::string> other;
    store().transact([&](Transaction& tx) { other = tx.takeOrHold("q:1", "7", 60000); });
    // Holding again also sets a new lifetime: the 60 seconds become 100 ms, which the wait below
    // relies on.
    store().transact([&](Transaction& tx) { other = tx.takeOrHold("q:1", "7", 100); });
    EXPECT_FALSE(other);
    // Leaving works only for the one who holds the place, so searcher 8 cannot remove searcher 7.
    store().transact([&](Transaction& tx) { tx.leave("q:1", "8"); });
    EXPECT_EQ(read(store(), "q:1"), "7");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(read(store(), "q:1"));
    store().transact([&](Transaction& tx) { tx.takeOrHold("q:1", "7", 60000); });
    store().transact([&](Transaction& tx) { tx.leave("q:1", "7"); });
    EXPECT_FALSE(read(store(), "q:1"));
}

TEST_P(StoreTest, KeepsPlayersAcrossAReopen) {
    if (GetParam() == Kind::memory) GTEST_SKIP() << "a memory store ends with its process";
    const auto id = store().login("hash-1", "Ann").id;
    store().transact([&](Transaction& tx) { tx.count(id, true, 25); });
    // The old handle is closed before the new one opens, so what is read next comes from the file
    // or the Redis server and not from the old object.
    store_.reset();
    store_ = open();
    const auto player = store().player(id);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->nickname, "Ann");
    // The starting 1000 plus the 25 counted before the reopen.
    EXPECT_EQ(player->score, 1025);
    EXPECT_EQ(store().login("hash-1", "Ann").id, id);
}

TEST_P(StoreTest, CountsPlayersOnline) {
    const auto a = store().login("a", "A").id;
    store().login("b", "B");
    // Being online comes from presence and not from logging in: b is never touched and does not
    // count, and a counts once though touched twice.
    store().touchPresence(a);
    store().touchPresence(a);
    EXPECT_EQ(store().onlineCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values(Kind::memory, Kind::sqlite, Kind::redis),
                         [](const auto& info) {
                             // These names become part of the test names, where only letters,
                             // digits and underscores are allowed.
                             switch (info.param) {
                                 case Kind::memory:
                                     return "Memory";
                                 case Kind::sqlite:
                                     return "Sqlite";
                                 case Kind::redis:
                                     return "Redis";
                             }
                             return "?";
                         });

TEST(SqliteStore, RefusesAFileItCannotOpen) {
    // The constructor itself opens the file and throws, so a bad path shows at once and not at the
    // first transaction.
    EXPECT_THROW(SqliteStore("/nonexistent-folder/x/y.db"), StoreError);
}

TEST(RedisStore, RefusesAnAddressWithoutRedis) {
    const servertest::ClosedPort closed;
    // As with the file, an unreachable server is reported when the store is built.
    EXPECT_THROW(RedisStore("127.0.0.1", closed.port()), StoreError);
}

}  // namespace
