#pragma once

#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>

namespace test {

// A plain HTTP server on a free loopback port in its own thread, for answers the game server never
// gives (malformed, failing, hung): what the client must survive from whatever sits at its address.
class StubServer {
public:
    StubServer() = default;
    ~StubServer() { stop(); }
    httplib::Server& http() { return _server; }
    void start() {
        // One request per connection: a kept-alive one would hold stop() for its idle time-out.
        _server.set_keep_alive_max_count(1);
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        if (!_thread.joinable()) return;
        _server.stop();
        _thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(_port); }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
};

}  // namespace test
