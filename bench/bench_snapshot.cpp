// A board snapshot as a busy duel sends it (80 creeps, 24 towers, 3 heroes, a few one-off events;
// about 13 KB of text): written and read back through GameBoardState, which checks every member's
// type and range, against bare RapidJSON writing and reading the same document without checks.
// Target: GameBoardState at most 2x the bare round trip.
#include <benchmark/benchmark.h>

#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Log.h"
#include "online/GameBoardState.h"
#include "sx/common/Conversions.h"

namespace {

// Nothing here is random, so both benchmarks work on the same board. The brace lists follow the
// member order of the GameBoardState structures; state.state and state.ack keep their defaults.
GameBoardState busyBoard() {
    GameBoardState state;
    state.id = 1234;
    state.sessionid = 1;
    state.health = 17;
    state.gears = 850;
    state.score = 24000;
    for (unsigned i = 0; i < 80; ++i) {
        // The remainders vary the entries: i = 79 gives creep_2 with id 1079, health 199.5, rst 1,
        // routeindex 3 and routesegment 19.
        state.creeps.push_back({"creep_" + std::to_string(i % 7), 1000 + i, 120.5f + static_cast<float>(i),
                                1.25f, static_cast<int>(i % 3), i % 4, i % 30, 0.37f});
    }
    for (unsigned i = 0; i < 24; ++i) {
        state.towers.push_back(
            {"tower_" + std::to_string(i % 5), {100.25f + static_cast<float>(i), 300.75f}, i, i % 4});
    }
    for (unsigned i = 0; i < 3; ++i) {
        state.heroes.push_back(
            {500 + i, "hero" + std::to_string(i + 1), {400.0f, 220.5f}, 1, 800.0f, 5, {1, 2, 0}});
    }
    state.bonusitems = {{"bomb", {10, 20}, 3}};
    state.activeskills = {{"meteor", {30, 40}, 4}, {"freeze", {50, 60}, 5}};
    return state;
}

// Serves both one-off lists. An empty list still writes its key with an empty array, which
// bareRead needs because it looks up both keys without testing for them.
void writeItems(rapidjson::Writer<rapidjson::StringBuffer>& w, const char* key,
                const std::vector<GameBoardState::UnitItem>& items) {
    w.Key(key);
    w.StartArray();
    for (const auto& item : items) {
        w.StartObject();
        w.Key("name");
        w.String(item.name.c_str());
        w.Key("pos");
        w.String(sx::pointToStr(item.position).c_str());
        w.Key("seq");
        w.Uint(item.seq);
        w.EndObject();
    }
    w.EndArray();
}

// The same document with a bare writer, and a bare read of every member into the same structure.
std::string bareWrite(const GameBoardState& s) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    // The comma operator runs left to right, so each key goes out just before its value, as the
    // writer requires inside an object.
    w.Key("id"), w.Uint(s.id), w.Key("sessionid"), w.Int(s.sessionid), w.Key("health"), w.Uint(s.health);
    w.Key("state"), w.Int(s.state), w.Key("score"), w.Uint(s.score), w.Key("gears"), w.Uint(s.gears);
    w.Key("creeps");
    w.StartArray();
    for (const auto& c : s.creeps) {
        w.StartObject();
        w.Key("name"), w.String(c.name.c_str()), w.Key("id"), w.Uint(c.id), w.Key("health"),
            w.Double(c.health);
        w.Key("rate"), w.Double(c.rate), w.Key("rst"), w.Int(c.rst), w.Key("routeindex"),
            w.Uint(c.routeindex);
        w.Key("routesegment"), w.Uint(c.routesegment), w.Key("routesegmentpersent"),
            w.Double(c.routesegmentpersent);
        w.EndObject();
    }
    w.EndArray();
    w.Key("towers");
    w.StartArray();
    for (const auto& t : s.towers) {
        w.StartObject();
        w.Key("id"), w.Uint(t.id), w.Key("name"), w.String(t.name.c_str());
        w.Key("pos"), w.String(sx::pointToStr(t.position).c_str()), w.Key("level"), w.Uint(t.level);
        w.EndObject();
    }
    w.EndArray();
    w.Key("heroes");
    w.StartArray();
    for (const auto& h : s.heroes) {
        w.StartObject();
        w.Key("id"), w.Uint(h.id), w.Key("name"), w.String(h.name.c_str());
        w.Key("pos"), w.String(sx::pointToStr(h.position).c_str()), w.Key("state"), w.Int(h.state);
        w.Key("health"), w.Double(h.health), w.Key("level"), w.Uint(h.level);
        std::string levels;
        // Skills {1, 2, 0} build "1,2,0," and dropping the last comma leaves "1,2,0".
        for (unsigned level : h.skills) levels += std::to_string(level) + ",";
        // The commas make one statement of three expressions, so all of them depend on the if. A
        // hero without skills gets no key, which bareRead detects with HasMember.
        if (!levels.empty()) levels.pop_back(), w.Key("skills"), w.String(levels.c_str());
        w.EndObject();
    }
    w.EndArray();
    writeItems(w, "bonusitems", s.bonusitems);
    writeItems(w, "activeskills", s.activeskills);
    w.Key("ack"), w.Uint(s.ack);
    w.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

// strtof leaves end on the character after the first number, and end + 1 steps over one separator
// to the second. The text must hold both numbers with exactly one character between them.
eng::Vec2 barePoint(const rapidjson::Value& v) {
    const char* text = v.GetString();
    char* end = nullptr;
    eng::Vec2 p;
    p.x = std::strtof(text, &end);
    p.y = std::strtof(end + 1, nullptr);
    return p;
}

// Expects a document as bareWrite makes it: apart from skills, every member read here must be
// present with a fitting type, since RapidJSON asserts otherwise. Lookup is by name, so the order
// in the text does not matter.
GameBoardState bareRead(const std::string& text) {
    rapidjson::Document d;
    d.Parse(text.c_str(), text.size());
    GameBoardState s;
    s.id = d["id"].GetUint(), s.sessionid = d["sessionid"].GetInt(), s.health = d["health"].GetUint();
    s.state = d["state"].GetInt(), s.score = d["score"].GetUint(), s.gears = d["gears"].GetUint();
    for (const auto& c : d["creeps"].GetArray()) {
        s.creeps.push_back({c["name"].GetString(), c["id"].GetUint(), c["health"].GetFloat(),
                            c["rate"].GetFloat(), c["rst"].GetInt(), c["routeindex"].GetUint(),
                            c["routesegment"].GetUint(), c["routesegmentpersent"].GetFloat()});
    }
    for (const auto& t : d["towers"].GetArray()) {
        // The braces follow the structure's order, name first, although bareWrite puts a tower's
        // id before its name.
        s.towers.push_back(
            {t["name"].GetString(), barePoint(t["pos"]), t["id"].GetUint(), t["level"].GetUint()});
    }
    for (const auto& h : d["heroes"].GetArray()) {
        GameBoardState::Hero hero{h["id"].GetUint(),
                                  h["name"].GetString(),
                                  barePoint(h["pos"]),
                                  h["state"].GetInt(),
                                  h["health"].GetFloat(),
                                  h["level"].GetUint(),
                                  {}};
        if (h.HasMember("skills")) {
            const char* p = h["skills"].GetString();
            char* end = nullptr;
            while (*p) {
                hero.skills.push_back(static_cast<unsigned>(std::strtoul(p, &end, 10)));
                // Steps over a comma but stays on the terminating zero, where the loop ends. For
                // "1,2,0" p moves to the 2, then to the 0, then to the terminator.
                p = *end ? end + 1 : end;
            }
        }
        s.heroes.push_back(std::move(hero));
    }
    for (const char* key : {"bonusitems", "activeskills"}) {
        // The first letter tells these two keys apart; a third list would need a case of its own.
        auto& items = key[0] == 'b' ? s.bonusitems : s.activeskills;
        for (const auto& i : d[key].GetArray())
            items.push_back({i["name"].GetString(), barePoint(i["pos"]), i["seq"].GetUint()});
    }
    s.ack = d["ack"].GetUint();
    return s;
}

// Each round parses into a new GameBoardState, so none starts with data from the round before. The
// board is built ahead of the loop and stays out of the timing.
void BM_SnapshotRoundTrip(benchmark::State& st) {
    eng::setLogSink([](const std::string&) {});
    const GameBoardState board = busyBoard();
    size_t bytes = 0;
    for (auto _ : st) {
        const std::string text = board.write();
        GameBoardState read;
        read.parse(std::string_view(text));
        benchmark::DoNotOptimize(read.creeps.data());
        bytes = text.size();
    }
    st.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SnapshotRoundTrip);

// The same loop over the same board with the bare functions in place of write and parse, so the
// ratio of the two times is what the target limits.
void BM_BareRapidJsonRoundTrip(benchmark::State& st) {
    const GameBoardState board = busyBoard();
    size_t bytes = 0;
    for (auto _ : st) {
        const std::string text = bareWrite(board);
        GameBoardState read = bareRead(text);
        benchmark::DoNotOptimize(read.creeps.data());
        bytes = text.size();
    }
    // The board never changes, so the last size stands for every round. Comparing it with the
    // other benchmark's count shows whether the two documents still match in size.
    st.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BareRapidJsonRoundTrip);

}  // namespace

BENCHMARK_MAIN();
