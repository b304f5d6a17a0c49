/*
 * Plays the part of a game client against a server on the loopback address and turns each reply
 * into an Answer that can be read without checking it first. The requests of a Player all end in
 * postBody, which sends the stored cookie and takes over a new one from the reply. State builds up
 * in order: login sets the id, a search that finds an opponent sets the game, and the later
 * requests send both. The helpers at the end drive two players through a duel on top of these
 * calls.
 */
#include "Player.h"

#include <httplib.h>

namespace servertest {

std::string Answer::result() const {
    return text("result");
}

bool Answer::has(const char* member) const {
    // RapidJSON asserts when HasMember is called on a value that is not an object. The document
    // stays null after a failed request, so the type is tested first.
    return json.IsObject() && json.HasMember(member);
}

std::string Answer::text(const char* member) const {
    if (!has(member) || !json[member].IsString()) return {};
    return json[member].GetString();
}

std::int64_t Answer::number(const char* member) const {
    // A fraction such as 2.5 or a quoted "7" also gives 0, so a test that must tell a real 0 from
    // a missing member needs has() too.
    if (!has(member) || !json[member].IsInt64()) return 0;
    return json[member].GetInt64();
}

std::string formEncode(const Fields& fields) {
    std::string body;
    for (const auto& [key, value] : fields) {
        // Each field adds at least "=", so the body is empty only before the first one: id 7 and
        // bet 50 give "id=7&bet=50".
        if (!body.empty()) body += '&';
        // Without the encoding, an '&' or '=' inside a value would be read as the start of another
        // field.
        body += httplib::detail::encode_query_param(key) + "=" + httplib::detail::encode_query_param(value);
    }
    return body;
}

Player::Player(int port) : http_(std::make_unique<httplib::Client>("127.0.0.1", port)) {
    http_->set_read_timeout(std::chrono::seconds(5));
    http_->set_keep_alive(true);
    http_->set_tcp_nodelay(true);
}

// Defined here because the header only declares httplib::Client, and unique_ptr needs the complete
// type to delete it.
Player::~Player() = default;

Answer Player::post(const std::string& path, const Fields& fields) {
    return postBody(path, formEncode(fields));
}

Answer Player::postBody(const std::string& path, const std::string& body) {
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    Answer answer;
    const auto response = http_->Post(path, headers, body, "application/x-www-form-urlencoded");
    // A refused connection or a timeout ends here with status 0, null JSON and the cookie
    // unchanged.
    if (!response) return answer;
    answer.status = response->status;
    answer.body = response->body;
    // A body that is not JSON leaves the document null, so text() gives "" and number() gives 0,
    // while status and body stay readable.
    answer.json.Parse(answer.body.c_str());
    const auto setCookie = response->get_header_value("Set-Cookie");
    // Drops the attributes: "vsession=abc; Path=/" is kept as "vsession=abc". Without a ';' find
    // gives npos and the whole value is kept.
    if (!setCookie.empty()) cookie = setCookie.substr(0, setCookie.find(';'));
    return answer;
}

Answer Player::login(const std::string& clientId, const std::string& nickname) {
    Answer answer = post("/login.php", {{"client_id", clientId}, {"nickname", nickname}});
    // A refused login resets the id, so later requests cannot go out under an earlier one.
    id = answer.result() == "ok" ? answer.number("id") : -1;
    return answer;
}

Answer Player::search(const std::string& state, int bet) {
    Answer answer =
        post("/findopponent.php", {{"id", ids()}, {"bet", std::to_string(bet)}, {"state", state}});
    // An "ok" without an opponent leaves the previous game id in place.
    if (answer.result() == "ok" && answer.has("opponent")) game = answer.number("game_id");
    return answer;
}

Answer Player::loading(int percent) {
    return post("/loadingreport.php",
                {{"id", ids()}, {"game_id", games()}, {"loading_percent", std::to_string(percent)}});
}

Answer Player::sync(const std::string& gameData) {
    return post("/synchronize.php", {{"id", ids()}, {"game_id", games()}, {"game_data", gameData}});
}

Answer Player::report(const std::string& state) {
    return post("/gamefinish.php", {{"id", ids()}, {"game_id", games()}, {"state", state}});
}

Answer Player::action(const std::string& action) {
    return post("/gamefinish.php", {{"id", ids()}, {"game_id", games()}, {"action", action}});
}

HttpsAnswer httpsPost(int port, const std::string& path, const std::string& body) {
    httplib::SSLClient client("127.0.0.1", port);
    client.enable_server_certificate_verification(false);
    client.set_read_timeout(std::chrono::seconds(5));
    HttpsAnswer answer;
    const auto response = client.Post(path, body, "application/x-www-form-urlencoded");
    if (!response) return answer;
    answer.status = response->status;
    answer.body = response->body;
    answer.setCookie = response->get_header_value("Set-Cookie");
    return answer;
}

std::string snapshot(std::uint64_t id, int round, unsigned health, int state, int score) {
    return "{\"id\":" + std::to_string(id) + ",\"sessionid\":" + std::to_string(round) +
           ",\"health\":" + std::to_string(health) + ",\"state\":" + std::to_string(state) +
           ",\"score\":" + std::to_string(score) +
           ",\"gears\":10,\"creeps\":[{\"name\":\"orc\",\"id\":4,\"health\":12.5,\"rate\":1,\"rst\":0,"
           "\"routeindex\":0,\"routesegment\":2,\"routesegmentpersent\":0.25}],\"towers\":[{\"id\":7,"
           "\"name\":\"arrow\",\"pos\":\"100.00x200.00\",\"level\":1}],\"heroes\":[],\"bonusitems\":[],"
           "\"activeskills\":[]}";
}

}  // namespace servertest

#include <gtest/gtest.h>

namespace servertest {

// The first search finds nobody, the second player's search makes the pair, and the first player
// learns of it only by searching again. A failed ASSERT_ returns from this helper alone; the
// caller carries on.
void pairUp(Player& a, Player& b, int bet) {
    ASSERT_EQ(a.search("wait", bet).result(), "not ok");
    ASSERT_EQ(b.search("wait", bet).result(), "ok");
    ASSERT_EQ(a.search("wait", bet).result(), "ok");
    ASSERT_EQ(a.game, b.game);
}

void bothReady(Player& a, Player& b) {
    ASSERT_EQ(a.search("ready").text("opponent_state"), "wait");
    ASSERT_EQ(b.search("ready").text("opponent_state"), "ready");
}

void startDuel(Player& a, Player& b) {
    pairUp(a, b);
    bothReady(a, b);
    // The first to report sees 0 because the other has sent nothing yet; the second then sees the
    // 101 just reported.
    ASSERT_EQ(a.loading(101).number("opponent_loading_percent"), 0);
    ASSERT_EQ(b.loading(101).number("opponent_loading_percent"), 101);
}

void decideDuel(Player& winner, Player& loser) {
    ASSERT_EQ(loser.report("lose").text("state"), "lose");
    ASSERT_EQ(winner.report("win").text("state"), "win");
}

}  // namespace servertest
