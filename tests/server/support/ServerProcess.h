#pragma once

// The real server program and a real Redis, started by the tests on free loopback ports.

#include <sys/types.h>

#include <string>
#include <vector>

namespace servertest {

class ServerProcess {
public:
    // Starts the server on a free port with the given extra flags (the log goes to a file beside
    // the test's temporary folder); throws std::runtime_error when it does not come up.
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
// A fresh folder under the system's temporary directory.
std::string temporaryFolder();

}  // namespace servertest
