#pragma once

// A client of the real server, speaking as the game does: form-encoded POSTs, the session cookie
// sent back, JSON answers.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

namespace httplib {
class Client;
}

namespace servertest {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Answer {
    int status = 0;  // 0: no answer
    std::string body;
    rapidjson::Document json;

    std::string result() const;
    bool has(const char* member) const;
    std::string text(const char* member) const;     // "" when missing or not a string
    std::int64_t number(const char* member) const;  // 0 when missing or not a number
};

std::string formEncode(const Fields& fields);

class Player {
public:
    explicit Player(int port);
    ~Player();

    Answer post(const std::string& path, const Fields& fields);
    Answer postBody(const std::string& path, const std::string& body);

    // Logs in; the id and the cookie are kept.
    Answer login(const std::string& clientId, const std::string& nickname);
    std::int64_t id = -1;
    std::int64_t game = 0;
    std::string cookie;  // "vsession=..."
    std::string ids() const { return std::to_string(id); }
    std::string games() const { return std::to_string(game); }

    // The common requests, with this player's id and game.
    Answer search(const std::string& state, int bet = 50);
    Answer loading(int percent);
    Answer sync(const std::string& gameData);
    Answer report(const std::string& state);
    Answer action(const std::string& action);

private:
    std::unique_ptr<httplib::Client> http_;
};

// One POST over https to a server with a certificate the test made (not verified).
struct HttpsAnswer {
    int status = 0;
    std::string body;
    std::string setCookie;
};
HttpsAnswer httpsPost(int port, const std::string& path, const std::string& body);

// A snapshot text as the client writes it.
std::string snapshot(std::uint64_t id, int round, unsigned health = 20, int state = 0, int score = 0);

}  // namespace servertest

namespace servertest {

// Brings two logged-in players to a phase of one duel, checking each step.
void pairUp(Player& a, Player& b, int bet = 50);  // paired, both still "wait"
void bothReady(Player& a, Player& b);             // loading
void startDuel(Player& a, Player& b);             // playing: paired, ready, both loaded
void decideDuel(Player& winner, Player& loser);   // decided: winner reports win, loser lose

}  // namespace servertest
