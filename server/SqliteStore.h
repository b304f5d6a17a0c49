#pragma once

// The default store: one SQLite file in write-ahead-log mode, every value bound as a parameter.
// One connection serves all threads in turn; a game step is one short transaction.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "server/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteStore final : public Store {
public:
    // Opens or creates the file; throws StoreError when it cannot.
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;

    PlayerRecord login(const std::string& clientHash, const std::optional<std::string>& nickname) override;
    std::optional<PlayerRecord> player(std::int64_t id) override;
    std::vector<PlayerRecord> top(int count, int skip) override;
    std::int64_t rank(std::int64_t id) override;
    std::int64_t playerCount() override;
    void touchPresence(std::int64_t id) override;
    std::int64_t onlineCount() override;
    void transact(const std::function<void(Transaction&)>& step) override;

    class Statement;

private:
    void exec(const char* sql);
    Statement& prepared(const char* sql);

    void checkpointLoop(std::string path);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    // Checkpoints run on their own connection and thread, so no step waits on their disk sync.
    std::mutex stopMutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::thread checkpointer_;
    std::vector<std::unique_ptr<Statement>> statements_;
    // Records that are not durable (snapshots): kept here, so the file sees only what must last.
    struct Relayed {
        std::string value;
        std::int64_t expiresMs;
    };
    std::unordered_map<std::string, Relayed> relayed_;
    std::int64_t transactions_ = 0;
};

}  // namespace server
