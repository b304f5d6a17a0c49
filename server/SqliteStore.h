#pragma once

// The default store: one SQLite file in write-ahead-log mode, every value bound as a parameter.
// One connection serves all threads in turn; a game step is one short transaction.

#include <memory>
#include <mutex>
#include <string>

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

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::vector<std::unique_ptr<Statement>> statements_;
    std::int64_t transactions_ = 0;
};

}  // namespace server
