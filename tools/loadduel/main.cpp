// loadduel: N concurrent duels of paced clients against a game server, each running the whole
// flow (login, search, ready, loading, snapshots every --interval-ms of 2-8 KB, result, rematch),
// for --seconds; then requests per second, latency percentiles per script, errors, and the
// server's CPU and memory when --server-pid is given.
//
//   loadduel --port 8088 --duels 100 --seconds 120 [--server-pid PID] [--bare]
//
// --bare: the server answers every script with a fixed "ok" (tools/loadduel/bare_server), so the
// flow cannot advance; every client then only sends snapshots, the same pace and sizes.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <rapidjson/document.h>
#include <unistd.h>

namespace {

// Answers come from the server under load: a member that is missing or of another JSON type reads
// as empty (or -1), so a wrong answer counts as an error of the run instead of stopping the tool.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    // FindMember may only be called on an object; this check lets callers pass whatever the server
    // sent.
    if (!object.IsObject()) return nullptr;
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}
std::string text(const rapidjson::Value& object, const char* name) {
    // The result is a copy, so it may outlive the document it came from.
    const rapidjson::Value* value = member(object, name);
    return value && value->IsString() ? value->GetString() : "";
}
long long integer(const rapidjson::Value& object, const char* name) {
    // A number written as a string or with a fraction, like "12" or 12.5, also gives -1.
    const rapidjson::Value* value = member(object, name);
    return value && value->IsInt64() ? value->GetInt64() : -1;
}

using Clock = std::chrono::steady_clock;

// Filled by parse() and only read afterwards, so the client threads share one instance without a
// lock.
struct Options {
    std::string host = "127.0.0.1";
    int port = 8088;
    int duels = 100;
    int seconds = 120;
    int intervalMs = 500;   // the game's online_frequencyGameUpdate
    int roundSeconds = 20;  // each round lasts 75-125 % of it, so duels do not end together
    int rampSeconds = 5;    // clients arrive over this time
    int serverPid = 0;
    bool bare = false;
    std::string wrkScript;  // set up the duels, write a wrk script that synchronizes in them, stop
};

// One instance is shared by all client threads. The mutex guards the two maps, while the counters
// are atomic and need no lock. main reads the maps without locking, which holds only because it
// has joined the clients first.
struct Stats {
    std::mutex mutex;
    std::map<std::string, std::vector<double>> latencies;  // ms per script
    std::map<std::string, long> errors;                    // by reason
    std::atomic<long> requests{0};
    std::atomic<long> rounds{0};
    std::atomic<long> bytesSent{0};

    void record(const std::string& script, double ms) {
        std::lock_guard lock(mutex);
        latencies[script].push_back(ms);
    }
    void error(const std::string& why) {
        std::lock_guard lock(mutex);
        ++errors[why];
    }
};

std::string encode(const std::string& s) {
    // Turns the JSON's quotes, braces and colons into percent codes so it can be one form value.
    // Letters and digits pass unchanged, which snapshotTemplate() needs to find the id again.
    return httplib::detail::encode_query_param(s);
}

// A snapshot of 2 to 8 KB as the game writes it.
std::string makeSnapshot(std::uint64_t id, int round, std::mt19937& random) {
    // The creep count sets the size. An entry is about 126 characters, so 12 creeps make about 1.5
    // KB of list and 55 about 7 KB, before form encoding adds to it.
    const int creeps = std::uniform_int_distribution<int>(12, 55)(random);
    std::string s = "{\"id\":" + std::to_string(id) + ",\"sessionid\":" + std::to_string(round) +
                    ",\"health\":20,\"state\":0,\"score\":" + std::to_string(id * 10) +
                    ",\"gears\":150,\"creeps\":[";
    for (int i = 0; i < creeps; ++i) {
        if (i) s += ',';
        s += "{\"name\":\"creep_orc_" + std::to_string(i % 4) + "\",\"id\":" + std::to_string(100 + i) +
             ",\"health\":42.5,\"rate\":1.25,\"rst\":1,\"routeindex\":0,\"routesegment\":3,"
             "\"routesegmentpersent\":0.4375}";
    }
    s += "],\"towers\":[{\"id\":7,\"name\":\"arrow\",\"pos\":\"120.00x240.00\",\"level\":2}],\"heroes\":[{"
         "\"id\":3,"
         "\"name\":\"hero1\",\"pos\":\"300.00x200.00\",\"state\":1,\"health\":80,\"level\":2,\"skills\":\"1,"
         "0,2\"}],"
         "\"bonusitems\":[],\"activeskills\":[]}";
    return s;
}

// One simulated player, used by one thread at a time. The two players of a duel never talk to each
// other here: they are paired by the server and learn of each other only through its answers. The
// steps go login, search, load, play, rematch, and each one uses the ids or cookie stored by those
// before it. Options and Stats are held by reference and must outlive the client.
class Client {
public:
    Client(const Options& o, Stats& stats, int index)
        : options_(o),
          stats_(stats),
          http_(o.host, o.port),
          random_(static_cast<unsigned>(index * 7919 + 1)),
          index_(index) {
        // One connection is kept between requests, so the latencies mostly measure the answers and
        // not connecting.
        http_.set_keep_alive(true);
        http_.set_tcp_nodelay(true);
        http_.set_read_timeout(std::chrono::seconds(10));
        http_.set_connection_timeout(std::chrono::seconds(10));
    }

    // Logged in, paired, loaded: ready to synchronize.
    bool prepare() {
        // load() gives up at end_, so it must be set before the first step; here it is a minute
        // for set-up instead of the end of a run.
        end_ = Clock::now() + std::chrono::seconds(60);
        rapidjson::Document a;
        // The process id and index keep the names of clients apart, within a run and between runs
        // going on at once on one machine.
        if (!post("/login.php", "client_id=wrk-" + std::to_string(getpid()) + "-" + std::to_string(index_), a,
                  "ok"))
            return false;
        id_ = integer(a, "id");
        if (id_ <= 0) {
            stats_.error("/login.php gave no id");
            return false;
        }
        return search() && load();
    }
    // A Lua table entry for the wrk script. It is meaningful only after prepare() has succeeded,
    // since the cookie and both ids come from there.
    std::string wrkLine() const {
        return "{cookie=\"" + cookie_ + "\", prefix=\"" + ids() + "&game_data=\"}";
    }

    // Plays rounds in the same game until the time is up. Any step that returns false ends this
    // client for good; the reason has by then been counted in Stats where it is an error.
    void run(Clock::time_point end) {
        end_ = end;
        // Must come before the login, because the fixed answer carries no id and the flow would
        // stop there.
        if (options_.bare) return bareLoop();
        rapidjson::Document a;
        if (!post("/login.php",
                  "client_id=load-" + std::to_string(getpid()) + "-" + std::to_string(index_) +
                      "&nickname=Load" + std::to_string(index_),
                  a, "ok"))
            return;
        id_ = integer(a, "id");
        if (id_ <= 0) return stats_.error("/login.php gave no id");
        if (!search()) return;
        for (int round = 0; Clock::now() < end_; ++round) {
            if (!load()) return;
            if (!play(round)) return;
            // Both players finish the round, but only the one with the lower id counts it: of
            // players 12 and 15, player 12 adds 1.
            stats_.rounds += id_ < opponent_ ? 1 : 0;
            if (!rematch()) return;
        }
        // Reached when the time runs out after an agreed rematch. A partner that reads this break
        // in rematch() after the end takes it as a normal goodbye.
        rapidjson::Document d;
        post("/gamefinish.php", ids() + "&action=break", d, "ok");
    }

private:
    std::string ids() const { return "id=" + std::to_string(id_) + "&game_id=" + std::to_string(game_); }

    // One request; false on a transport error or a result other than the accepted ones.
    bool post(const std::string& path, const std::string& body, rapidjson::Document& answer,
              const char* accepted, const char* alsoAccepted = nullptr) {
        httplib::Headers headers;
        if (!cookie_.empty()) headers.emplace("Cookie", cookie_);
        const auto start = Clock::now();
        const auto response = http_.Post(path, headers, body, "application/x-www-form-urlencoded");
        // Taken before any check of the answer, so failed and timed-out requests are part of the
        // latencies too.
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ++stats_.requests;
        // Counts the form body only, without headers.
        stats_.bytesSent += static_cast<long>(body.size());
        stats_.record(path, ms);
        if (!response) {
            stats_.error("transport " + httplib::to_string(response.error()));
            return false;
        }
        if (response->status != 200) {
            stats_.error("status " + std::to_string(response->status));
            return false;
        }
        const auto setCookie = response->get_header_value("Set-Cookie");
        // Keeps just the name and value to send back: "sid=abc; Path=/" becomes "sid=abc". Without
        // a ";" find gives npos and the whole text is kept. An answer without the header leaves
        // the earlier cookie in place.
        if (!setCookie.empty()) cookie_ = setCookie.substr(0, setCookie.find(';'));
        // Text that is not JSON leaves the fresh document null, so result becomes "" and is
        // counted as an error below.
        answer.Parse(response->body.c_str());
        const char* result = answer.IsObject() && answer.HasMember("result") && answer["result"].IsString()
                                 ? answer["result"].GetString()
                                 : "";
        if (std::string(result) == accepted || (alsoAccepted && std::string(result) == alsoAccepted))
            return true;
        // The reason holds the script and its result, so equal failures add up under one line of
        // the report.
        stats_.error(path + " \"" + result + "\"");
        return false;
    }

    void pace(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // Asks with "wait" until the server names an opponent, then with "ready", and succeeds only
    // when an answer to its own "ready" also shows the opponent ready. "not ok" is no failure
    // here, it means asking again after 200 ms.
    bool search() {
        bool ready = false;
        for (;;) {
            rapidjson::Document d;
            if (!post("/findopponent.php",
                      "id=" + std::to_string(id_) + "&bet=50&state=" + (ready ? "ready" : "wait"), d, "ok",
                      "not ok"))
                return false;
            if (text(d, "result") == "ok") {
                game_ = integer(d, "game_id");
                const rapidjson::Value* opponent = member(d, "opponent");
                // The opponent's id is read as a string, unlike the number in the login answer. It
                // is -1 when no opponent object came and 0 when its id is not a string.
                opponent_ = opponent ? std::atoll(text(*opponent, "id").c_str()) : -1;
                const std::string them = text(d, "opponent_state");
                if (them == "ready" && ready) return true;
                // The opponent is already waiting, so this side announces itself at once instead
                // of after the pause.
                if (them == "ready") {
                    ready = true;
                    continue;
                }
                ready = true;
            }
            pace(200);
        }
    }

    // Reports itself fully loaded from the first request, then repeats the report until the
    // opponent's figure is 101 as well. A missing figure reads as -1 and simply means another try.
    bool load() {
        for (;;) {
            rapidjson::Document d;
            if (!post("/loadingreport.php", ids() + "&loading_percent=101", d, "ok")) return false;
            if (integer(d, "opponent_loading_percent") == 101) return true;
            // Checked after the answer, so at least one report is sent even when the time is
            // already over.
            if (Clock::now() >= end_) {
                stats_.error("the opponent never loaded");
                return false;
            }
            pace(100);
        }
    }

    // Sends snapshots until the server names an outcome, the round's time is up or the run ends,
    // then reports the result until the server settles it. False means a failed request, not a
    // lost round.
    bool play(int round) {
        std::uint64_t snapshotId = 0;
        // In milliseconds: 20 seconds gives 15000 to 25000. Each player draws its own length, so
        // the two of a duel usually stop at different times.
        const auto roundEnd =
            Clock::now() + std::chrono::milliseconds(std::uniform_int_distribution<int>(
                               options_.roundSeconds * 750, options_.roundSeconds * 1250)(random_));
        auto next = Clock::now();
        bool decided = false;
        while (!decided) {
            rapidjson::Document d;
            // Snapshot ids rise by one within a round and start again at 0 in the next, where the
            // round number tells them apart.
            const std::string data = makeSnapshot(snapshotId++, round, random_);
            if (!post("/synchronize.php", ids() + "&game_data=" + encode(data), d, "ok")) return false;
            decided = d.HasMember("outcome");
            if (Clock::now() >= roundEnd || Clock::now() >= end_) break;
            // The next time is counted from the schedule, not from now, so the pace does not
            // drift: at 500 ms an answer that took 120 ms is followed by a 380 ms sleep. After an
            // answer slower than the interval, sleep_until returns at once and the client catches
            // up.
            next += std::chrono::milliseconds(options_.intervalMs);
            std::this_thread::sleep_until(next);
        }
        // The player with the lower id wins; both report what they know.
        const bool win = id_ < opponent_;
        for (;;) {
            rapidjson::Document d;
            // "pending" is accepted as a reason to send the same report again after one interval.
            if (!post("/gamefinish.php", ids() + "&state=" + (win ? "win" : "lose"), d, "ok", "pending"))
                return false;
            if (text(d, "result") == "ok") {
                // A different verdict is counted as an error, but the round still ends normally
                // and the client goes on to the rematch.
                if ((text(d, "state") == "win") != win) stats_.error("verdict differs from the reports");
                return true;
            }
            pace(options_.intervalMs);
        }
    }

    // Repeats its wish to restart until the opponent has chosen too; any other or missing action
    // means waiting. On success the game id stays the same, so run() goes straight to load()
    // without a new search.
    bool rematch() {
        for (;;) {
            rapidjson::Document d;
            if (!post("/gamefinish.php", ids() + "&action=restart", d, "ok")) return false;
            const std::string them = text(d, "opponent_action");
            if (them == "restart") return true;
            if (them == "break") {
                // Only the end of the run lets a player leave.
                if (Clock::now() < end_) stats_.error("opponent left");
                return false;
            }
            pace(options_.intervalMs);
        }
    }

    // Keeps the same schedule as play(), but with made-up ids and no login. The result of post()
    // is not looked at, so a failure is counted and the sending goes on until the end.
    void bareLoop() {
        std::uint64_t snapshotId = 0;
        auto next = Clock::now();
        while (Clock::now() < end_) {
            rapidjson::Document d;
            post("/synchronize.php",
                 "id=1&game_id=1&game_data=" + encode(makeSnapshot(snapshotId++, 0, random_)), d, "ok");
            next += std::chrono::milliseconds(options_.intervalMs);
            std::this_thread::sleep_until(next);
        }
    }

    const Options& options_;
    Stats& stats_;
    httplib::Client http_;
    std::mt19937 random_;
    int index_;
    // Set at the start of prepare() or run(), before any step that reads it.
    Clock::time_point end_;
    std::string cookie_;
    std::int64_t id_ = 0;
    std::int64_t game_ = 0;
    // Compared with id_ to decide who wins and who counts the round.
    std::int64_t opponent_ = 0;
};

// Processor time and memory of one process at one moment; all zero when there is no process to
// look at.
struct Usage {
    double cpuSeconds = 0;
    long rssKb = 0;
    long peakKb = 0;
};

// Reads Linux's /proc. With no pid given, or when the files cannot be opened, the figures stay 0.
Usage usageOf(int pid) {
    Usage u;
    if (pid <= 0) return u;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The second field is the program's name in brackets and may itself hold spaces or brackets,
    // so the fields are counted from the last ")".
    const auto close = text.rfind(')');
    if (close != std::string::npos) {
        // Skips the bracket and the space after it, so the first word read is field 3, which is
        // why the loop starts at 3.
        std::istringstream fields(text.substr(close + 2));
        std::string f;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> f; ++i) {
            if (i == 14) utime = std::atol(f.c_str());
            if (i == 15) stime = std::atol(f.c_str());
        }
        // Both times are in clock ticks: at 100 ticks a second, 250 ticks are 2.5 s.
        u.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The label is 6 characters long; atol then skips the blanks and stops at the unit.
        if (line.rfind("VmRSS:", 0) == 0) u.rssKb = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) u.peakKb = std::atol(line.c_str() + 6);
    }
    return u;
}

// Picks one real sample, without averaging neighbours, and reorders v while doing so. Callers may
// use its size or largest value afterwards, but not its order.
double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    // For 200 values and p = 0.99 this is index 198, the second largest. The min keeps p = 1 on
    // the last value instead of one past it.
    const std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--bare") {
            o.bare = true;
            continue;
        }
        // Apart from --bare, each option takes a value, so one standing last without it is
        // refused.
        if (arg == "--help" || i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (arg == "--wrk-script")
            o.wrkScript = value;
        else if (arg == "--host")
            o.host = value;
        else if (arg == "--port")
            o.port = std::atoi(value.c_str());
        else if (arg == "--duels")
            o.duels = std::atoi(value.c_str());
        else if (arg == "--seconds")
            o.seconds = std::atoi(value.c_str());
        else if (arg == "--interval-ms")
            o.intervalMs = std::atoi(value.c_str());
        else if (arg == "--round-seconds")
            o.roundSeconds = std::atoi(value.c_str());
        else if (arg == "--ramp-seconds")
            o.rampSeconds = std::atoi(value.c_str());
        else if (arg == "--server-pid")
            o.serverPid = std::atoi(value.c_str());
        else
            return false;
    }
    // Text that is no number became 0 in atoi and is refused here. Only the ramp may be 0, which
    // starts all clients at once.
    return o.duels > 0 && o.seconds > 0 && o.intervalMs > 0 && o.roundSeconds > 0 && o.rampSeconds >= 0;
}

// The snapshot as one form value with "IDX" where its id goes.
std::string snapshotTemplate() {
    // A fixed seed, so the script gets the same snapshot each time it is written.
    std::mt19937 random(1);
    std::string text = encode(makeSnapshot(999999999, 0, random));
    const std::string id = "999999999";
    // Replaces only the first match, which is the id. The score is ten times the id, 9999999990,
    // and holds the same digits further on, so it keeps that fixed value.
    text.replace(text.find(id), id.size(), "IDX");
    return text;
}

// Brings all players into duels first and writes the file only if each of them got there, since
// the script would otherwise send requests for games that do not exist.
int writeWrkScript(const Options& options, Stats& stats) {
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < options.duels * 2; ++i)
        clients.push_back(std::make_unique<Client>(options, stats, i));
    std::vector<std::thread> threads;
    std::atomic<int> failed{0};
    // The clients must prepare at the same time, because each waits for an opponent that is
    // another of them. c refers to the element in the vector, so clients must not grow before the
    // joins.
    for (auto& c : clients) threads.emplace_back([&] { failed += c->prepare() ? 0 : 1; });
    for (auto& t : threads) t.join();
    if (failed) {
        std::fprintf(stderr, "loadduel: %d clients could not reach a duel\n", failed.load());
        return 1;
    }
    std::ofstream out(options.wrkScript);
    out << "-- Written by loadduel: synchronize requests of " << clients.size()
        << " players in running duels, round robin, each snapshot id higher than the last.\n"
           "players = {\n";
    for (auto& c : clients) out << "  " << c->wrkLine() << ",\n";
    // The snapshot is already percent-encoded and so has no quotes that could end the Lua string.
    // With 200 players, counter 1 picks players[2] and counter 200 wraps round to players[1].
    out << "}\nsnapshot = \"" << snapshotTemplate()
        << "\"\n"
           "counter = 0\n"
           "request = function()\n"
           "  counter = counter + 1\n"
           "  local p = players[(counter % #players) + 1]\n"
           "  local body = p.prefix .. snapshot:gsub(\"IDX\", tostring(counter))\n"
           "  return wrk.format(\"POST\", \"/synchronize.php\", {[\"Cookie\"] = p.cookie,\n"
           "    [\"Content-Type\"] = \"application/x-www-form-urlencoded\"}, body)\n"
           "end\n";
    std::printf("wrote %s for %zu players\n", options.wrkScript.c_str(), clients.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::printf(
            "usage: loadduel [--host H] [--port P] [--duels N] [--seconds S] [--interval-ms MS]\n"
            "                [--round-seconds S] [--ramp-seconds S] [--server-pid PID] [--bare]\n"
            "                [--wrk-script FILE]\n");
        return 0;
    }
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: loadduel [--host H] [--port P] [--duels N] [--seconds S] [--interval-ms MS]\n"
                     "                [--round-seconds S] [--ramp-seconds S] [--server-pid PID] [--bare]\n"
                     "                [--wrk-script FILE]\n");
        return 2;
    }
    Stats stats;
    // Writing the script replaces the measured run, so no report follows.
    if (!options.wrkScript.empty()) return writeWrkScript(options, stats);
    // Taken before the first client starts, so the processor time spent earlier can be subtracted.
    const Usage before = usageOf(options.serverPid);
    const auto start = Clock::now();
    // Fixed before the ramp, so all clients stop at the same moment and the late ones run shorter.
    const auto end = start + std::chrono::seconds(options.seconds);
    std::vector<std::thread> clients;
    for (int i = 0; i < options.duels * 2; ++i) {
        // i is copied because the loop changes it while the thread runs; the rest is shared by
        // reference and outlives the threads, which are joined below.
        clients.emplace_back([&, i] { Client(options, stats, i).run(end); });
        // Spreads the starts evenly: 5 seconds over 200 clients is 25000 microseconds, or 25 ms,
        // between two. The long constant keeps the product from being worked out in int.
        std::this_thread::sleep_for(
            std::chrono::microseconds(options.rampSeconds * 1000000L / (options.duels * 2)));
    }
    // Written by the sampler thread alone and read only after its join, so it needs no lock.
    Usage during;
    std::thread sampler([&] {
        while (Clock::now() < end - std::chrono::seconds(1)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const Usage now = usageOf(options.serverPid);
            during.rssKb = std::max(during.rssKb, now.rssKb);
        }
    });
    for (auto& c : clients) c.join();
    sampler.join();
    // The measured time, not the requested one: clients still finish their last round after the
    // end, and the rates must cover that as well.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const Usage after = usageOf(options.serverPid);

    std::vector<double> all;
    long errors = 0;
    std::printf("duels %d, %.1f s, %s\n", options.duels, seconds,
                options.bare ? "bare handler" : "whole flow");
    std::printf("%-20s %9s %9s %9s %9s\n", "script", "requests", "p50 ms", "p99 ms", "max ms");
    for (auto& [script, v] : stats.latencies) {
        // The total percentiles are worked out from all samples together, because percentiles of
        // single scripts cannot be averaged.
        all.insert(all.end(), v.begin(), v.end());
        const double p50 = percentile(v, 0.50), p99 = percentile(v, 0.99);
        std::printf("%-20s %9zu %9.2f %9.2f %9.2f\n", script.c_str(), v.size(), p50, p99,
                    *std::max_element(v.begin(), v.end()));
    }
    const double p50 = percentile(all, 0.50), p99 = percentile(all, 0.99);
    for (const auto& [why, n] : stats.errors) {
        std::printf("error %-40s %ld\n", why.c_str(), n);
        errors += n;
    }
    std::printf(
        "total: %ld requests, %.0f req/s, p50 %.2f ms, p99 %.2f ms, errors %ld, rounds %ld, %.1f MB sent\n",
        stats.requests.load(), static_cast<double>(stats.requests) / seconds, p50, p99, errors,
        stats.rounds.load(), static_cast<double>(stats.bytesSent) / 1e6);
    // The share can pass 100% when the server uses several cores: 30 s of processor time in a 10 s
    // run is 300%. The peak the system reports covers the whole life of the process, including the
    // time before this run.
    if (options.serverPid > 0)
        std::printf("server: cpu %.1f s (%.0f%% of one core), rss %ld MB at the end, %ld MB peak\n",
                    after.cpuSeconds - before.cpuSeconds,
                    100 * (after.cpuSeconds - before.cpuSeconds) / seconds, after.rssKb / 1024,
                    std::max(after.peakKb, during.rssKb) / 1024);
    // Any counted error makes the exit code 1, so a calling script can tell a failed run without
    // reading the report.
    return errors == 0 ? 0 : 1;
}
