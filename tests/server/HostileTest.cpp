// Clients that break the rules, on raw sockets, against the real server, and beside them an
// honest duel that must stay correct.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "support/Player.h"
#include "support/ServerProcess.h"

namespace {

using namespace std::string_literals;

using namespace servertest;
using Clock = std::chrono::steady_clock;

// One TCP connection speaking whatever it is given.
class RawClient {
public:
    // The constructor connects to loopback straight away. A failed connect is only remembered for
    // connected(), so a test that does not ask goes on with a socket that carries nothing.
    explicit RawClient(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // Without Nagle's delay a small write, such as the tail of a body sent after its head,
        // leaves at once instead of waiting for an acknowledgement.
        int yes = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    }
    ~RawClient() { close(fd_); }
    bool connected() const { return connected_; }
    // MSG_NOSIGNAL turns a write to a closed peer into a plain error. Otherwise SIGPIPE could end
    // the whole test program, since the server may hang up on such clients at any moment.
    void send(const std::string& bytes) { (void)::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // What arrives until a whole answer is in, the peer closes or nothing comes for the wait.
    std::string receive(std::chrono::milliseconds wait = std::chrono::milliseconds(10000)) {
        std::string text;
        char buffer[4096];
        pollfd p{fd_, POLLIN, 0};
        // The wait is for each poll and not for the whole answer, so every chunk that arrives
        // starts it again. Running out of time ends the loop but leaves closed_ as it was.
        while (poll(&p, 1, static_cast<int>(wait.count())) > 0) {
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            // Zero is an orderly close and a negative count an error such as a reset; both count
            // as closed.
            if (n <= 0) {
                closed_ = true;
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
            if (text.find("\r\n\r\n") != std::string::npos && complete(text)) break;
        }
        return text;
    }
    bool closed() const { return closed_; }

private:
    // The caller must have found the blank line already, since head is used here without a check.
    // With the blank line at 100 and a length of 20, the answer is whole from 100 + 4 + 20 = 124
    // bytes on.
    static bool complete(const std::string& text) {
        const auto head = text.find("\r\n\r\n");
        const auto length = text.find("Content-Length: ");
        // With no length in the head, the answer counts as whole at the blank line. The same words
        // found beyond the head belong to the body and are ignored.
        if (length == std::string::npos || length > head) return true;
        // 16 is the length of "Content-Length: ", and stoul stops at the line end after the
        // digits.
        return text.size() >= head + 4 + std::stoul(text.substr(length + 16));
    }
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
};

// A caller may announce a length other than the body's own, which leaves the server waiting for
// bytes still to come. The default npos means the true length.
std::string postRequest(const std::string& path, const std::string& body, const std::string& cookie = {},
                        std::size_t announced = std::string::npos) {
    std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!cookie.empty()) request += "Cookie: " + cookie + "\r\n";
    request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
               std::to_string(announced == std::string::npos ? body.size() : announced) + "\r\n\r\n" + body;
    return request;
}

// A response without a blank line gives an empty string, so a comparison with an expected body
// fails rather than throws.
std::string bodyOf(const std::string& response) {
    const auto head = response.find("\r\n\r\n");
    return head == std::string::npos ? std::string() : response.substr(head + 4);
}

TEST(HostileClient, LeavesAnHonestDuelBesideItCorrect) {
    // No rate limit: the honest duel here runs as fast as it can.
    ServerProcess server({"--threads", "64", "--read-timeout-ms", "500", "--rate", "0"});
    Player a(server.port()), b(server.port()), hostile(server.port());
    a.login("client-a", "Ann");
    b.login("client-b", "Bob");
    hostile.login("client-h", "Hal");
    ASSERT_NO_FATAL_FAILURE(startDuel(a, b));

    // Both are shared with the attacking thread, so they are atomic. That thread counts wrong
    // answers, and the main thread checks the total once it has ended.
    std::atomic<bool> done{false};
    std::atomic<int> wrongAnswers{0};
    std::thread attack;
    // A failed ASSERT returns from the test early, and destroying a thread that is still joinable
    // would terminate the program. This guard, declared after the thread and so destroyed before
    // it, sets done first, because the join would otherwise wait for ever on the loop.
    struct Join {
        std::atomic<bool>& done;
        std::thread& thread;
        ~Join() {
            done = true;
            if (thread.joinable()) thread.join();
        }
    } join{done, attack};
    attack = std::thread([&] {
        // Each refusal is expected as an ordinary 200 answer with a result word, so an error
        // status counts as wrong too.
        const auto expect = [&](const Answer& answer, const char* result) {
            if (answer.status != 200 || answer.result() != result) ++wrongAnswers;
        };
        // The forger names the honest player's real id and game; only his cookie is made up, so
        // the session is what must stop him.
        Player forger(server.port());
        forger.cookie = "vsession=0123456789abcdef0123456789abcdef";
        forger.id = a.id;
        forger.game = a.game;
        // As JSON this is 30000 arrays opened and never closed, nested far deeper than a snapshot
        // needs.
        const std::string bomb = "{\"id\":1,\"sessionid\":0,\"creeps\":" + std::string(30000, '[') + "}";
        // In the first request below, the s suffix keeps the leading zero byte; as a plain C
        // string the text would end there and nothing would be sent.
        while (!done) {
            { RawClient(server.port()).send("\x00\xff\x16 GET / HTTP/9\r\n\r\n"s); }
            { RawClient idle(server.port()); }  // opened and dropped
            expect(forger.sync(snapshot(100, 0)), "no session");
            // Here the session is real but the game is someone else's, so the refusal changes from
            // "no session" to "wrong game".
            hostile.game = a.game;
            expect(hostile.sync(snapshot(100, 0)), "wrong game");
            // Hal's cookie with Ann's id: the id in the form must match the session, even though
            // that id does belong to the game.
            expect(hostile.post("/synchronize.php",
                                {{"id", a.ids()}, {"game_id", a.games()}, {"game_data", ""}}),
                   "wrong player");
            expect(hostile.action("break"), "wrong game");
            expect(hostile.report("lose"), "wrong game");
            expect(hostile.post("/synchronize.php",
                                {{"id", hostile.ids()}, {"game_id", a.games()}, {"game_data", bomb}}),
                   "too large");
            // Two percent signs with no hex digits are a broken escape, so the form itself is
            // refused.
            expect(hostile.postBody("/findopponent.php", "id=%%&bet=1"), "bad request");
            expect(hostile.post("/file.php", {{"dir", "bots/../../"}, {"name", "CMakeLists.txt"}}),
                   "not found");
        }
    });
    // The honest duel: snapshots both ways, each delivered to the other.
    for (int i = 0; i < 30; ++i) {
        // The round number i goes into the snapshot, so one left over from an earlier round would
        // not match.
        ASSERT_EQ(a.sync(snapshot(i, 0, 20, 0, i)).result(), "ok");
        const Answer seen = b.sync(snapshot(i, 0, 20, 0, i));
        ASSERT_EQ(seen.text("game_data"), snapshot(i, 0, 20, 0, i));
        // An empty snapshot still fetches the opponent's latest, which is how Ann sees what Bob
        // has just sent.
        ASSERT_EQ(a.sync("").text("game_data"), snapshot(i, 0, 20, 0, i));
    }
    ASSERT_NO_FATAL_FAILURE(decideDuel(a, b));
    done = true;
    // Joining before the count is read lets the last round of attacks finish and be counted. The
    // guard then finds nothing left to join.
    attack.join();
    EXPECT_EQ(wrongAnswers, 0);
    const Answer sa =
        a.post("/statistic.php", {{"scores_count", "0"}, {"scores_skip", "0"}, {"id", a.ids()}});
    // Exactly one win and one game: Hal's "lose" report and his "break" on this game must have
    // left no trace in the statistics.
    EXPECT_EQ(sa.text("win_count"), "1");
    EXPECT_EQ(sa.text("game_count"), "1");
}

TEST(HostileClient, ExtremeNumbersInASnapshotLeaveTheGameWorking) {
    ServerProcess server({});
    Player a(server.port()), b(server.port());
    a.login("client-a", "Ann");
    b.login("client-b", "Bob");
    ASSERT_NO_FATAL_FAILURE(startDuel(a, b));
    // The health is 2^64 - 1, too large for a signed 64-bit integer, and the score is beyond any
    // built-in integer type though a double holds it. The id still fits in 64 signed bits.
    const std::string extreme =
        R"({"id":9000000000000000000,"sessionid":0,"health":18446744073709551615,"state":1,"score":-1e300})";
    EXPECT_EQ(a.sync(extreme).result(), "ok");
    // The opponent gets the very same text, so the numbers are not rewritten on the way.
    EXPECT_EQ(b.sync(snapshot(0, 0, 3)).text("game_data"), extreme);
    // The first report waits for the other side's. Both claim the win, so the snapshots have to
    // decide between them.
    EXPECT_EQ(a.report("win").result(), "pending");
    EXPECT_EQ(b.report("win").text("state"), "lose");  // more lives, by the bounded count
    EXPECT_EQ(a.sync("").text("outcome"), "win");
}

TEST(HostileClient, BodiesOverTheCapAreRefusedWithAResultWord) {
    ServerProcess server({});
    Player a(server.port()), b(server.port());
    a.login("client-a", "Ann");
    b.login("client-b", "Bob");
    ASSERT_NO_FATAL_FAILURE(startDuel(a, b));
    // A snapshot over the library's 8 KiB form limit travels whole.
    std::string big = snapshot(0, 0);
    // The padding goes in before the closing brace, so the snapshot stays valid JSON. Its 400
    // strings of 40 letters, with quotes and commas, come to 17199 characters.
    big.insert(
        big.size() - 1, ",\"pad\":[" + [] {
            std::string pad;
            for (int i = 0; i < 400; ++i) pad += (i ? ",\"" : "\"") + std::string(40, 'p') + "\"";
            return pad;
        }() + "]");
    ASSERT_GT(big.size(), 16000u);
    EXPECT_EQ(a.sync(big).result(), "ok");
    EXPECT_EQ(b.sync("").text("game_data"), big);

    RawClient raw(server.port());
    // The value alone is 70 * 1024 = 71680 bytes. The form has no id or game, yet the answer
    // expected is about its size.
    raw.send(postRequest("/synchronize.php", "game_data=" + std::string(70 * 1024, 'x'), a.cookie));
    const std::string response = raw.receive();
    EXPECT_NE(response.find("HTTP/1.1 200"), std::string::npos) << response.substr(0, 200);
    EXPECT_EQ(bodyOf(response), "{\"result\":\"too large\"}");
}

TEST(HostileClient, OneSessionHasOneOpenRequestPerScript) {
    ServerProcess server({});
    Player a(server.port()), b(server.port());
    a.login("client-a", "Ann");
    b.login("client-b", "Bob");
    ASSERT_NO_FATAL_FAILURE(startDuel(a, b));
    const std::string body = "id=" + a.ids() + "&game_id=" + a.games() + "&game_data=";
    // The head announces the length of the whole body but carries only its first five characters,
    // so the server has to wait for the rest.
    const std::string head = postRequest("/synchronize.php", body.substr(0, 5), a.cookie, body.size());
    // The request is held once the server has read the slow head; until then a probe is answered
    // at once, and one that meets the head halfway wins: the slow request, refused, goes again.
    auto slow = std::make_unique<RawClient>(server.port());
    slow->send(head);
    std::string held;
    const auto ceiling = Clock::now() + std::chrono::seconds(10);
    while ((held = a.sync("").result()) != "busy" && Clock::now() < ceiling) {
        // The 50 ms wait is also the pause between probes. Any answer, or a close without one,
        // means this request was turned away and must be sent afresh.
        if (!slow->receive(std::chrono::milliseconds(50)).empty() || slow->closed()) {
            slow = std::make_unique<RawClient>(server.port());
            slow->send(head);
        }
    }
    EXPECT_EQ(held, "busy");
    EXPECT_EQ(a.loading(101).result(), "ok");  // another script is not held
    EXPECT_EQ(b.sync("").result(), "ok");      // nor another session
    // The missing bytes complete the announced length, so the held request is answered normally
    // despite the probes refused meanwhile.
    slow->send(body.substr(5));
    EXPECT_EQ(bodyOf(slow->receive()), "{\"result\":\"ok\",\"game_data\":\"\"}");
    EXPECT_EQ(a.sync("").result(), "ok");
}

TEST(HostileClient, ASessionOverItsRateIsRefused) {
    // One token a second: the burst is spent well before another comes, even on a loaded machine.
    ServerProcess server({"--rate", "1", "--burst", "5"});
    Player a(server.port());
    a.login("client-a", "Ann");
    // "not ok" is the usual answer to a search without an opponent, so these five got past the
    // limit.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.search("wait").result(), "not ok") << i;
    std::string answer = a.search("wait").result();
    EXPECT_EQ(answer, "too many");
    const auto ceiling = Clock::now() + std::chrono::seconds(10);
    // Asking again every 50 ms passes only if refused calls do not keep putting off the next
    // token. The ceiling stops the test from hanging if none comes.
    while (answer == "too many" && Clock::now() < ceiling) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        answer = a.search("wait").result();
    }
    EXPECT_EQ(answer, "not ok");
}

TEST(HostileClient, ASlowClientIsCutAtTheReadTimeOut) {
    // These two settings make up the time expected below: 300 ms until the read gives up, then one
    // second of keep-alive.
    ServerProcess server({"--read-timeout-ms", "300", "--keep-alive", "1"});
    RawClient slow(server.port());
    ASSERT_TRUE(slow.connected());
    // The head breaks off inside a header name, so the server never sees the blank line that ends
    // it.
    slow.send("POST /login.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le");
    // One receive may return with the complete error answer while the connection is still open, so
    // it is called until the close itself is seen.
    const auto start = Clock::now();
    // The library answers 400 at the read time-out and closes after the keep-alive time-out.
    while (!slow.closed() && Clock::now() - start < std::chrono::milliseconds(10000))
        slow.receive(std::chrono::milliseconds(10000));
    EXPECT_TRUE(slow.closed());
    // About 1.3 s; left to the defaults (5 s each) it would take over 5 s.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(4500));
}

TEST(RequestLog, HasALinePerRequestAndNoSecret) {
    ServerProcess server({});
    Player a(server.port());
    a.login("SECRET-CLIENT-ID-1234", "Ann");
    a.search("wait");
    a.post("/statistic.php", {{"scores_count", "5"}, {"scores_skip", "0"}});
    const std::string log = server.logText();
    for (const char* script : {"/login.php", "/findopponent.php", "/statistic.php"})
        EXPECT_NE(log.find(script), std::string::npos) << script << "\n" << log;
    EXPECT_EQ(log.find("SECRET-CLIENT-ID"), std::string::npos) << log;
    const std::string token = a.cookie.substr(a.cookie.find('=') + 1);
    // An empty token would be found in any text and make the next check fail for the wrong reason.
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(log.find(token), std::string::npos) << log;
    EXPECT_EQ(log.find("bet=50"), std::string::npos) << log;
}

}  // namespace
