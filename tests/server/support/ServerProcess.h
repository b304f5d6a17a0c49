#pragma once

// The real server program and a real Redis, started by the tests on free loopback ports.

#include <sys/types.h>

#include <string>
#include <vector>

namespace servertest {

class ServerProcess {
public:
    // Starts the server on a port of its choosing with the given extra flags (its log goes to a
    // temporary folder of its own, removed with it); throws std::runtime_error when it does not
    // come up.
    explicit ServerProcess(std::vector<std::string> flags);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    const std::string& logPath() const { return log_; }
    std::string logText() const;
    // SIGKILL, as a crash would.
    void kill();

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string folder_;
    std::string log_;
};

bool redisInstalled();

class RedisProcess {
public:
    RedisProcess();  // throws std::runtime_error when it does not answer
    ~RedisProcess();
    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// A port that was free a moment ago.
int freePort();

// A loopback port bound but never listening, so that connecting to it is refused for as long as
// this lives (a port merely free a moment ago may meanwhile be another test's server).
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};
// A fresh folder under the system's temporary directory.
std::string temporaryFolder();

}  // namespace servertest
