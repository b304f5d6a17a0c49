#pragma once

// What one server process keeps about sessions between requests: the requests still open per
// session and script, a rate budget per session, and the players of sessions seen lately.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

class SessionGuard {
public:
    SessionGuard(double rate, double burst) : rate_(rate), burst_(burst) {}

    // False when the session already spent its budget (a token bucket of rate per second, burst
    // at most); rate 0 turns the limit off.
    bool allow(std::string_view session);
    // False when a request of this session to this script is still open; otherwise it is open
    // until finish() with the same arguments.
    bool begin(std::string_view session, std::string_view script);
    void finish(std::string_view session, std::string_view script);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point last;
    };
    double rate_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::set<std::string, std::less<>> open_;
};

// Sessions never change once made, so their players can be kept here instead of asking the store
// on every request; the store stays the authority (a session unknown here is looked up there).
class SessionCache {
public:
    std::optional<std::int64_t> find(const std::string& tokenHash);
    void keep(const std::string& tokenHash, std::int64_t player, std::int64_t expiresMs);

private:
    struct Entry {
        std::int64_t player;
        std::int64_t expiresMs;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace server
