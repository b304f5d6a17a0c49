// The child process of the crash test (UserDataCrashTest): saves the player data in a loop until it
// is killed. Every state it saves is whole and recognisable: "n" and the keys "k0" .. "k<keys-1>"
// all hold the same number, one more than the state it found. After each save that returned, the
// number is written to the standard output on a line of its own.
//
// Usage: save_loop <writable directory> <keys>
#include "engine/platform/FileUtils.h"
#include "support/UserData.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: save_loop <writable directory> <keys>\n");
        return 2;
    }
    eng::FileUtils::getInstance()->setWritablePath(argv[1]);
    auto& data = UserData::shared();
    const int keys = std::atoi(argv[2]);
    // Long values make a file of some size, so that kills land inside the write too.
    const std::string padding(24, 'p');
    for (int n = data.get<int>("n", 0) + 1;; ++n) {
        data.write<int>("n", n);
        for (int k = 0; k < keys; ++k)
            data.write_string("k" + std::to_string(k), std::to_string(n) + padding);
        if (!data.save()) return 1;
        char line[32];
        const int length = std::snprintf(line, sizeof line, "%d\n", n);
        if (write(STDOUT_FILENO, line, static_cast<size_t>(length)) != length) return 1;
    }
}
