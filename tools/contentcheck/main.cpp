// Checks the game's content and prints each problem as "file:line: message".
//
//   contentcheck RESOURCES_DIR
//
// Ends with what it checked, "N files, M problems". Exit status 0 when the content is clean, 1 when problems
// were found, 2 on wrong usage.
#include <cstdio>
#include <filesystem>

#include "engine/base/Log.h"
#include "tools/common/ToolArgs.h"
#include "tools/contentcheck/ContentCheck.h"

int main(int argc, char** argv) {
    const auto args = tools::positionalArgs(
        argc, argv, "contentcheck", "RESOURCES_DIR",
        "Checks the game's content and prints each problem as file:line: message.\n"
        "Exit status 0 when the content is clean, 1 when problems were found, 2 on wrong usage.\n",
        1, 1);
    if (!std::filesystem::is_directory(args[0])) {
        std::fprintf(stderr, "contentcheck: folder [%s] does not exist\n", args[0].c_str());
        return 2;
    }
    // What the game itself would log while loading is told again, with its place, by the checks.
    eng::setLogSink([](const std::string&) {});
    contentcheck::Checker checker(std::filesystem::absolute(args[0]).lexically_normal().string());
    const auto problems = checker.run();
    for (const auto& problem : problems) std::printf("%s\n", problem.text().c_str());
    // What was checked: on the standard output when all is well, after the problems otherwise.
    std::fflush(stdout);
    std::fprintf(problems.empty() ? stdout : stderr, "%zu file%s, %zu problem%s\n", checker.filesChecked(),
                 checker.filesChecked() == 1 ? "" : "s", problems.size(), problems.size() == 1 ? "" : "s");
    return problems.empty() ? 0 : 1;
}
