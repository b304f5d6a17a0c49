#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace test {

// A child program whose standard output is read line by line, each line with the time it came.
class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;
    struct Line {
        std::string text;
        Clock::time_point at;
    };

    explicit ChildProcess(std::vector<std::string> args, bool quietErrors = true) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (quietErrors) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        _out = out[0];
        fcntl(_out, F_SETFL, O_NONBLOCK);
    }
    ~ChildProcess() {
        if (_pid > 0 && !_reaped) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        if (_out >= 0) close(_out);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return _pid > 0; }
    void signal(int number) {
        if (_pid > 0 && !_reaped) kill(_pid, number);
    }
    // Waits for the process to end; its exit code, or -1 when it did not end in time or was killed.
    int wait(double seconds) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < until) {
            read(0.01);
            int status = 0;
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _reaped = true;
                read(0);
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        return -1;
    }
    // Reads what is there (waiting up to the given seconds for something); false at the end.
    bool read(double seconds) {
        pollfd fd{_out, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(seconds * 1000)) <= 0) return true;
        char buffer[4096];
        const ssize_t got = ::read(_out, buffer, sizeof buffer);
        if (got <= 0) return false;
        const auto now = Clock::now();
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] != '\n') {
                _partial += buffer[i];
                continue;
            }
            _lines.push_back({_partial, now});
            _partial.clear();
        }
        return true;
    }
    // The first line starting with the prefix, waiting up to the given seconds for it.
    std::optional<Line> waitFor(const std::string& prefix, double seconds) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            for (const auto& line : _lines)
                if (line.text.rfind(prefix, 0) == 0) return line;
            if (Clock::now() >= until || !read(0.01)) return std::nullopt;
        }
    }
    const std::vector<Line>& lines() const { return _lines; }
    std::vector<std::string> linesStarting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& line : _lines)
            if (line.text.rfind(prefix, 0) == 0) found.push_back(line.text);
        return found;
    }

private:
    pid_t _pid = -1;
    int _out = -1;
    bool _reaped = false;
    std::string _partial;
    std::vector<Line> _lines;
};

}  // namespace test
