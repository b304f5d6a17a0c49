#pragma once

// Where the server keeps its state. Two kinds of data: players (nickname, rating, counts), which
// are long-lived and ranked; and short-lived keyed records with an expiry (sessions, search
// tickets, games, snapshots), changed only inside a transaction, so that several threads, or
// several server processes sharing one store, change a game one step at a time.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

struct PlayerRecord {
    std::int64_t id = 0;
    std::string nickname;
    std::int64_t score = 0;
    std::int64_t wins = 0;
    std::int64_t games = 0;
};

// The store could not be reached or refused a command; the request is answered "unavailable".
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One atomic step over keyed records. Reads see the committed state plus this step's own writes;
// writes and count changes are kept until the step ends and then committed together. A step may
// be run again from the start when another writer changed a record it read, so it must not act on
// the world except through the transaction.
class Transaction {
public:
    virtual ~Transaction() = default;
    std::optional<std::string> get(const std::string& key);

    // ttlMs > 0: the record is gone that many milliseconds after this write. A record that is not
    // durable lives seconds to minutes (search tickets, games, snapshots): a store may keep it in
    // memory, where a restart of the process loses it.
    void put(const std::string& key, std::string value, std::int64_t ttlMs, bool durable = true);
    void erase(const std::string& key);
    // A place one value waits in, for a searcher to take or hold: when it holds a value other than
    // `value`, that value is taken out and returned; otherwise `value` waits there, for ttlMs from
    // now. A store may do this at once, outside the step's commit (Redis: one script, so the many
    // searchers of a bet never retry on the place), so a step must read what it pairs with after
    // taking it, and a place holding a stale value must heal on the next take.
    virtual std::optional<std::string> takeOrHold(const std::string& key, const std::string& value,
                                                  std::int64_t ttlMs);
    // Empties the place when it holds `value`; like takeOrHold, possibly at once.
    virtual void leave(const std::string& key, const std::string& value);
    // Says the step will read these records, so that a store whose every read is a round trip
    // (Redis) reads them together; later gets of them see what was read here. A hint only: the
    // default does nothing.
    virtual void prefetch(const std::vector<std::string>& keys);
    // A finished game of the player: games + 1, wins + 1 when won, rating + scoreDelta.
    void count(std::int64_t player, bool won, std::int64_t scoreDelta);

    struct Write {
        std::string key;
        std::optional<std::string> value;  // nullopt: erase
        std::int64_t ttlMs = 0;
        bool durable = true;
    };
    struct Count {
        std::int64_t player;
        bool won;
        std::int64_t scoreDelta;
    };
    const std::vector<Write>& writes() const { return writes_; }
    const std::vector<Count>& counts() const { return counts_; }
    void clear();

protected:
    // The committed record, or nullopt when there is none or it has expired.
    virtual std::optional<std::string> read(const std::string& key) = 0;

private:
    std::vector<Write> writes_;
    std::vector<Count> counts_;
};

class Store {
public:
    virtual ~Store() = default;

    // The player of this client (by the hash of its id), made on first login with the starting
    // rating; the nickname is set to the given one, or "Player" + id when none is given.
    virtual PlayerRecord login(const std::string& clientHash, const std::optional<std::string>& nickname) = 0;
    virtual std::optional<PlayerRecord> player(std::int64_t id) = 0;
    // Players by rating, best first.
    virtual std::vector<PlayerRecord> top(int count, int skip) = 0;
    // 1 + the number of players with a higher rating.
    virtual std::int64_t rank(std::int64_t id) = 0;
    virtual std::int64_t playerCount() = 0;

    // The player was seen now; onlineCount counts players seen within the presence window.
    virtual void touchPresence(std::int64_t id) = 0;
    virtual std::int64_t onlineCount() = 0;

    // Runs step until it commits (see Transaction).
    virtual void transact(const std::function<void(Transaction&)>& step) = 0;

    static constexpr std::int64_t startingScore = 1000;
    static constexpr std::int64_t presenceMs = 60000;
};

}  // namespace server
