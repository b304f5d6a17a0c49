/*
 * Checks the text form of a board snapshot in both directions. What write() produces has a fixed
 * layout and must parse back to an equal state, while parse() must refuse malformed, out-of-range
 * or oversized text as a whole, reset the state and log the reason. One filled sample feeds the
 * round trips; the other tests build their texts by hand, mostly with just the member under test,
 * which works because absent members read as defaults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "online/GameBoardState.h"
#include "online/RapidJsonNode.h"
#include "support/EngineTest.h"

namespace {

// The numbers are chosen to survive the text form. Positions are written with two decimals and a
// hero's health with one, so 120.25 and 250.0 come back exactly; a position of 0.125 would not,
// and the equality check would fail.
GameBoardState fullState() {
    GameBoardState state;
    state.id = 7;
    state.sessionid = 2;
    state.health = 15;
    state.gears = 340;
    state.score = 1200;
    state.state = 1;
    state.ack = 3;
    // The second name holds a hyphen, a dot and a digit, all allowed inside a plain name. A dot in
    // front is refused in the hostile rows below.
    state.creeps = {{"creep_orc", 11, 42.5f, 1.25f, 1, 2, 5, 0.5f}, {"creep-bat.2", 12, 0, 0, -1, 0, 0, 1}};
    state.towers = {{"tower_archer", {120.25f, -64.5f}, 3, 2}};
    // The second hero has no skills, which write() expresses by leaving the member out, so the
    // round trip also covers its absence.
    state.heroes = {{4, "hero1", {10.0f, 20.0f}, 1, 250.0f, 3, {1, 0, 2}}, {5, "hero2", {0, 0}, 0, 0, 0, {}}};
    state.bonusitems = {{"bomb", {5.5f, 6.25f}, 1}};
    state.activeskills = {{"meteor", {100, 200}, 2}, {"freeze", {-1, -2}, 4}};
    return state;
}

class GameBoardStateTest : public test::EngineTest {};

TEST_F(GameBoardStateTest, WrittenSnapshotsReadBackTheSame) {
    // The last case sits on the edges of two ranges: sessionid -1 and state 2 are accepted here,
    // while -2 and 3 are refused further down.
    const std::vector<GameBoardState> cases = {GameBoardState{}, fullState(), [] {
                                                   GameBoardState s = fullState();
                                                   s.creeps.clear();
                                                   s.sessionid = -1;
                                                   s.state = 2;
                                                   s.ack = 0;
                                                   return s;
                                               }()};
    for (const auto& state : cases) {
        const std::string text = state.write();
        GameBoardState read;
        EXPECT_TRUE(read.parse(text)) << text;
        EXPECT_EQ(read, state) << text;
        // Writing again compares the texts too, which would show a difference that operator== does
        // not look at.
        EXPECT_EQ(read.write(), text);
    }
}

TEST_F(GameBoardStateTest, TextHasTheMembersInOrder) {
    GameBoardState state;
    state.heroes = {{1, "hero1", {1, 2}, 2, 10, 1, {1, 0, 2}}, {2, "hero2", {3, 4}, 2, 10, 1, {}}};
    // Member order and number format are part of what is tested: a new state has sessionid -1,
    // skills are a comma list inside one string, and a hero without skills has no such member.
    EXPECT_EQ(
        state.write(),
        R"({"id":0,"sessionid":-1,"health":0,"state":0,"score":0,"gears":0,"creeps":[],"towers":[],)"
        R"("heroes":[{"id":1,"name":"hero1","pos":"1.00x2.00","state":2,"health":10.0,"level":1,)"
        R"("skills":"1,0,2"},{"id":2,"name":"hero2","pos":"3.00x4.00","state":2,"health":10.0,"level":1}],)"
        R"("bonusitems":[],"activeskills":[]})");
}

TEST_F(GameBoardStateTest, MissingMembersAndNullEntriesReadAsDefaults) {
    GameBoardState read;
    ASSERT_TRUE(read.parse(R"({"creeps":[null,{"name":"orc"}],"towers":[null],"heroes":[{"id":3}],)"
                           R"("bonusitems":[null,{"name":"bomb","pos":"1x2"}]})"));
    // A new state starts with sessionid -1, yet a snapshot without the member reads as 0, so
    // parse() has to overwrite the starting value.
    EXPECT_EQ(read.sessionid, 0);
    // Null entries are skipped and do not become default creeps: two entries leave one.
    ASSERT_EQ(read.creeps.size(), 1u);
    EXPECT_EQ(read.creeps[0].name, "orc");
    EXPECT_TRUE(read.towers.empty());
    ASSERT_EQ(read.heroes.size(), 1u);
    EXPECT_TRUE(read.heroes[0].skills.empty());
    ASSERT_EQ(read.bonusitems.size(), 1u);
    EXPECT_EQ(read.bonusitems[0].position, eng::Vec2(1, 2));
}

// Each fragment replaces one member of an honest snapshot; the whole snapshot must be refused,
// with a log line naming the member, and nothing must assert.
TEST_F(GameBoardStateTest, HostileSnapshotsAreDroppedWithALogLine) {
    // Since absent members are accepted, a refusal can only come from the one member a row holds.
    // "named" is a piece of the expected log line, with the path to the member and the reason.
    struct Case {
        const char* text;
        const char* named;
    };
    // Rows that expect only "dropped" fail as JSON, before a member can be named: 1e400 is too
    // large for a double, and the last text is cut short. 1e39 fits a double but not a float,
    // whose largest value is about 3.4e38, so it gets as far as the check of its member.
    const Case cases[] = {
        {R"({"id":"7"})", "[id: not an unsigned number]"},
        {R"({"id":-1})", "[id: not an unsigned number]"},
        {R"({"id":1.5})", "[id: not an unsigned number]"},
        {R"({"sessionid":{}})", "[sessionid: not an integer]"},
        {R"({"sessionid":-2})", "[sessionid: out of range]"},
        {R"({"state":3})", "[state: out of range]"},
        {R"({"health":true})", "[health: not an unsigned number]"},
        {R"({"creeps":{}})", "[creeps: not an array]"},
        {R"({"creeps":[1]})", "[creeps[0]: not an object]"},
        {R"({"creeps":[{"name":"../../etc/passwd"}]})", "[creeps[0].name: not a plain name]"},
        {R"({"creeps":[{"name":"##evil##"}]})", "[creeps[0].name: not a plain name]"},
        {R"({"creeps":[{"name":".hidden"}]})", "[creeps[0].name: not a plain name]"},
        {R"({"creeps":[{"name":7}]})", "[creeps[0].name: not a text]"},
        {R"({"creeps":[{"health":1e400}]})", "dropped"},
        {R"({"creeps":[{"health":1e39}]})", "[creeps[0].health: not a finite number]"},
        {R"({"creeps":[{"health":-1}]})", "[creeps[0].health: out of range]"},
        {R"({"creeps":[{"rst":5}]})", "[creeps[0].rst: out of range]"},
        {R"({"creeps":[{"routeindex":4000000000}]})", "[creeps[0].routeindex: out of range]"},
        {R"({"creeps":[{"routesegment":99999}]})", "[creeps[0].routesegment: out of range]"},
        {R"({"creeps":[{"routesegmentpersent":"0.5"}]})",
         "[creeps[0].routesegmentpersent: not a finite number]"},
        {R"({"towers":[{"pos":"1..5x2"}]})", "[towers[0].pos: not a point within the board]"},
        {R"({"towers":[{"pos":"frame:0.5x0.5"}]})", "[towers[0].pos: not a point within the board]"},
        {R"({"towers":[{"pos":"infx0"}]})", "[towers[0].pos: not a point within the board]"},
        {R"({"towers":[{"pos":"1e9x0"}]})", "[towers[0].pos: not a point within the board]"},
        {R"({"towers":[{"pos":[1,2]}]})", "[towers[0].pos: not a text]"},
        {R"({"towers":[{"level":101}]})", "[towers[0].level: out of range]"},
        {R"({"heroes":[{"skills":"1,,2"}]})", "[heroes[0].skills: not a list of skill levels]"},
        {R"({"heroes":[{"skills":"1,x"}]})", "[heroes[0].skills: not a list of skill levels]"},
        {R"({"heroes":[{"skills":"1,2,"}]})", "[heroes[0].skills: not a list of skill levels]"},
        {R"({"heroes":[{"skills":"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1"}]})", "[heroes[0].skills: too many]"},
        {R"({"bonusitems":[{"name":"a/b"}]})", "[bonusitems[0].name: not a plain name]"},
        {R"({"activeskills":[{"seq":"1"}]})", "[activeskills[0].seq: not an unsigned number]"},
        {R"([1,2])", "[snapshot: not an object]"},
        {R"({"id":)", "dropped"},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so that a line logged for an earlier one cannot satisfy the check.
        logLines.clear();
        GameBoardState read;
        // A value set beforehand shows that a refused parse resets the state; leaving it untouched
        // would keep 99.
        read.id = 99;
        EXPECT_FALSE(read.parse(std::string(c.text))) << c.text;
        EXPECT_EQ(read.id, 0u) << c.text;
        EXPECT_TRUE(read.creeps.empty() && read.towers.empty() && read.heroes.empty()) << c.text;
        EXPECT_TRUE(logged(c.named)) << c.text << " should log " << c.named;
    }
}

TEST_F(GameBoardStateTest, CountsAndSizesAreBounded) {
    // array("creeps", 3) gives {"creeps":[{},{},{}]}. Empty objects are valid entries, so only
    // their number can cause a refusal.
    const auto array = [](const char* key, unsigned count) {
        std::string text = std::string(R"({")") + key + R"(":[)";
        for (unsigned i = 0; i < count; ++i) text += i ? ",{}" : "{}";
        return text + "]}";
    };
    struct Case {
        const char* key;
        unsigned max;
    };
    // Each limit is tried from both sides: exactly the maximum is accepted, one more drops the
    // snapshot.
    for (const Case c :
         {Case{"creeps", GameBoardState::kMaxCreeps}, Case{"towers", GameBoardState::kMaxTowers},
          Case{"heroes", GameBoardState::kMaxHeroes}, Case{"bonusitems", GameBoardState::kMaxItems},
          Case{"activeskills", GameBoardState::kMaxItems}}) {
        GameBoardState read;
        EXPECT_TRUE(read.parse(array(c.key, c.max))) << c.key;
        EXPECT_FALSE(read.parse(array(c.key, c.max + 1))) << c.key;
        EXPECT_TRUE(logged(std::string("[") + c.key + ": too many entries]")) << c.key;
    }
    GameBoardState read;
    // This is well-formed JSON of a little over 60,000 bytes, so it is refused for its length, as
    // the log line confirms.
    EXPECT_FALSE(read.parse(std::string(R"({"pad":")") + std::string(60000, 'x') + "\"}"));
    EXPECT_TRUE(logged("over the cap"));
}

TEST_F(GameBoardStateTest, SnapshotPointsAreStrict) {
    struct Case {
        const char* text;
        bool ok;
        eng::Vec2 point;
    };
    // A point is exactly two numbers with one x between them. The leading space and "nan" are
    // listed because strtof and its relatives would take both.
    const Case cases[] = {{"1.00x2.00", true, {1, 2}},
                          {"-3.5x0", true, {-3.5f, 0}},
                          {"1x", false, {}},
                          {"x1", false, {}},
                          {"1", false, {}},
                          {"1x2x3", false, {}},
                          {" 1x2", false, {}},
                          {"nanx1", false, {}},
                          {"1..2x3", false, {}}};
    for (const auto& c : cases) {
        eng::Vec2 point;
        EXPECT_EQ(strToSnapshotPoint(c.text, point), c.ok) << c.text;
        // The output is compared only on success; after a refusal a caller should not count on its
        // value.
        if (c.ok) {
            EXPECT_EQ(point, c.point) << c.text;
        }
    }
}

TEST_F(GameBoardStateTest, CounterNumbersSnapshotsInOrder) {
    // The counter is shared by all snapshots, so it is reset first. incID() hands out the current
    // number and then advances: a gets 0, b gets 1.
    EXPECT_EQ(GameBoardState::resetCounter(), 0u);
    GameBoardState a, b;
    a.incID();
    b.incID();
    EXPECT_EQ(a.id, 0u);
    EXPECT_EQ(b.id, 1u);
}

}  // namespace
