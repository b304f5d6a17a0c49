#pragma once

// The seven scripts of the game server, without the HTTP layer: a decoded request in, the answer
// text out. Every refusal is an answer with its own result word.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "server/BotScripts.h"
#include "server/Rules.h"
#include "server/SessionGuard.h"
#include "server/Store.h"

namespace server {

struct ScriptRequest {
    std::string_view path;
    std::string_view body;
    std::string_view sessionToken;  // the session cookie's value, empty when there is none
    std::string_view peer;          // for rate limits of requests without a session
};

struct ScriptReply {
    std::string body;
    std::string resultWord;
    std::string newSessionToken;  // login: the cookie to set
    std::int64_t player = 0;      // for the log line
    std::string note;             // why a request was refused or a snapshot dropped, for the log line
};

class Service {
public:
    // clientIdKey: the key of the hash under which client ids are stored.
    Service(Store& store, Rules rules, BotScripts bots, std::string clientIdKey);

    bool handles(std::string_view path) const;
    // A session has at most one open request per script: claim before reading the body (so a slow
    // upload holds its slot too), release after answering. False: the slot is taken.
    bool claim(std::string_view token, std::string_view path);
    void release(std::string_view token, std::string_view path);
    ScriptReply handle(const ScriptRequest& request);

private:
    struct Context;
    ScriptReply login(Context& c);
    ScriptReply findOpponent(Context& c);
    ScriptReply synchronize(Context& c);
    ScriptReply statistic(Context& c);
    ScriptReply loadingReport(Context& c);
    ScriptReply gameFinish(Context& c);
    ScriptReply file(Context& c);

    // The player of the session whose token has this hash.
    std::optional<std::int64_t> sessionPlayer(const std::string& hash);

    Store& store_;
    Rules rules_;
    BotScripts bots_;
    std::string clientIdKey_;
    SessionGuard guard_;
    SessionCache sessions_;
};

}  // namespace server
