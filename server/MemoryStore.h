/*
 * Players live in a vector and are found by id or through the client hash; presence and records
 * sit in maps of their own, and nothing outlives the object.
 */
#pragma once

// A store in the process's memory, for tests and for a throw-away server.

#include <map>
#include <mutex>
#include <unordered_map>

#include "server/Store.h"

namespace server {

class MemoryStore final : public Store {
public:
    PlayerRecord login(const std::string& clientHash, const std::optional<std::string>& nickname) override;
    std::optional<PlayerRecord> player(std::int64_t id) override;
    std::vector<PlayerRecord> top(int count, int skip) override;
    std::int64_t rank(std::int64_t id) override;
    std::int64_t playerCount() override;
    void touchPresence(std::int64_t id) override;
    std::int64_t onlineCount() override;
    void transact(const std::function<void(Transaction&)>& step) override;

private:
    struct Record {
        std::string value;
        std::int64_t expiresMs = 0;  // 0: never
    };
    std::mutex mutex_;
    std::vector<PlayerRecord> players_;  // index = id - 1
    // Client hash to player id; an entry is added together with its element in players_.
    std::unordered_map<std::string, std::int64_t> byClient_;
    // Player id to the time last seen; onlineCount drops the old entries.
    std::unordered_map<std::int64_t, std::int64_t> seenMs_;
    std::unordered_map<std::string, Record> records_;
    // Counts transact calls to time the sweep of expired records.
    std::int64_t transactions_ = 0;
};

}  // namespace server
