/*
 * Queues a step's writes and count changes in order and applies none of them; the store does that
 * from writes() and counts(). Reads look into the queue before they ask read().
 */
#include "server/Store.h"

namespace server {

void Transaction::put(const std::string& key, std::string value, std::int64_t ttlMs, bool durable) {
    writes_.push_back({key, std::move(value), ttlMs, durable});
}

void Transaction::erase(const std::string& key) {
    writes_.push_back({key, std::nullopt, 0});
}

void Transaction::count(std::int64_t player, bool won, std::int64_t scoreDelta) {
    counts_.push_back({player, won, scoreDelta});
}

std::optional<std::string> Transaction::takeOrHold(const std::string& key, const std::string& value,
                                                   std::int64_t ttlMs) {
    auto held = get(key);
    // While "a" is held, a call with "b" returns "a" and empties the place; a call with "a" only
    // renews its time.
    if (held && *held != value) {
        erase(key);
        return held;
    }
    put(key, value, ttlMs, false);
    return std::nullopt;
}

void Transaction::leave(const std::string& key, const std::string& value) {
    const auto held = get(key);
    if (held && *held == value) erase(key);
}

void Transaction::prefetch(const std::vector<std::string>&) {}

void Transaction::clear() {
    writes_.clear();
    counts_.clear();
}

std::optional<std::string> Transaction::get(const std::string& key) {
    // Newest first, so the last put or erase of a key decides.
    for (auto it = writes_.rbegin(); it != writes_.rend(); ++it)
        if (it->key == key) return it->value;
    return read(key);
}

}  // namespace server
