#pragma once

// Runs the real host program as a player starts it, for the tests of tests/app.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hosttest {

namespace fs = std::filesystem;

struct HostRun {
    int status = -1;
    std::string out, err;
    fs::path folder;  // the working folder it ran in
};

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the host in a fresh working folder with the content folder, an offscreen window and its
// own player data; env names variables to remove, or sets them ("NAME=value"). A run that hangs is
// stopped at 60 s.
inline HostRun runHost(const std::string& args, const std::vector<std::string>& env = {},
                       const std::string& resources = VORLANE_RESOURCES_DIR) {
    static int runs = 0;
    HostRun run;
    run.folder = fs::temp_directory_path() /
                 ("vorlane-host-" + std::to_string(getpid()) + "-" + std::to_string(++runs));
    fs::remove_all(run.folder);
    fs::create_directories(run.folder);
    std::string unset, set = " XDG_DATA_HOME=data";
    bool offscreen = true;
    for (const std::string& entry : env) {
        if (entry.find('=') != std::string::npos) {
            set += " " + entry;
        } else {
            unset += " -u " + entry;
        }
        offscreen = offscreen && !entry.starts_with("SDL_VIDEODRIVER");
    }
    if (offscreen) set += " SDL_VIDEODRIVER=offscreen";
    const std::string command = "cd '" + run.folder.string() + "' && env" + unset + set + " timeout 60 '" +
                                VORLANE_HOST_BINARY + "' --resources '" + resources + "' " + args +
                                " >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readFile(run.folder / "out.txt");
    run.err = readFile(run.folder / "err.txt");
    return run;
}

}  // namespace hosttest
