/*
 * Keeps players, ratings, presence and expiring records on a Redis server through hiredis. A store
 * call borrows a pooled connection through with() and gives it back only when its work ends
 * without an exception. Commands that do not depend on one another are appended together and
 * answered in the same order, so an append has to be matched by one next. transact runs the
 * caller's step over watched keys, sends the collected writes and counts between MULTI and EXEC,
 * and starts again when the commit is turned down.
 */
#include "server/RedisStore.h"

#include <hiredis/hiredis.h>

#include <string_view>
#include <utility>

#include "server/Clock.h"
#include "server/Nickname.h"

namespace server {

namespace {

// Freeing a reply frees its nested elements too, so pointers into an array reply are good only
// while the outer Reply lives.
struct ReplyDeleter {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

std::string toText(std::int64_t value) {
    return std::to_string(value);
}

// Scores arrive as text and counters as integers, so both are taken. Parsing stops at the first
// character that is not part of a whole number: "1025.5" gives 1025. A nil or missing reply counts
// as 0.
std::int64_t replyInteger(const redisReply* reply) {
    if (!reply) return 0;
    if (reply->type == REDIS_REPLY_INTEGER) return reply->integer;
    if (reply->type == REDIS_REPLY_STRING) return std::strtoll(reply->str, nullptr, 10);
    return 0;
}

// A nil reply, Redis's answer for an absent key or field, becomes nullopt. The length is passed
// along, so zero bytes inside a value survive.
std::optional<std::string> replyText(const redisReply* reply) {
    if (!reply || reply->type != REDIS_REPLY_STRING) return std::nullopt;
    return std::string(reply->str, reply->len);
}

}  // namespace

// One connection; every command is a vector of arguments, so no value is ever parsed as syntax.
class RedisStore::Connection {
public:
    Connection(const std::string& host, int port) {
        const timeval timeout{2, 0};
        context_ = redisConnectWithTimeout(host.c_str(), port, timeout);
        if (!context_ || context_->err) {
            // The message lives inside the context, so it is copied before redisFree.
            const std::string why = context_ ? context_->errstr : "out of memory";
            redisFree(context_);
            context_ = nullptr;
            throw StoreError("redis " + host + ":" + std::to_string(port) + ": " + why);
        }
        // The same two seconds apply to later reads and writes, so a server that stops answering
        // ends in a StoreError instead of a blocked thread.
        redisSetTimeout(context_, timeout);
    }
    ~Connection() { redisFree(context_); }

    // Views: a 7 KB snapshot is copied once, into hiredis's output buffer.
    Reply command(const std::vector<std::string_view>& args) {
        append(args);
        return next();
    }
    // Only fills the output buffer; the bytes go out when a reply is next asked for. The views
    // have to stay valid just for this call, which is why callers can pass temporary strings.
    void append(const std::vector<std::string_view>& args) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const auto& arg : args) {
            argv.push_back(arg.data());
            lengths.push_back(arg.size());
        }
        if (redisAppendCommandArgv(context_, static_cast<int>(args.size()), argv.data(), lengths.data()) !=
            REDIS_OK)
            fail();
    }
    // Returns the oldest answer not yet read, sending what is buffered first. An error answer
    // throws as well, possibly with later answers still unread, and such a connection must not be
    // used again.
    Reply next() {
        void* raw = nullptr;
        if (redisGetReply(context_, &raw) != REDIS_OK) fail();
        Reply reply(static_cast<redisReply*>(raw));
        if (reply && reply->type == REDIS_REPLY_ERROR)
            throw StoreError("redis: " + std::string(reply->str, reply->len));
        return reply;
    }

private:
    [[noreturn]] void fail() {
        throw StoreError(std::string("redis: ") +
                         (context_->errstr[0] ? context_->errstr : "connection lost"));
    }
    redisContext* context_ = nullptr;
};

namespace {

class RedisTransaction final : public Transaction {
public:
    explicit RedisTransaction(RedisStore::Connection& connection) : connection_(connection) {}

    // One round trip for all of them: WATCH, then MGET. Watched like any read, so a record
    // changed since makes the commit fail and the step run again on a fresh transaction.
    void prefetch(const std::vector<std::string>& keys) override {
        // Redis refuses WATCH and MGET without a key.
        if (keys.empty()) return;
        std::vector<std::string> names;
        for (const auto& key : keys) names.push_back("r:" + key);
        std::vector<std::string_view> watch{"WATCH"}, get{"MGET"};
        watch.insert(watch.end(), names.begin(), names.end());
        get.insert(get.end(), names.begin(), names.end());
        // WATCH goes first, so that a change between the two commands is noticed at commit. Its
        // answer carries nothing of use but has to be read, or it would be taken for the values.
        connection_.append(watch);
        connection_.append(get);
        connection_.next();
        const Reply values = connection_.next();
        // Values are matched to keys by position, so the counts must agree. A nil element is kept
        // as nullopt, and a record known to be absent is therefore not asked for again on its
        // first read.
        if (!values || values->type != REDIS_REPLY_ARRAY || values->elements != keys.size())
            throw StoreError("redis: MGET answered out of shape");
        for (std::size_t i = 0; i < keys.size(); ++i)
            read_.emplace_back(keys[i], replyText(values->element[i]));
    }

protected:
    std::optional<std::string> read(const std::string& key) override {
        // Each prefetched record is handed out once; a second read of it asks Redis again.
        for (auto it = read_.begin(); it != read_.end(); ++it)
            if (it->first == key) {
                // Moved out first, because erase destroys the entry.
                auto value = std::move(it->second);
                read_.erase(it);
                return value;
            }
        connection_.append({"WATCH", "r:" + key});
        connection_.append({"GET", "r:" + key});
        connection_.next();
        return replyText(connection_.next().get());
    }

public:
    // One script each, so the place is never watched: a thousand searchers of one bet take turns
    // inside Redis instead of retrying their steps.
    std::optional<std::string> takeOrHold(const std::string& key, const std::string& value,
                                          std::int64_t ttlMs) override {
        // Another's value is removed and returned; otherwise the own value is stored with a fresh
        // expiry and the script's false arrives as nil, so nullopt. If A holds the place and B
        // calls, B receives A's value and the place is empty. This takes effect at once, not with
        // the commit.
        static const std::string script =
            "local held = redis.call('GET', KEYS[1]) "
            "if held and held ~= ARGV[1] then redis.call('DEL', KEYS[1]) return held end "
            "redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[2]) return false";
        return replyText(connection_.command({"EVAL", script, "1", "r:" + key, value, toText(ttlMs)}).get());
    }
    void leave(const std::string& key, const std::string& value) override {
        // Deletes only while the place still holds the caller's value, so leaving late does not
        // remove somebody who has since taken it. Comparing and deleting in one script lets no
        // other command in between.
        static const std::string script =
            "if redis.call('GET', KEYS[1]) == ARGV[1] then redis.call('DEL', KEYS[1]) end return false";
        connection_.command({"EVAL", script, "1", "r:" + key, value});
    }

private:
    RedisStore::Connection& connection_;
    std::vector<std::pair<std::string, std::optional<std::string>>> read_;  // by prefetch
};

}  // namespace

// Opens one connection straight away, so a bad address fails here, and puts it in the pool for the
// first call.
RedisStore::RedisStore(std::string host, int port) : host_(std::move(host)), port_(port) {
    release(acquire());
}

RedisStore::~RedisStore() = default;

std::unique_ptr<RedisStore::Connection> RedisStore::acquire() {
    {
        // The lock covers only the pool and is released before a new connection is opened, so a
        // slow connect does not hold up threads that could use an idle one.
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
    }
    return std::make_unique<Connection>(host_, port_);
}

void RedisStore::release(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
}

// The return type is deduced, so this definition has to stand above the methods that call it. The
// result is held by value before the connection goes back, after which another thread may be using
// it.
template <typename Work>
auto RedisStore::with(Work&& work) {
    auto connection = acquire();
    // An exception leaves the connection in an unknown state: it is dropped with the unique_ptr.
    if constexpr (std::is_void_v<decltype(work(*connection))>) {
        work(*connection);
        release(std::move(connection));
    } else {
        auto result = work(*connection);
        release(std::move(connection));
        return result;
    }
}

PlayerRecord RedisStore::login(const std::string& clientHash, const std::optional<std::string>& nickname) {
    return with([&](Connection& c) {
        const std::string clientKey = "cid:" + clientHash;
        auto known = replyText(c.command({"GET", clientKey}).get());
        if (!known) {
            // INCR gives simultaneous logins different numbers. If they draw 7 and 8 and 7 is
            // stored first, both go on with 7 and 8 stays unused.
            const std::string fresh = toText(replyInteger(c.command({"INCR", "nextid"}).get()));
            // Two logins of one client at once: the first SET wins and the other reads its id.
            c.command({"SET", clientKey, fresh, "NX"});
            known = replyText(c.command({"GET", clientKey}).get());
            if (!known) throw StoreError("redis: client key vanished");
            // NX leaves a rating that is already there alone, so the slower of two first logins
            // cannot reset it.
            c.command({"ZADD", "rating", "NX", toText(startingScore), *known});
        }
        const std::int64_t id = std::strtoll(known->c_str(), nullptr, 10);
        const std::string name = nickname ? *nickname : defaultNickname(id);
        c.command({"HSET", "p:" + *known, "nick", name});
        // The counters are created only when absent, while the name above is written anew at every
        // login.
        c.command({"HSETNX", "p:" + *known, "wins", "0"});
        c.command({"HSETNX", "p:" + *known, "games", "0"});
        PlayerRecord player{id, name, 0, 0, 0};
        auto fields = c.command({"HMGET", "p:" + *known, "wins", "games"});
        player.wins = replyInteger(fields->element[0]);
        player.games = replyInteger(fields->element[1]);
        player.score = replyInteger(c.command({"ZSCORE", "rating", *known}).get());
        return player;
    });
}

std::optional<PlayerRecord> RedisStore::player(std::int64_t id) {
    return with([&](Connection& c) -> std::optional<PlayerRecord> {
        const std::string member = toText(id);
        c.append({"HMGET", "p:" + member, "nick", "wins", "games"});
        c.append({"ZSCORE", "rating", member});
        // Answers come in the order the commands were appended: the hash fields first, the score
        // second.
        const Reply fields = c.next();
        const Reply score = c.next();
        const auto nick = replyText(fields->element[0]);
        // HMGET answers with an array even for an unknown key, so a missing name is what tells
        // that there is no such player.
        if (!nick) return std::nullopt;
        return PlayerRecord{id, *nick, replyInteger(score.get()), replyInteger(fields->element[1]),
                            replyInteger(fields->element[2])};
    });
}

std::vector<PlayerRecord> RedisStore::top(int count, int skip) {
    // For a count of 0 and a skip of 0 the end index would be -1, which Redis reads as the last
    // member, and the whole rating would come back.
    if (count <= 0) return {};
    return with([&](Connection& c) {
        // Both ends are inclusive: skip 20 and count 10 ask for 20 to 29.
        const Reply ids =
            c.command({"ZREVRANGE", "rating", toText(skip), toText(skip + count - 1), "WITHSCORES"});
        std::vector<PlayerRecord> players;
        // WITHSCORES alternates member and score, hence the step of two. The lookups are only
        // appended here and their answers read in the second loop, so a page costs two round trips
        // however long it is.
        for (std::size_t i = 0; i + 1 < ids->elements; i += 2) {
            const std::string member(ids->element[i]->str, ids->element[i]->len);
            players.push_back(
                {std::strtoll(member.c_str(), nullptr, 10), {}, replyInteger(ids->element[i + 1]), 0, 0});
            c.append({"HMGET", "p:" + member, "nick", "wins", "games"});
        }
        // Must walk the players in the order their lookups were appended, or names would land on
        // the wrong ids.
        for (auto& player : players) {
            const Reply fields = c.next();
            player.nickname = replyText(fields->element[0]).value_or("");
            player.wins = replyInteger(fields->element[1]);
            player.games = replyInteger(fields->element[2]);
        }
        return players;
    });
}

std::int64_t RedisStore::rank(std::int64_t id) {
    return with([&](Connection& c) -> std::int64_t {
        const auto score = replyText(c.command({"ZSCORE", "rating", toText(id)}).get());
        if (!score) return 0;
        // The bracket excludes the bound: for a score of 1025, "(1025" counts only higher ratings,
        // so equal players share a rank. The score is passed on as Redis wrote it, without
        // rounding.
        return 1 + replyInteger(c.command({"ZCOUNT", "rating", "(" + *score, "+inf"}).get());
    });
}

std::int64_t RedisStore::playerCount() {
    return with([&](Connection& c) { return replyInteger(c.command({"ZCARD", "rating"}).get()); });
}

void RedisStore::touchPresence(std::int64_t id) {
    with([&](Connection& c) {
        // One write per player and window: the key says he was already counted.
        const Reply set = c.command({"SET", "on:" + toText(id), "1", "NX", "PX", toText(presenceMs)});
        // SET with NX answers with a status when it created the key and with nil when the key was
        // there.
        if (set && set->type == REDIS_REPLY_STATUS)
            c.command({"ZADD", "online", toText(nowMs()), toText(id)});
    });
}

std::int64_t RedisStore::onlineCount() {
    return with([&](Connection& c) {
        // A player's time is written at most once per window, so it can lag almost a window behind
        // his last touch. With a window of 60 s, touches at 0 s and 59 s leave only the time 0 s,
        // yet he should count until 119 s; twice the window covers that.
        c.append({"ZREMRANGEBYSCORE", "online", "-inf", toText(nowMs() - 2 * presenceMs)});
        c.append({"ZCARD", "online"});
        c.next();
        return replyInteger(c.next().get());
    });
}

// The step may run several times before one commit succeeds, so it has to work out its results
// afresh on each run and not add to those of an earlier one.
void RedisStore::transact(const std::function<void(Transaction&)>& step) {
    with([&](Connection& c) {
        for (;;) {
            // A new transaction for each attempt, so writes and prefetched values of a failed one
            // are not carried over.
            RedisTransaction transaction(c);
            step(transaction);
            if (transaction.writes().empty() && transaction.counts().empty()) {
                // Without EXEC the watches would stay on the connection and go back to the pool
                // with it.
                c.command({"UNWATCH"});
                return;
            }
            c.append({"MULTI"});
            // Counts the answers that come before EXEC's, starting with MULTI's own. Two writes
            // and one count make 1 + 2 + 3 = 6 to read and drop.
            std::size_t queued = 1;
            for (const auto& write : transaction.writes()) {
                if (write.value && write.ttlMs > 0)
                    c.append({"SET", "r:" + write.key, *write.value, "PX", toText(write.ttlMs)});
                else if (write.value)
                    c.append({"SET", "r:" + write.key, *write.value});
                else
                    c.append({"DEL", "r:" + write.key});
                ++queued;
            }
            for (const auto& count : transaction.counts()) {
                const std::string member = toText(count.player);
                c.append({"HINCRBY", "p:" + member, "games", "1"});
                c.append({"HINCRBY", "p:" + member, "wins", count.won ? "1" : "0"});
                // The server does the adding, so ratings and counters need no watch and changes by
                // other processes are not overwritten.
                c.append({"ZINCRBY", "rating", toText(count.scoreDelta), member});
                queued += 3;
            }
            c.append({"EXEC"});
            for (std::size_t i = 0; i < queued; ++i) c.next();
            const Reply exec = c.next();
            // EXEC answers with an array when it ran the commands and with nil when a watch
            // stopped it.
            if (exec && exec->type == REDIS_REPLY_ARRAY) return;
            // A watched key changed: read again and decide again.
        }
    });
}

}  // namespace server
