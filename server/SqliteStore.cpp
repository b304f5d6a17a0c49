/*
 * Keeps players, keyed records and presence in one SQLite file, through one connection that mutex_
 * gives to one caller at a time. Public calls take the lock, fetch a cached Statement from
 * prepared(), bind and step it, and leave it reset for the next use. transact() runs the caller's
 * step on a SqliteTransaction, which queues the writes, and then applies them in order: values
 * that are not durable go to the relayed_ map, the rest to the file under a single commit. A
 * second thread with its own connection copies the write-ahead log into the database file until
 * the destructor stops and joins it.
 */
#include "server/SqliteStore.h"

#include <sqlite3.h>

#include "server/Clock.h"
#include "server/Nickname.h"

namespace server {

// A prepared statement, reset and unbound after each use.
class SqliteStore::Statement {
public:
    // The text is not copied, so it must outlive the Statement. When the prepare fails SQLite
    // leaves statement_ null, so the throw, which skips the destructor, leaks nothing.
    Statement(sqlite3* db, const char* sql) : db_(db), sql_(sql) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(statement_); }

    const char* sql() const { return sql_; }
    Statement& bind(int index, std::int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    Statement& bind(int index, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so value may be a
        // temporary.
        sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True while a row is there.
    bool step() {
        const int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StoreError(std::string("sqlite step: ") + sqlite3_errmsg(db_));
    }
    void run() {
        try {
            step();
        } catch (...) {
            // A cached statement that is not reset would refuse the next bind, so the reset
            // happens on failure too; step() has already copied the error message.
            reset();
            throw;
        }
        reset();
    }
    std::int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }
    std::string text(int column) {
        // Read as a blob with its byte count, so zero bytes inside a value survive. NULL comes
        // back as an empty string.
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return data ? std::string(data, sqlite3_column_bytes(statement_, column)) : std::string();
    }
    void reset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

private:
    sqlite3* db_;
    const char* sql_;
    sqlite3_stmt* statement_ = nullptr;
};

namespace {

// Resets the statement when the scope ends, also by an exception.
struct Use {
    SqliteStore::Statement& statement;
    ~Use() { statement.reset(); }
};

// Columns are read by position, so their order must match playerColumns and the fields of
// PlayerRecord.
PlayerRecord readPlayer(SqliteStore::Statement& s) {
    return {s.integer(0), s.text(1), s.integer(2), s.integer(3), s.integer(4)};
}

constexpr const char* playerColumns = "SELECT id, nickname, score, wins, games FROM players ";

using RelayedReader = std::function<std::optional<std::string>(const std::string&)>;

class SqliteTransaction final : public Transaction {
public:
    SqliteTransaction(SqliteStore::Statement& select, std::int64_t now, const RelayedReader& relayed,
                      const std::function<void()>& begin)
        : select_(select), now_(now), relayed_(relayed), begin_(begin) {}

protected:
    std::optional<std::string> read(const std::string& key) override {
        // Memory is asked first, and a hit there does not open the file's transaction.
        if (auto value = relayed_(key)) return value;
        // BEGIN IMMEDIATE takes the write lock before the read, so no other connection can change
        // the record between this read and the step's commit.
        begin_();
        Use use{select_};
        select_.bind(1, key).bind(2, now_);
        if (!select_.step()) return std::nullopt;
        return select_.text(0);
    }

private:
    SqliteStore::Statement& select_;
    std::int64_t now_;
    const RelayedReader& relayed_;
    const std::function<void()>& begin_;
};

}  // namespace

SqliteStore::SqliteStore(const std::string& path) {
    // NOMUTEX turns off SQLite's own locking of the connection; mutex_ does that work.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close.
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw StoreError("cannot open [" + path + "]: " + why);
    }
    // Set before the first statement, so that one too waits up to 5 seconds for another
    // connection's lock.
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL");
    // In WAL mode NORMAL loses no committed data on a process crash, only on a power cut.
    exec("PRAGMA synchronous=NORMAL");
    exec(
        "CREATE TABLE IF NOT EXISTS players(id INTEGER PRIMARY KEY AUTOINCREMENT, client_hash TEXT UNIQUE "
        "NOT NULL,"
        " nickname TEXT NOT NULL, score INTEGER NOT NULL, wins INTEGER NOT NULL DEFAULT 0,"
        " games INTEGER NOT NULL DEFAULT 0)");
    // The same order as in top(), so the ranking can be read from the index without a sort.
    exec("CREATE INDEX IF NOT EXISTS players_by_score ON players(score DESC, id)");
    // A rowid table: snapshots of several KB would overflow the pages of a table keyed by text.
    exec(
        "CREATE TABLE IF NOT EXISTS records(key TEXT PRIMARY KEY, value BLOB NOT NULL, expires INTEGER NOT "
        "NULL)");
    exec("CREATE TABLE IF NOT EXISTS presence(id INTEGER PRIMARY KEY, seen INTEGER NOT NULL)");
    exec("PRAGMA wal_autocheckpoint=0");
    // Started last: if an exec above throws, no joinable std::thread is destroyed, which would end
    // the process.
    checkpointer_ = std::thread([this, path] { checkpointLoop(path); });
}

SqliteStore::~SqliteStore() {
    {
        // Set under the lock, so the thread cannot miss the wake-up between testing stopping_ and
        // going to sleep.
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    checkpointer_.join();
    // sqlite3_close refuses to close while a prepared statement exists, so these are finalized
    // first.
    statements_.clear();
    sqlite3_close(db_);
}

void SqliteStore::checkpointLoop(std::string path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
    }
    if (db) sqlite3_busy_timeout(db, 1000);
    std::unique_lock lock(stopMutex_);
    // wait_for returns false when 500 ms pass without a stop and true once stopping_ is set, so
    // each timeout brings one checkpoint.
    while (!stopped_.wait_for(lock, std::chrono::milliseconds(500), [this] { return stopping_; })) {
        // Passive: copies what it can without blocking a writer; the log restarts once it is all
        // copied, so it stays small.
        if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close(db);
}

void SqliteStore::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : "unknown";
        sqlite3_free(error);
        throw StoreError("sqlite: " + why);
    }
}

SqliteStore::Statement& SqliteStore::prepared(const char* sql) {
    // Keyed by the literal's address: each call site passes its own constant text.
    for (auto& statement : statements_)
        if (statement->sql() == sql) return *statement;
    // Held by pointer, so references given out earlier stay valid when the vector grows;
    // transact() relies on this for its select.
    statements_.push_back(std::make_unique<Statement>(db_, sql));
    return *statements_.back();
}

PlayerRecord SqliteStore::login(const std::string& clientHash, const std::optional<std::string>& nickname) {
    // Static, so c_str() gives the same address on each call and prepared() finds its cached
    // statement.
    static const std::string insert =
        "INSERT OR IGNORE INTO players(client_hash, nickname, score) VALUES(?, '', ?)";
    static const std::string rename = "UPDATE players SET nickname = ? WHERE id = ?";
    static const std::string select = std::string(playerColumns) + "WHERE client_hash = ?";
    std::lock_guard lock(mutex_);
    // For a known client the UNIQUE hash makes the insert do nothing. The empty nickname is a
    // placeholder: the default one needs the id, which exists only after the insert.
    prepared(insert.c_str()).bind(1, clientHash).bind(2, startingScore).run();
    auto& find = prepared(select.c_str());
    PlayerRecord player;
    {
        Use use{find};
        find.bind(1, clientHash);
        if (!find.step()) throw StoreError("sqlite: player row missing after insert");
        player = readPlayer(find);
    }
    player.nickname = nickname ? *nickname : defaultNickname(player.id);
    prepared(rename.c_str()).bind(1, player.nickname).bind(2, player.id).run();
    return player;
}

std::optional<PlayerRecord> SqliteStore::player(std::int64_t id) {
    static const std::string select = std::string(playerColumns) + "WHERE id = ?";
    std::lock_guard lock(mutex_);
    auto& find = prepared(select.c_str());
    Use use{find};
    find.bind(1, id);
    if (!find.step()) return std::nullopt;
    return readPlayer(find);
}

std::vector<PlayerRecord> SqliteStore::top(int count, int skip) {
    static const std::string select = std::string(playerColumns) + "ORDER BY score DESC, id LIMIT ? OFFSET ?";
    std::lock_guard lock(mutex_);
    auto& list = prepared(select.c_str());
    Use use{list};
    list.bind(1, count).bind(2, skip);
    std::vector<PlayerRecord> players;
    while (list.step()) players.push_back(readPlayer(list));
    return players;
}

std::int64_t SqliteStore::rank(std::int64_t id) {
    // Equal scores share a rank: with scores 1200, 1200 and 1000 the ranks are 1, 1 and 3.
    static const char* count =
        "SELECT 1 + COUNT(*) FROM players WHERE score > (SELECT score FROM players WHERE id = ?)";
    std::lock_guard lock(mutex_);
    auto& s = prepared(count);
    Use use{s};
    s.bind(1, id);
    return s.step() ? s.integer(0) : 0;
}

std::int64_t SqliteStore::playerCount() {
    static const char* count = "SELECT COUNT(*) FROM players";
    std::lock_guard lock(mutex_);
    auto& s = prepared(count);
    Use use{s};
    return s.step() ? s.integer(0) : 0;
}

void SqliteStore::touchPresence(std::int64_t id) {
    static const char* upsert =
        "INSERT INTO presence(id, seen) VALUES(?, ?) ON CONFLICT(id) DO UPDATE SET seen = excluded.seen";
    std::lock_guard lock(mutex_);
    prepared(upsert).bind(1, id).bind(2, nowMs()).run();
}

std::int64_t SqliteStore::onlineCount() {
    static const char* count = "SELECT COUNT(*) FROM presence WHERE seen > ?";
    std::lock_guard lock(mutex_);
    auto& s = prepared(count);
    Use use{s};
    // With presenceMs 60000 and a clock of 100000, players seen after 40000 count; one seen at
    // exactly 40000 does not.
    s.bind(1, nowMs() - presenceMs);
    return s.step() ? s.integer(0) : 0;
}

void SqliteStore::transact(const std::function<void(Transaction&)>& step) {
    static const char* select = "SELECT value FROM records WHERE key = ? AND (expires = 0 OR expires > ?)";
    static const char* upsert =
        "INSERT INTO records(key, value, expires) VALUES(?, ?, ?)"
        " ON CONFLICT(key) DO UPDATE SET value = excluded.value, expires = excluded.expires";
    static const char* remove = "DELETE FROM records WHERE key = ?";
    static const char* counted =
        "UPDATE players SET games = games + 1, wins = wins + ?, score = score + ? WHERE id = ?";
    static const char* purge = "DELETE FROM records WHERE expires != 0 AND expires <= ?";
    // Held while step runs, so step must not call the store's other methods: the mutex is not
    // recursive.
    std::lock_guard lock(mutex_);
    // One time for the whole step, so a record cannot expire between two of its reads.
    const std::int64_t now = nowMs();
    // The file's transaction begins with the first read or write that needs the file: a step on
    // records kept in memory only (a snapshot exchange) costs no SQL.
    bool begun = false;
    const std::function<void()> begin = [&] {
        if (begun) return;
        exec("BEGIN IMMEDIATE");
        // Set only after BEGIN has succeeded, so a failed BEGIN is not followed by a ROLLBACK.
        begun = true;
    };
    try {
        const RelayedReader relayed = [&](const std::string& key) -> std::optional<std::string> {
            const auto it = relayed_.find(key);
            if (it == relayed_.end() || it->second.expiresMs <= now) return std::nullopt;
            return it->second.value;
        };
        SqliteTransaction transaction(prepared(select), now, relayed, begin);
        step(transaction);
        for (const auto& write : transaction.writes()) {
            // The old in-memory value goes first: left there, it would hide a durable write from
            // read(), which asks memory before the file.
            relayed_.erase(write.key);
            if (write.value && !write.durable) {
                // INT64_MAX stands for no expiry in memory, where the file uses 0. A ttlMs of 5000
                // written at 10000 expires at 15000 in both.
                relayed_[write.key] = {*write.value, write.ttlMs > 0 ? now + write.ttlMs : INT64_MAX};
                continue;
            }
            begin();
            if (write.value)
                prepared(upsert)
                    .bind(1, write.key)
                    .bind(2, *write.value)
                    .bind(3, write.ttlMs > 0 ? now + write.ttlMs : 0)
                    .run();
            else
                prepared(remove).bind(1, write.key).run();
        }
        if (!transaction.counts().empty()) begin();
        for (const auto& c : transaction.counts())
            prepared(counted).bind(1, c.won ? 1 : 0).bind(2, c.scoreDelta).bind(3, c.player).run();
        // Reads already skip expired records; this removes them now and then to free their space.
        if (++transactions_ % 4096 == 0) {
            begin();
            prepared(purge).bind(1, now).run();
            std::erase_if(relayed_, [&](const auto& entry) { return entry.second.expiresMs <= now; });
        }
        if (begun) exec("COMMIT");
    } catch (...) {
        // Not through exec(), whose own exception would replace the one being rethrown.
        if (begun) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace server
