// The server's reading of requests: each input line is one request to the game logic on a fresh
// memory store with two logged-in players, so that sequences reach every phase of a duel.
// A line is: a digit choosing the script, a letter choosing the sender ('a', 'b', else nobody),
// then the form body. Every answer must be a JSON object with a text "result".

#include <cstdint>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

#include "protocol/Scripts.h"
#include "server/MemoryStore.h"
#include "server/Service.h"

namespace {

constexpr std::string_view scripts[] = {
    protocol::path::login,     protocol::path::findOpponent,  protocol::path::synchronize,
    protocol::path::statistic, protocol::path::loadingReport, protocol::path::gameFinish,
    protocol::path::file,
};

void require(bool condition, const char* what, std::string_view body) {
    if (condition) return;
    std::fprintf(stderr, "fuzz invariant broken: %s: %.*s\n", what, static_cast<int>(body.size()),
                 body.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const server::BotScripts bots = server::BotScripts::load(VORLANE_SERVER_DATA_DIR);
    server::MemoryStore store;
    server::Rules rules;
    rules.rate = 0;
    server::Service service(store, rules, bots, "");
    std::string tokens[2];
    for (int i = 0; i < 2; ++i) {
        const std::string body =
            std::string("client_id=fuzz-") + char('a' + i) + "&nickname=P" + char('a' + i);
        tokens[i] = service.handle({protocol::path::login, body, "", "fuzz"}).newSessionToken;
    }
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const std::size_t end = std::min(input.find('\n'), input.size());
        const std::string_view line = input.substr(0, end);
        input.remove_prefix(std::min(end + 1, input.size()));
        if (line.size() < 2) continue;
        const std::string_view path = scripts[static_cast<unsigned char>(line[0]) % std::size(scripts)];
        const std::string_view token = line[1] == 'a'   ? tokens[0]
                                       : line[1] == 'b' ? tokens[1]
                                                        : std::string_view();
        const server::ScriptReply reply = service.handle({path, line.substr(2), token, "fuzz"});
        if (path == protocol::path::file && reply.resultWord == "ok")
            continue;  // a bot script, passed on as it is
        rapidjson::Document answer;
        answer.Parse(reply.body.data(), reply.body.size());
        require(!answer.HasParseError() && answer.IsObject(), "answer is not a JSON object", reply.body);
        require(answer.HasMember("result") && answer["result"].IsString(), "answer has no text result",
                reply.body);
        require(reply.resultWord == answer["result"].GetString(), "logged result differs", reply.body);
    }
    return 0;
}
