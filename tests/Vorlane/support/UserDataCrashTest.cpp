#include "support/UserData.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Vorlane/support/ProgressTest.h"
#include "sx/common/Random.h"

extern char** environ;

namespace {

constexpr int kKills = 200;
constexpr int kKeys = 300;
const std::string kPadding(24, 'p');

// A save_loop child with its standard output on a pipe.
class SaveLoopChild {
public:
    SaveLoopChild(const std::string& directory, int keys) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        const std::string keyCount = std::to_string(keys);
        char* argv[] = {const_cast<char*>(VORLANE_SAVE_LOOP), const_cast<char*>(directory.c_str()),
                        const_cast<char*>(keyCount.c_str()), nullptr};
        if (posix_spawn(&_pid, VORLANE_SAVE_LOOP, &actions, nullptr, argv, environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        _out = fds[0];
    }
    ~SaveLoopChild() {
        if (_pid > 0) killAndWait();
        if (_out >= 0) close(_out);
    }

    bool started() const { return _pid > 0; }
    // Waits until the child reports its first save; false when it does not within the time.
    bool waitForFirstSave(int timeoutMs) {
        while (_text.find('\n') == std::string::npos) {
            pollfd p{_out, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0 || !readSome()) return false;
        }
        return true;
    }
    // The child's exit status.
    int killAndWait() {
        kill(_pid, SIGKILL);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        while (readSome()) {
        }
        return status;
    }
    // The last number the child reported, or `none`.
    int lastAcknowledged(int none) const {
        const size_t end = _text.rfind('\n');
        if (end == std::string::npos) return none;
        const size_t start = _text.rfind('\n', end - 1);
        return std::stoi(_text.substr(start == std::string::npos ? 0 : start + 1, end));
    }

private:
    bool readSome() {
        char buffer[4096];
        const ssize_t n = read(_out, buffer, sizeof buffer);
        if (n <= 0) return false;
        _text.append(buffer, static_cast<size_t>(n));
        return true;
    }

    pid_t _pid = -1;
    int _out = -1;
    std::string _text;
};

class UserDataCrashTest : public test::ProgressTest {};

// A child saves the store over and over and is killed at random moments; after every kill the
// store must load cleanly and hold the last state the child reported or the one it was writing.
TEST_F(UserDataCrashTest, AKilledSaveLeavesTheOldStateOrTheNewNeverABrokenOne) {
    sx::setRandomSeed(20261223);
    int known = 0;
    int unacknowledged = 0;
    int midWrite = 0;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        SaveLoopChild child(writablePath(), kKeys);
        ASSERT_TRUE(child.started());
        // Most kills land in the save loop; every fourth may land while the child starts and loads.
        if (round % 4 != 0) {
            ASSERT_TRUE(child.waitForFirstSave(10000)) << "the child did not save";
        }
        usleep(static_cast<useconds_t>(sx::rand_0_1() * 8000));
        const int status = child.killAndWait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped by itself";
        const int acknowledged = child.lastAcknowledged(known);
        // A temporary file left behind: the kill came while the new state was being written.
        if (std::filesystem::exists(data().filePath() + ".tmp")) ++midWrite;

        logLines.clear();
        data().reload();
        ASSERT_FALSE(data().wasRecovered()) << (logLines.empty() ? "" : logLines.front());
        const int n = data().get<int>("n", 0);
        ASSERT_TRUE(n == acknowledged || n == acknowledged + 1) << n << " after " << acknowledged;
        if (n > 0) {
            for (int k = 0; k < kKeys; ++k)
                ASSERT_EQ(data().get_string("k" + std::to_string(k)), std::to_string(n) + kPadding) << k;
        }
        if (std::filesystem::exists(data().backupPath())) {
            pugi::xml_document backup;
            ASSERT_TRUE(backup.load_file(data().backupPath().c_str()));
            const int previous = backup.child("root").child("n").attribute("value").as_int();
            ASSERT_TRUE(previous == n || previous == n - 1) << previous << " behind " << n;
        }
        if (n == acknowledged + 1) ++unacknowledged;
        known = n;
    }
    EXPECT_GT(known, 0);
    EXPECT_GT(midWrite, 0) << "no kill came during a write";
    RecordProperty("states_saved", known);
    RecordProperty("kills_during_a_write", midWrite);
    RecordProperty("kills_after_an_unreported_save", unacknowledged);
}

}  // namespace
