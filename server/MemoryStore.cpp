/*
 * Keeps the players, their ratings, presence times and game records in containers under one mutex,
 * which the public methods hold from start to end. Login hands out ids in order, so a player's id
 * is also his place in the vector. A transaction reads the records through a callback while the
 * step runs, and its collected writes and counts are applied afterwards.
 */
#include "server/MemoryStore.h"

#include <algorithm>

#include "server/Clock.h"
#include "server/Nickname.h"

namespace server {
namespace {

// Supplies only the raw lookup. It holds a reference to the reader, so the function object in
// transact has to outlive it.
class MemoryTransaction final : public Transaction {
public:
    MemoryTransaction(const std::function<std::optional<std::string>(const std::string&)>& reader)
        : reader_(reader) {}

protected:
    std::optional<std::string> read(const std::string& key) override { return reader_(key); }

private:
    const std::function<std::optional<std::string>(const std::string&)>& reader_;
};

// Higher score first, then lower id, so that equal scores keep a fixed order from one page to the
// next.
bool better(const PlayerRecord& a, const PlayerRecord& b) {
    return a.score != b.score ? a.score > b.score : a.id < b.id;
}

}  // namespace

PlayerRecord MemoryStore::login(const std::string& clientHash, const std::optional<std::string>& nickname) {
    std::lock_guard lock(mutex_);
    // The number offered is used only for a new client; a known one keeps its id.
    auto [it, added] = byClient_.try_emplace(clientHash, static_cast<std::int64_t>(players_.size()) + 1);
    if (added) players_.push_back({it->second, {}, startingScore, 0, 0});
    PlayerRecord& player = players_[it->second - 1];
    player.nickname = nickname ? *nickname : defaultNickname(player.id);
    return player;
}

std::optional<PlayerRecord> MemoryStore::player(std::int64_t id) {
    std::lock_guard lock(mutex_);
    // Ids start at 1, so with 3 players 1 to 3 pass.
    if (id < 1 || id > static_cast<std::int64_t>(players_.size())) return std::nullopt;
    return players_[id - 1];
}

std::vector<PlayerRecord> MemoryStore::top(int count, int skip) {
    std::lock_guard lock(mutex_);
    // Sorts a copy, since reordering players_ would break the link between id and index.
    std::vector<PlayerRecord> sorted = players_;
    std::sort(sorted.begin(), sorted.end(), better);
    if (skip >= static_cast<int>(sorted.size())) return {};
    sorted.erase(sorted.begin(), sorted.begin() + skip);
    if (static_cast<int>(sorted.size()) > count) sorted.resize(count);
    return sorted;
}

std::int64_t MemoryStore::rank(std::int64_t id) {
    std::lock_guard lock(mutex_);
    if (id < 1 || id > static_cast<std::int64_t>(players_.size())) return 0;
    const std::int64_t score = players_[id - 1].score;
    // Equal scores share a rank: 30, 20, 20, 10 rank as 1, 2, 2, 4.
    return 1 + std::count_if(players_.begin(), players_.end(),
                             [&](const PlayerRecord& p) { return p.score > score; });
}

std::int64_t MemoryStore::playerCount() {
    std::lock_guard lock(mutex_);
    return static_cast<std::int64_t>(players_.size());
}

void MemoryStore::touchPresence(std::int64_t id) {
    std::lock_guard lock(mutex_);
    seenMs_[id] = nowMs();
}

std::int64_t MemoryStore::onlineCount() {
    std::lock_guard lock(mutex_);
    const std::int64_t since = nowMs() - presenceMs;
    std::erase_if(seenMs_, [&](const auto& entry) { return entry.second < since; });
    return static_cast<std::int64_t>(seenMs_.size());
}

void MemoryStore::transact(const std::function<void(Transaction&)>& step) {
    // The mutex stays locked while the step runs and is not recursive, so a step must not call the
    // store itself.
    std::lock_guard lock(mutex_);
    const std::int64_t now = nowMs();
    // Now and then drop what has expired, so the map does not grow with old games.
    if (++transactions_ % 4096 == 0)
        std::erase_if(records_, [&](const auto& entry) {
            return entry.second.expiresMs && entry.second.expiresMs <= now;
        });
    const std::function<std::optional<std::string>(const std::string&)> reader =
        [&](const std::string& key) -> std::optional<std::string> {
        const auto it = records_.find(key);
        if (it == records_.end() || (it->second.expiresMs && it->second.expiresMs <= now))
            return std::nullopt;
        return it->second.value;
    };
    MemoryTransaction transaction(reader);
    step(transaction);
    // Nothing is changed before the step returns, so a step that throws leaves records and players
    // as they were.
    for (const auto& write : transaction.writes()) {
        if (write.value)
            records_[write.key] = {*write.value, write.ttlMs > 0 ? now + write.ttlMs : 0};
        else
            records_.erase(write.key);
    }
    for (const auto& c : transaction.counts()) {
        // Counts for unknown ids are skipped, as they would index outside players_.
        if (c.player < 1 || c.player > static_cast<std::int64_t>(players_.size())) continue;
        PlayerRecord& p = players_[c.player - 1];
        p.games += 1;
        p.wins += c.won ? 1 : 0;
        p.score += c.scoreDelta;
    }
}

}  // namespace server
