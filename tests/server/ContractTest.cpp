// Each script against the real server: the fields of a request, in a given phase, asked by a
// given player → the result word and the JSON type of every member of the answer.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "protocol/Answers.h"
#include "support/Player.h"
#include "support/ServerProcess.h"

namespace {

using namespace servertest;
using protocol::JsonType;

// Where the duel of players a and b stands when the request is sent.
enum class Stage { loggedIn, waiting, paired, loading, playing, decided };

// Who sends it: a or b of the duel, c (logged in, in no game), or nobody logged in.
enum class Sender { a, c, anonymous };

// One row of the table. The fields are a list of pairs and not a map, so that a row can keep its
// order and send one key twice, as "search with a repeated field" does with bet 50 and bet 60. The
// strings with placeholders stay unfilled here; they get their values once the duel has been
// brought to its stage.
struct Case {
    const char* name;
    Stage stage;
    Sender sender;
    const char* path;
    // Fields; "{id}" is the sender's id, "{game}" the duel's id, "{b}" b's id.
    std::vector<std::pair<std::string, std::string>> fields;
    std::string result;
    std::map<std::string, JsonType> members;  // every member of the answer, "result" aside
};

// For answers that carry nothing but their result word. As unexpected members fail too, an empty
// map is a strict demand and not a missing check.
const std::map<std::string, JsonType> none;
// One player's line in the statistic: the shape of each element of "scores" and, with two counts
// added, of the answer about a single player. The figures travel as strings of digits, so they are
// decimal here and not number.
const std::map<std::string, JsonType> entry = {
    {"id", JsonType::decimal},        {"nickname", JsonType::text},      {"score", JsonType::decimal},
    {"win_count", JsonType::decimal}, {"game_count", JsonType::decimal}, {"rank", JsonType::decimal}};

// Words for the failure messages of expectMembers. The switch has no default, so a compiler that
// warns about unhandled enumerators can point here when JsonType grows.
const char* typeName(JsonType t) {
    switch (t) {
        case JsonType::number:
            return "number";
        case JsonType::text:
            return "text";
        case JsonType::decimal:
            return "decimal text";
        case JsonType::object:
            return "object";
        case JsonType::array:
            return "array";
    }
    return "?";
}

bool hasType(const rapidjson::Value& v, JsonType t) {
    switch (t) {
        case JsonType::number:
            // Whole numbers within 64 bits only: 40 passes, while 40.5, 40.0 and the string "40"
            // do not.
            return v.IsInt64();
        case JsonType::text:
            return v.IsString();
        case JsonType::decimal: {
            // The empty string needs its own refusal: find_first_not_of finds nothing in it and
            // would let it pass as a number.
            if (!v.IsString() || v.GetStringLength() == 0) return false;
            const std::string s = v.GetString();
            // Digits and the minus sign are the whole alphabet, so "1025" and "-5" pass and "12.5"
            // fails at its point.
            return s.find_first_not_of("-0123456789") == std::string::npos;
        }
        case JsonType::object:
            return v.IsObject();
        case JsonType::array:
            return v.IsArray();
    }
    return false;
}

// Every member has its type, and there is no member the table does not name.
void expectMembers(const rapidjson::Value& object, const std::map<std::string, JsonType>& members,
                   const std::string& where) {
    // HasMember and operator[] may only be used on an object; on any other value RapidJSON runs
    // into its own assertion, which by default ends the whole test program instead of failing one
    // test.
    ASSERT_TRUE(object.IsObject()) << where;
    for (const auto& [name, type] : members) {
        // Fatal, because the next line indexes by this name and RapidJSON does not allow that for
        // a missing member. A wrong type below is not fatal, so one run reports each of them.
        ASSERT_TRUE(object.HasMember(name.c_str())) << where << ": no member " << name;
        EXPECT_TRUE(hasType(object[name.c_str()], type))
            << where << ": " << name << " is not " << typeName(type);
    }
    // The opposite direction: the loop above finds what is missing, this one finds what is extra.
    // "result" is let through because the test compares its value separately.
    for (const auto& m : object.GetObject()) {
        const std::string name = m.name.GetString();
        if (name != "result") {
            EXPECT_TRUE(members.count(name)) << where << ": unexpected member " << name;
        }
    }
}

// Works on its own copy of the text, so the shared table keeps its placeholders. Text without a
// placeholder comes back unchanged, as "50" or the fixed game number "12345" do.
std::string fill(std::string text, const Player& sender, const Player& a, const Player& b) {
    const auto replace = [&](const std::string& from, const std::string& to) {
        // Each search starts again from the front until the placeholder is gone. This ends only
        // because a replacement does not contain its own placeholder; keep that in mind when
        // adding one.
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from))
            text.replace(at, from.size(), to);
    };
    replace("{id}", sender.ids());
    // The game is a's, whoever sends the request. With c as the sender, "{id}" becomes c's own id
    // and "{game}" a duel c has no part in, which is what the "stranger's game" rows are about.
    replace("{game}", a.games());
    replace("{b}", b.ids());
    return text;
}

// Fifty arrays inside each other, all closed again: valid JSON of just 100 bytes. The row using it
// can therefore expect "too large" for the nesting alone, where broken JSON would be a "bad
// request". It has to stand above the table, since globals of one source file are initialised from
// top to bottom and the table copies it, as it does with the two maps.
const std::string deep = std::string(50, '[') + std::string(50, ']');

// Grouped by script. Most refusals change one thing in a request that would otherwise be answered:
// the stage, the sender or one field. "loading over 101", for example, differs from "loading" only
// in sending 102 for 40. A new row needs a stage at which its placeholders mean something:
// "{game}" appears only from Stage::paired on.
const std::vector<Case> cases = {
    // login
    {"login",
     Stage::loggedIn,
     Sender::anonymous,
     "/login.php",
     {{"client_id", "new-client"}, {"nickname", "Neo"}},
     "ok",
     {{"id", JsonType::number}}},
    {"login without client_id",
     Stage::loggedIn,
     Sender::anonymous,
     "/login.php",
     {{"nickname", "Neo"}},
     "bad request",
     none},
    {"login with a long client_id",
     Stage::loggedIn,
     Sender::anonymous,
     "/login.php",
     {{"client_id", std::string(300, 'x')}, {"nickname", "Neo"}},
     "bad request",
     none},
    // findopponent
    {"search unpaired",
     Stage::loggedIn,
     Sender::a,
     "/findopponent.php",
     {{"id", "{id}"}, {"bet", "50"}, {"state", "wait"}},
     "not ok",
     none},
    {"search paired",
     Stage::waiting,
     Sender::c,
     "/findopponent.php",
     {{"id", "{id}"}, {"bet", "50"}, {"state", "wait"}},
     "ok",
     {{"game_id", JsonType::number}, {"opponent", JsonType::object}, {"opponent_state", JsonType::text}}},
    {"search without a session",
     Stage::loggedIn,
     Sender::anonymous,
     "/findopponent.php",
     {{"id", "1"}, {"bet", "50"}, {"state", "wait"}},
     "no session",
     none},
    {"search as another player",
     Stage::loggedIn,
     Sender::a,
     "/findopponent.php",
     {{"id", "{b}"}, {"bet", "50"}, {"state", "wait"}},
     "wrong player",
     none},
    {"search with a malformed bet",
     Stage::loggedIn,
     Sender::a,
     "/findopponent.php",
     {{"id", "{id}"}, {"bet", "5x"}, {"state", "wait"}},
     "bad request",
     none},
    {"search with a negative bet",
     Stage::loggedIn,
     Sender::a,
     "/findopponent.php",
     {{"id", "{id}"}, {"bet", "-50"}, {"state", "wait"}},
     "bad request",
     none},
    {"search with an unknown state",
     Stage::loggedIn,
     Sender::a,
     "/findopponent.php",
     {{"id", "{id}"}, {"bet", "50"}, {"state", "maybe"}},
     "bad request",
     none},
    {"search with a repeated field",
     Stage::loggedIn,
     Sender::a,
     "/findopponent.php",
     {{"id", "{id}"}, {"bet", "50"}, {"bet", "60"}, {"state", "wait"}},
     "bad request",
     none},
    // loadingreport
    {"loading",
     Stage::loading,
     Sender::a,
     "/loadingreport.php",
     {{"id", "{id}"}, {"game_id", "{game}"}, {"loading_percent", "40"}},
     "ok",
     {{"opponent_loading_percent", JsonType::number}}},
    {"loading while pairing",
     Stage::paired,
     Sender::a,
     "/loadingreport.php",
     {{"id", "{id}"}, {"game_id", "{game}"}, {"loading_percent", "40"}},
     "wrong phase",
     none},
    {"loading a stranger's game",
     Stage::loading,
     Sender::c,
     "/loadingreport.php",
     {{"id", "{id}"}, {"game_id", "{game}"}, {"loading_percent", "40"}},
     "wrong game",
     none},
    {"loading over 101",
     Stage::loading,
     Sender::a,
     "/loadingreport.php",
     {{"id", "{id}"}, {"game_id", "{game}"}, {"loading_percent", "102"}},
     "bad request",
     none},
    {"loading with a spaced number",
     Stage::loading,
     Sender::a,
     "/loadingreport.php",
     {{"id", "{id}"}, {"game_id", "{game}"}, {"loading_percent", " 40"}},
     "bad request",
     none},
    // synchronize
    {"sync",
     Stage::playing,
     Sender::a,
     "/synchronize.php",
     {{"id", "{id}"}, {"game_id", "{game}"}, {"game_data", ""}},
     "ok",
     {{"game_data", JsonType::text}}},
    {"sync after the verdict",
     Stage::decided,
     Sender::a,
     "/synchronize.php",
     {{"id", "{id}"}, {"game_id", "{game}"}, {"game_data", ""}},
     "ok",
     {{"game_data", JsonType::text}, {"outcome", JsonType::text}}},
    {"sync while loading",
     Stage::loading,
     Sender::a,
     "/synchronize.php",
     {{"id", "{id}"}, {"game_id", "{game}"}, {"game_data", ""}},
     "wrong phase",
     none},
    {"sync a stranger's game",
     Stage::playing,
     Sender::c,
     "/synchronize.php",
     {{"id", "{id}"}, {"game_id", "{game}"}, {"game_data", ""}},
     "wrong game",
     none},
    {"sync a game that is none",
     Stage::playing,
     Sender::a,
     "/synchronize.php",
     {{"id", "{id}"}, {"game_id", "12345"}, {"game_data", ""}},
     "wrong game",
     none},
    {"sync without game_data",
     Stage::playing,
     Sender::a,
     "/synchronize.php",
     {{"id", "{id}"}, {"game_id", "{game}"}},
     "bad request",
     none},
    {"sync a snapshot that is no JSON",
     Stage::playing,
     Sender::a,
     "/synchronize.php",
     {{"id", "{id}"}, {"game_id", "{game}"}, {"game_data", "{\"id\":"}},
     "bad request",
     none},
    {"sync a snapshot with a text id",
     Stage::playing,
     Sender::a,
     "/synchronize.php",
     {{"id", "{id}"}, {"game_id", "{game}"}, {"game_data", "{\"id\":\"1\",\"sessionid\":0}"}},
     "bad request",
     none},
    {"sync a nested snapshot",
     Stage::playing,
     Sender::a,
     "/synchronize.php",
     {{"id", "{id}"},
      {"game_id", "{game}"},
      {"game_data", "{\"id\":1,\"sessionid\":0,\"creeps\":" + deep + "}"}},
     "too large",
     none},
    // gamefinish
    {"report undecided",
     Stage::playing,
     Sender::a,
     "/gamefinish.php",
     {{"id", "{id}"}, {"game_id", "{game}"}, {"state", "win"}},
     "pending",
     none},
    {"report lose",
     Stage::playing,
     Sender::a,
     "/gamefinish.php",
     {{"id", "{id}"}, {"game_id", "{game}"}, {"state", "lose"}},
     "ok",
     {{"state", JsonType::text}}},
    {"report while loading",
     Stage::loading,
     Sender::a,
     "/gamefinish.php",
     {{"id", "{id}"}, {"game_id", "{game}"}, {"state", "win"}},
     "wrong phase",
     none},
    {"report a bot win without search",
     Stage::loggedIn,
     Sender::a,
     "/gamefinish.php",
     {{"id", "{id}"}, {"game_id", "0"}, {"state", "win"}, {"bot", "yes"}},
     "wrong phase",
     none},
    {"report with state and action",
     Stage::decided,
     Sender::a,
     "/gamefinish.php",
     {{"id", "{id}"}, {"game_id", "{game}"}, {"state", "win"}, {"action", "wait"}},
     "bad request",
     none},
    {"action",
     Stage::decided,
     Sender::a,
     "/gamefinish.php",
     {{"id", "{id}"}, {"game_id", "{game}"}, {"action", "wait"}},
     "ok",
     {{"opponent_action", JsonType::text}}},
    {"restart while playing",
     Stage::playing,
     Sender::a,
     "/gamefinish.php",
     {{"id", "{id}"}, {"game_id", "{game}"}, {"action", "restart"}},
     "wrong phase",
     none},
    {"action on a stranger's game",
     Stage::decided,
     Sender::c,
     "/gamefinish.php",
     {{"id", "{id}"}, {"game_id", "{game}"}, {"action", "restart"}},
     "wrong game",
     none},
    // statistic
    {"statistic list",
     Stage::decided,
     Sender::anonymous,
     "/statistic.php",
     {{"scores_count", "20"}, {"scores_skip", "0"}},
     "ok",
     {{"scores", JsonType::array}, {"online_count", JsonType::number}, {"player_count", JsonType::number}}},
    {"statistic of a player",
     Stage::decided,
     Sender::anonymous,
     "/statistic.php",
     {{"scores_count", "0"}, {"scores_skip", "0"}, {"id", "{b}"}},
     "ok",
     [] {
         // A copy, because entry is const and also serves the elements of "scores", which do not
         // carry the two counts. The row ends up demanding eight members besides "result".
         auto m = entry;
         m["online_count"] = JsonType::number;
         m["player_count"] = JsonType::number;
         return m;
     }()},
    {"statistic of nobody",
     Stage::loggedIn,
     Sender::anonymous,
     "/statistic.php",
     {{"scores_count", "0"}, {"scores_skip", "0"}, {"id", "999999"}},
     "not found",
     none},
    {"statistic of too many",
     Stage::loggedIn,
     Sender::anonymous,
     "/statistic.php",
     {{"scores_count", "101"}, {"scores_skip", "0"}},
     "bad request",
     none},
    // file
    {"file outside the table",
     Stage::loggedIn,
     Sender::anonymous,
     "/file.php",
     {{"dir", "bots"}, {"name", "../../CMakeLists.txt"}},
     "not found",
     none},
    {"file in another dir",
     Stage::loggedIn,
     Sender::anonymous,
     "/file.php",
     {{"dir", "/etc"}, {"name", "passwd"}},
     "not found",
     none},
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Case. Without it a
// failing row would be shown as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Empty, as it only ties the test to its parameter type; the set-up depends on the row and is done
// in the test body.
class ContractTest : public ::testing::TestWithParam<Case> {};

// Brings the duel up to the row's stage, sends the one request in question and compares the
// status, the result word and then the members, outer ones first and nested ones after.
TEST_P(ContractTest, AnswersWithItsResultWordAndMemberTypes) {
    const Case& c = GetParam();
    // A new process for each row, so that no login, waiting search or running duel of one row
    // reaches the next.
    ServerProcess server({});
    // The last one never logs in and sends the anonymous requests. The other three log in for
    // every row, even where it uses only one of them.
    Player a(server.port()), b(server.port()), other(server.port()), nobody(server.port());
    ASSERT_EQ(a.login("client-a", "Ann").result(), "ok");
    ASSERT_EQ(b.login("client-b", "Bob").result(), "ok");
    ASSERT_EQ(other.login("client-c", "Cyd").result(), "ok");
    // Compared with == and not >=, unlike the steps below: here a is left waiting alone, so that
    // c's search finds a partner. From paired on, pairUp brings a and b together instead. "not ok"
    // is the normal answer to a search without a partner yet.
    if (c.stage == Stage::waiting) {
        ASSERT_EQ(a.search("wait").result(), "not ok");
    }
    // From here on the stages build on each other, and >= relies on the order of the enumerators:
    // a row at playing runs this step and the next two, one at decided runs all four. A new stage
    // must be inserted at its place in that order.
    if (c.stage >= Stage::paired) {
        // An ASSERT inside a helper leaves only the helper. The wrapper makes the test stop as
        // well, so a broken set-up is not mistaken for a wrong answer.
        ASSERT_NO_FATAL_FAILURE(pairUp(a, b));
    }
    if (c.stage >= Stage::loading) {
        ASSERT_NO_FATAL_FAILURE(bothReady(a, b));
    }
    if (c.stage >= Stage::playing) {
        // Both have to report 101 before the duel leaves the loading phase; one player alone would
        // keep it there.
        a.loading(101);
        b.loading(101);
    }
    if (c.stage >= Stage::decided) {
        // No row depends on who wins: at this stage the table asks for types, and "outcome" is
        // text either way.
        ASSERT_NO_FATAL_FAILURE(decideDuel(b, a));
    }

    Player& sender = c.sender == Sender::a ? a : c.sender == Sender::c ? other : nobody;
    Fields fields;
    // Filled only now, because the duel has no id until the steps above have paired the players.
    for (const auto& [k, v] : c.fields) fields.emplace_back(k, fill(v, sender, a, b));
    const Answer answer = sender.post(c.path, fields);
    // Refusals come with status 200 too; "bad request" or "wrong game" is a word in the body and
    // not an HTTP status.
    ASSERT_EQ(answer.status, 200) << c.name;
    // Not fatal, so a wrong word does not hide what is wrong with the members; the body in the
    // message shows both.
    EXPECT_EQ(answer.result(), c.result) << c.name << ": " << answer.body;
    expectMembers(answer.json, c.members, c.name);
    // The table says only that "opponent" is an object. Its inside is checked here, and it must
    // have exactly these three members: an opponent's win_count or rank would fail as unexpected.
    if (answer.has("opponent"))
        expectMembers(answer.json["opponent"],
                      {{"id", JsonType::decimal}, {"nickname", JsonType::text}, {"score", JsonType::decimal}},
                      c.name);
    // Likewise for the list, where the table says only "array". Each element must match entry
    // exactly.
    if (answer.has("scores")) {
        for (const auto& e : answer.json["scores"].GetArray()) expectMembers(e, entry, c.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ContractTest, ::testing::ValuesIn(cases), [](const auto& info) {
    // GoogleTest accepts only letters, digits and underscores in a test name and wants each one
    // unique. "loading over 101" becomes "loading_over_101", so two rows must not differ in
    // punctuation alone.
    std::string name = info.param.name;
    // The cast in the condition matters: isalnum is undefined for negative values, which a plain
    // char can hold.
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// The bundled bot scripts: every name of the table, and a random one for an empty name.
TEST(FileScript, ServesTheBotScriptsOfItsTable) {
    // One server does for all the names, as asking for a script changes nothing the next request
    // depends on. The player is not logged in, so the scripts must be served without a session.
    ServerProcess server({});
    Player p(server.port());
    for (const char* name : {"rookie", "builder", "veteran", ""}) {
        // For the empty string name[0] is the terminating zero, and the "name" field is left out
        // of the request altogether instead of being sent empty.
        const Answer answer =
            p.post("/file.php", name[0] ? Fields{{"dir", "bots"}, {"name", name}} : Fields{{"dir", "bots"}});
        ASSERT_EQ(answer.status, 200) << name;
        // The order of the two conditions matters, since HasMember may only be asked of an object.
        // Fatal, because the next check indexes "actions".
        ASSERT_TRUE(answer.json.IsObject() && answer.json.HasMember("actions"))
            << name << ": " << answer.body;
        EXPECT_TRUE(answer.json["actions"].IsArray()) << name;
    }
}

}  // namespace
