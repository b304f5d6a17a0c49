#pragma once

// The timings and limits of the game logic; the server's settings fill them.

#include <cstdint>

namespace server {

struct Rules {
    std::int64_t ticketMs = 5000;       // a search ticket not polled for this long expires
    std::int64_t disconnectMs = 10000;  // a player silent this long in a duel has left
    std::int64_t gameTtlMs = 3600000;   // a game record lives this long after its last change
    std::int64_t sessionTtlMs = 86400000;
    std::int64_t botCreditMs = 600000;  // a search that ended unpaired allows one bot result this long
    std::int64_t winPoints = 25;        // rating won by the winner and lost by the loser of a round
    double rate = 30;                   // requests per second and session
    double burst = 60;
};

}  // namespace server
