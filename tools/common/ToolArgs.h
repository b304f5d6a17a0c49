#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The command line of a tool that takes only positional arguments: "--help" (or "-h") prints the
// usage and exits 0; an unknown option or a wrong count prints what is wrong and the usage on
// stderr and exits 2. Tools call it before they touch any file, so that a wrong command line
// writes nothing.
//
// usage is the part after the tool's name, e.g. "RESOURCES_DIR [PREVIEW_DIR]"; about says what
// the tool does, one line or more, printed under the usage by --help.
inline std::vector<std::string> positionalArgs(int argc, char** argv, const char* tool, const char* usage,
                                               const char* about, size_t least, size_t most) {
    const auto fail = [&](const std::string& what) {
        std::fprintf(stderr, "%s: %s\nusage: %s %s\n", tool, what.c_str(), tool, usage);
        std::exit(2);
    };
    std::vector<std::string> args;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (!optionsEnd && (a == "--help" || a == "-h")) {
            std::printf("usage: %s %s\n%s", tool, usage, about);
            std::exit(0);
        }
        if (!optionsEnd && a == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && a.size() > 1 && a[0] == '-') {
            fail("unknown option '" + std::string(a) + "'");
        } else {
            args.emplace_back(a);
        }
    }
    if (args.size() < least || args.size() > most)
        fail(args.size() < least ? "too few arguments" : "too many arguments");
    return args;
}

}  // namespace tools
