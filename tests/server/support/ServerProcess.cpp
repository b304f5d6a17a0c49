#include "ServerProcess.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <utility>

#include <hiredis/hiredis.h>

namespace servertest {
namespace {

pid_t spawn(const std::vector<std::string>& argv, int stdoutFd, int stderrFd) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // A test that dies takes its servers with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (stdoutFd >= 0) dup2(stdoutFd, 1);
    if (stderrFd >= 0) dup2(stderrFd, 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

void stop(pid_t& pid, int signal) {
    if (pid <= 0) return;
    ::kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}

}  // namespace

std::string temporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlane-server-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    return pattern;
}

namespace {

// A loopback socket bound to a port the system chose, and that port.
std::pair<int, int> boundSocket() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    return {s, ntohs(address.sin_port)};
}

}  // namespace

int freePort() {
    const auto [s, port] = boundSocket();
    close(s);
    return port;
}

ClosedPort::ClosedPort() {
    std::tie(socket_, port_) = boundSocket();
}

ClosedPort::~ClosedPort() {
    close(socket_);
}

ServerProcess::ServerProcess(std::vector<std::string> flags) {
    folder_ = temporaryFolder();
    log_ = folder_ + "/server.log";
    std::vector<std::string> argv = {VORLANE_SERVER_BINARY, "--port", "0", "--log", log_};
    // Defaults the flags may override (a later flag wins): a memory store and a small pool, which
    // starts and stops quickly.
    argv.insert(argv.end(), {"--store", "memory", "--threads", "16"});
    argv.insert(argv.end(), flags.begin(), flags.end());
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe");
    pid_ = spawn(argv, out[1], -1);
    close(out[1]);
    // The server prints "listening HOST:PORT ..." once it is bound.
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(out[0]);
    const auto colon = line.find(':');
    if (line.rfind("listening ", 0) != 0 || colon == std::string::npos) {
        stop(pid_, SIGKILL);
        throw std::runtime_error("server did not start: [" + line + "] " + logText());
    }
    port_ = std::atoi(line.c_str() + colon + 1);
}

ServerProcess::~ServerProcess() {
    stop(pid_, SIGTERM);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void ServerProcess::kill() {
    stop(pid_, SIGKILL);
}

std::string ServerProcess::logText() const {
    std::ifstream in(log_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool redisInstalled() {
    return access("/usr/bin/redis-server", X_OK) == 0;
}

namespace {

// The process id the Redis on the port reports, or 0 when none answers.
long redisProcessId(int port) {
    redisContext* c = redisConnect("127.0.0.1", port);
    if (!c) return 0;
    long id = 0;
    if (!c->err) {
        auto* reply = static_cast<redisReply*>(redisCommand(c, "INFO server"));
        if (reply && reply->type == REDIS_REPLY_STRING) {
            const std::string info(reply->str, reply->len);
            const auto at = info.find("process_id:");
            if (at != std::string::npos) id = std::atol(info.c_str() + at + 11);
        }
        freeReplyObject(reply);
    }
    redisFree(c);
    return id;
}

}  // namespace

RedisProcess::RedisProcess() {
    // The free port may be taken again before Redis binds it (by a parallel test or any outgoing
    // connection): such a Redis exits, and an answer on the port may come from another test's
    // Redis, so only our own process's answer counts, and a lost port is chosen anew.
    for (int port = 0; port < 5; ++port) {
        port_ = freePort();
        const int quiet = open("/dev/null", O_WRONLY);
        pid_ = spawn({"/usr/bin/redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1",
                      "--save", "", "--appendonly", "no", "--loglevel", "warning"},
                     quiet, -1);
        close(quiet);
        // A loaded machine may take seconds to start it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            if (redisProcessId(port_) == pid_) return;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (pid_ > 0) break;
    }
    stop(pid_, SIGKILL);
    throw std::runtime_error("redis-server did not answer");
}

RedisProcess::~RedisProcess() {
    stop(pid_, SIGTERM);
}

}  // namespace servertest
