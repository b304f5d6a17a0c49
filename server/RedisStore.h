#pragma once

// A store on a Redis server, so that several server processes behind one address serve the same
// players and games. Records are keys with an expiry; a transaction watches every key it reads and
// commits with MULTI/EXEC, running again when another process changed one of them. The rating is
// a sorted set, presence a key set with NX and an expiry.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/Store.h"

struct redisContext;

namespace server {

class RedisStore final : public Store {
public:
    // Connects once to check the address; throws StoreError when the server does not answer.
    RedisStore(std::string host, int port);
    ~RedisStore() override;

    PlayerRecord login(const std::string& clientHash, const std::optional<std::string>& nickname) override;
    std::optional<PlayerRecord> player(std::int64_t id) override;
    std::vector<PlayerRecord> top(int count, int skip) override;
    std::int64_t rank(std::int64_t id) override;
    std::int64_t playerCount() override;
    void touchPresence(std::int64_t id) override;
    std::int64_t onlineCount() override;
    void transact(const std::function<void(Transaction&)>& step) override;

    class Connection;

private:
    std::unique_ptr<Connection> acquire();
    void release(std::unique_ptr<Connection> connection);
    // Runs work on a pooled connection; a connection that failed is dropped, not pooled again.
    template <typename Work>
    auto with(Work&& work);

    std::string host_;
    int port_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace server
