/*
 * Keeps three mutex-guarded in-memory tables: token buckets by session, open session-script pairs,
 * and players by token hash. A request that begin() admits must be paired with finish() on the
 * same arguments, or the pair stays taken. Buckets and cached players are dropped wholesale once
 * their table outgrows the cap; open pairs are not.
 */
#include "server/SessionGuard.h"

#include <algorithm>

#include "server/Clock.h"

namespace server {
namespace {

constexpr std::size_t maxKept = 200000;

std::string openKey(std::string_view session, std::string_view script) {
    std::string key(session);
    key += ' ';
    key += script;
    return key;
}

}  // namespace

bool SessionGuard::allow(std::string_view session) {
    if (rate_ <= 0) return true;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    if (buckets_.size() > maxKept) buckets_.clear();  // a flood of sessions: start every budget full
    // An existing bucket is left untouched; a new session starts with the full burst.
    auto [it, added] = buckets_.try_emplace(std::string(session), Bucket{burst_, now});
    Bucket& bucket = it->second;
    if (!added) {
        const double seconds = std::chrono::duration<double>(now - bucket.last).count();
        // With rate 30 and burst 60, an emptied bucket regains 3 tokens in 0.1 s and is full after
        // 2 s.
        bucket.tokens = std::min(burst_, bucket.tokens + seconds * rate_);
        bucket.last = now;
    }
    if (bucket.tokens < 1) return false;
    bucket.tokens -= 1;
    return true;
}

bool SessionGuard::begin(std::string_view session, std::string_view script) {
    std::lock_guard lock(mutex_);
    return open_.insert(openKey(session, script)).second;
}

void SessionGuard::finish(std::string_view session, std::string_view script) {
    std::lock_guard lock(mutex_);
    open_.erase(openKey(session, script));
}

std::optional<std::int64_t> SessionCache::find(const std::string& tokenHash) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(tokenHash);
    if (it == entries_.end()) return std::nullopt;
    // An entry expiring exactly now already counts as expired.
    if (it->second.expiresMs <= nowMs()) {
        entries_.erase(it);
        return std::nullopt;
    }
    return it->second.player;
}

void SessionCache::keep(const std::string& tokenHash, std::int64_t player, std::int64_t expiresMs) {
    std::lock_guard lock(mutex_);
    if (entries_.size() > maxKept) entries_.clear();
    entries_[tokenHash] = {player, expiresMs};
}

}  // namespace server
