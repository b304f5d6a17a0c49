#include "app/Options.h"

#include <cstdlib>
#include <string_view>

namespace app {

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) {
                o.error = std::string(flag) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--frames") {
            const char* v = value("--frames");
            if (!v) break;
            char* end = nullptr;
            long long n = std::strtoll(v, &end, 10);
            if (!end || *end || n < 0) {
                o.error = "--frames wants a whole number of frames, not '" + std::string(v) + "'";
                break;
            }
            o.frames = static_cast<std::uint64_t>(n);
        } else if (a == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) break;
            o.screenshot = v;
        } else if (a == "--screen") {
            const char* v = value("--screen");
            if (!v) break;
            o.screen = v;
        } else if (a == "--resources") {
            const char* v = value("--resources");
            if (!v) break;
            o.resources = v;
        } else if (a == "--lang") {
            const char* v = value("--lang");
            if (!v) break;
            o.lang = v;
        } else if (a == "--showcase") {
            o.showcase = true;
        } else {
            o.error = "unknown option '" + std::string(a) + "'";
            break;
        }
    }
    return o;
}

std::string usage(const char* program) {
    return std::string("usage: ") + program +
           " [options]\n"
           "  --frames N         quit after N frames (0: run until closed)\n"
           "  --screenshot FILE  write the last frame to FILE (PNG)\n"
           "  --headless         run without a window\n"
           "  --fullscreen       fill the screen (F11 toggles)\n"
           "  --resources DIR    folder of the game's content (default: ./Vorlane/Resources)\n"
           "  --lang CODE        device language, e.g. ru (default: from the locale, LANG)\n"
           "  --showcase         the engine showcase instead of the game\n"
           "  --screen FILE      open a node description (e.g. ini/samples/dialog.xml) as the scene\n"
           "  --help             this text\n";
}

}  // namespace app
