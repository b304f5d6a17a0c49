/*
 * Runs real HTTP transfers through CurlHttpTransport against a server inside the test process, and
 * checks bodies, headers, cookies, time limits and failures. Most tests send through the
 * director's HttpClient, which hands answers over while frames are stepped, so they send and then
 * step until the callback has run. The last test drives a transport directly, without frames.
 */
#include <httplib.h>

#include <chrono>
#include <thread>

#include "engine/net/CurlHttpTransport.h"
#include "support/EngineTest.h"

using namespace eng;
using namespace std::chrono_literals;

namespace {

// A real HTTP server on a loopback port, in its own thread, for the life of one test.
class LoopbackServer {
public:
    LoopbackServer() {
        _server.Post("/echo", [](const httplib::Request& rq, httplib::Response& rs) {
            rs.set_header("X-Echo", rq.get_header_value("X-Token"));
            rs.set_content(rq.body, "text/plain");
        });
        _server.Get("/slow", [](const httplib::Request&, httplib::Response& rs) {
            // Longer than the limits the tests use, so a request for this route is still running
            // when it is timed out, cancelled or shut down.
            std::this_thread::sleep_for(1000ms);
            rs.set_content("late", "text/plain");
        });
        _server.Get("/login", [](const httplib::Request&, httplib::Response& rs) {
            rs.set_header("Set-Cookie", "session=abc123; Path=/");
            rs.set_content("ok", "text/plain");
        });
        _server.Get("/whoami", [](const httplib::Request& rq, httplib::Response& rs) {
            rs.set_content(rq.get_header_value("Cookie"), "text/plain");
        });
        _server.Get("/missing", [](const httplib::Request&, httplib::Response& rs) { rs.status = 404; });
        // Binding before the thread starts makes the port known to url(). The wait below keeps a
        // test from sending before the server runs.
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~LoopbackServer() {
        // Stopping makes the listening call return, so the join can finish. A std::thread
        // destroyed while still joinable would end the program.
        _server.stop();
        _thread.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
};

class CurlHttpTransportTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        director()->getHttpClient()->setTransport(std::make_unique<CurlHttpTransport>());
    }
    void TearDown() override {
        // Takes the transport out while the director still exists, before the base class tears
        // down.
        director()->getHttpClient()->setTransport(nullptr);
        EngineTest::TearDown();
    }

    // Sends and runs frames until the answer is handed over (or 10 s of wall time pass).
    HttpResponse send(HttpRequestData data) {
        auto rq = HttpRequest::create();
        rq->data = std::move(data);
        bool done = false;
        HttpResponse out;
        std::thread::id callbackThread;
        rq->callback = [&](HttpRequest*, const HttpResponse& r) {
            done = true;
            out = r;
            callbackThread = std::this_thread::get_id();
        };
        director()->getHttpClient()->send(rq.get());
        rq = nullptr;  // the client keeps it alive until the answer
        pumpUntil([&] { return done; });
        EXPECT_TRUE(done);
        // The transfer may run elsewhere, but the callback must come on the thread that steps the
        // frames.
        EXPECT_EQ(callbackThread, std::this_thread::get_id());
        return out;
    }
    // Steps frames because answers are delivered only that way. It returns silently when time runs
    // out, so callers must check their condition again.
    template <class F>
    void pumpUntil(F ready) {
        auto until = std::chrono::steady_clock::now() + 10s;
        while (!ready() && std::chrono::steady_clock::now() < until) {
            step();
            std::this_thread::sleep_for(2ms);
        }
    }

    // As a member it is up before SetUp and goes down after TearDown, so it outlives the transport
    // that talks to it.
    LoopbackServer server;
};

}  // namespace

TEST_F(CurlHttpTransportTest, PostsFormDataWithHeadersAndReadsTheAnswer) {
    HttpRequestData d;
    d.method = HttpRequestData::Method::Post;
    d.url = server.url("/echo");
    d.headers = {{"X-Token", "t-1"}, {"Content-Type", "application/x-www-form-urlencoded"}};
    // The "&" inside the score must become %26, or the server would see a third field. The route
    // sends the body back as it came, so the encoding can be compared.
    d.body = HttpRequest::formEncode({{"name", "Ann Lee"}, {"score", "10&20"}});
    HttpResponse r = send(d);
    EXPECT_TRUE(r.succeeded) << r.error;
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(r.body, "name=Ann%20Lee&score=10%2620");
    bool echoed = false;
    for (auto& [k, v] : r.headers) echoed |= (k == "X-Echo" && v == "t-1");
    EXPECT_TRUE(echoed);
}

TEST_F(CurlHttpTransportTest, KeepsCookiesBetweenRequests) {
    HttpRequestData login;
    login.url = server.url("/login");
    ASSERT_TRUE(send(login).succeeded);
    HttpRequestData who;
    who.url = server.url("/whoami");
    // The test never passes the cookie on itself. It must come from the answer to the login, and
    // only the name and value go back, without the path.
    EXPECT_EQ(send(who).body, "session=abc123");
}

TEST_F(CurlHttpTransportTest, FailuresArriveAsFailedAnswers) {
    HttpRequestData slow;
    slow.url = server.url("/slow");
    slow.timeoutSeconds = 0.3f;
    HttpResponse r = send(slow);
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.error, "timed out");
    // The route takes a full second, so a time below 0.9 shows that the transfer was cut off and
    // not waited out.
    EXPECT_LT(r.seconds, 0.9);

    HttpRequestData missing;
    missing.url = server.url("/missing");
    r = send(missing);
    // The server did answer, but an error status counts as a failure. The status is kept, unlike
    // the refused connection below, which has none and reports 0.
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.statusCode, 404);

    // Port 1 on loopback has no listener: the connection is refused.
    HttpRequestData refused;
    refused.url = "http://127.0.0.1:1/";
    r = send(refused);
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.statusCode, 0);
    EXPECT_FALSE(r.error.empty());

    HttpRequestData file;
    // A URL of another scheme must fail and give no content.
    file.url = "file:///etc/passwd";
    r = send(file);
    EXPECT_FALSE(r.succeeded);
    EXPECT_TRUE(r.body.empty());
}

TEST_F(CurlHttpTransportTest, AnAnswerAfterTheRequesterIsGoneIsDropped) {
    auto rq = HttpRequest::create();
    rq->data.url = server.url("/slow");
    bool called = false;
    rq->callback = [&](HttpRequest*, const HttpResponse&) { called = true; };
    director()->getHttpClient()->send(rq.get());
    director()->getHttpClient()->cancel(rq.get());
    rq = nullptr;
    // Waits until the client has finished with the request. Checking at once would prove nothing,
    // as the answer could still come.
    pumpUntil([&] { return director()->getHttpClient()->pendingCount() == 0; });
    EXPECT_EQ(director()->getHttpClient()->pendingCount(), 0u);
    EXPECT_FALSE(called);
}

TEST_F(CurlHttpTransportTest, ShutdownFailsWhatIsStillRunning) {
    auto transport = std::make_unique<CurlHttpTransport>();
    bool failed = false;
    HttpRequestData slow;
    slow.url = server.url("/slow");
    std::string error;
    transport->perform(slow, [&](HttpResponse r) {
        failed = !r.succeeded;
        error = r.error;
    });
    // Gives the transfer time to start, yet stays well within the second the route takes.
    std::this_thread::sleep_for(100ms);
    transport->shutdown();
    // Read straight after shutdown() without waiting, so the callback must have run by the time
    // that call returns.
    EXPECT_TRUE(failed);
    EXPECT_EQ(error, "shut down");
}
