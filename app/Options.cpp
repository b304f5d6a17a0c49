/*
 * Turns the command line into an Options value in two passes. The loop matches each argument
 * against two tables and the separate --frames case, stopping at the first error; the checks after
 * it compare options with each other. Nothing is thrown or printed here: what was read before an
 * error stays set, so a caller has to look at the error field.
 */
#include "app/Options.h"

#include <cstdlib>
#include <string_view>

#include "app/Locale.h"

namespace app {

namespace {

// Ties an option's name to the member it sets, so a new switch without a value needs just a table
// row; two names may share a member, as --help and -h do.
struct Flag {
    const char* name;
    bool Options::*field;
};
struct Text {
    const char* name;
    std::string Options::*field;
};
constexpr Flag kFlags[] = {{"--help", &Options::help},
                           {"-h", &Options::help},
                           {"--headless", &Options::headless},
                           {"--fullscreen", &Options::fullscreen},
                           {"--showcase", &Options::showcase}};
constexpr Text kTexts[] = {{"--screenshot", &Options::screenshot},
                           {"--screen", &Options::screen},
                           {"--input", &Options::input},
                           {"--resources", &Options::resources},
                           {"--lang", &Options::lang}};

template <class Entry, size_t N>
const Entry* find(const Entry (&entries)[N], std::string_view name) {
    for (const Entry& entry : entries)
        if (name == entry.name) return &entry;
    return nullptr;
}

}  // namespace

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // It is taken whatever it looks like: "--screen --headless" stores "--headless" as the
        // screen.
        auto value = [&](std::string_view flag) -> const char* {
            if (i + 1 >= argc) {
                o.error = std::string(flag) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (const Flag* flag = find(kFlags, a)) {
            o.*flag->field = true;
        } else if (const Text* text = find(kTexts, a)) {
            const char* v = value(a);
            if (!v) break;
            o.*text->field = v;
            // Only the leading letters are judged, so a full name such as ru_RU.UTF-8 passes too.
            if (text->field == &Options::lang && !namesLanguage(v)) {
                o.error = "--lang wants a language code such as en or ru, not '" + std::string(v) + "'";
                break;
            }
        } else if (a == "--frames") {
            const char* v = value(a);
            if (!v) break;
            char* end = nullptr;
            long long n = std::strtoll(v, &end, 10);
            // Text left after the number, as in "12x", is refused; an empty value parses as 0 and
            // fails the lower bound. 0 cannot be asked for because it stands for no limit in
            // Options.
            if (!end || *end || n < 1) {
                o.error = "--frames wants a whole number of frames of 1 or more, not '" + std::string(v) +
                          "' (leave it out to run until the window closes)";
                break;
            }
            o.frames = static_cast<std::uint64_t>(n);
        } else {
            o.error = "unknown option '" + std::string(a) + "'";
            break;
        }
    }
    // These checks wait until all arguments are read, so the order of options does not matter.
    // Each runs only while error is empty, which keeps the first message.
    if (o.error.empty() && o.showcase && !o.screen.empty())
        o.error = "--showcase and --screen each choose what to show; give one of them";
    if (o.error.empty() && !o.screenshot.empty() && o.headless)
        o.error =
            "--screenshot needs a window, and --headless draws no pixels "
            "(SDL_VIDEODRIVER=offscreen draws without a display)";
    if (o.error.empty() && !o.screenshot.empty() && o.frames == 0)
        o.error = "--screenshot needs --frames N: the picture is of frame N";
    return o;
}

// The text is written by hand, apart from the tables, so a new option needs its line here as well.
std::string usage(const char* program) {
    return std::string("usage: ") + program +
           " [options]\n"
           "  --frames N         quit after N frames (N >= 1), each 1/60 s of game time; without it\n"
           "                     the game runs until its window closes\n"
           "  --screenshot FILE  write the last frame to FILE, .png or .jpg (needs --frames)\n"
           "  --headless         run without a window: 120 frames unless --frames, then a summary\n"
           "  --fullscreen       fill the screen (F11 toggles)\n"
           "  --resources DIR    folder of the game's content (default: ./Vorlane/Resources)\n"
           "  --lang CODE        device language, e.g. ru (default: from the locale: LC_ALL, else\n"
           "                     LC_MESSAGES, else LANG)\n"
           "  --showcase         the engine showcase instead of the game\n"
           "  --screen FILE      open a node description (e.g. ini/samples/dialog.xml) as the scene\n"
           "  --input FILE       play the timed input of FILE (taps, drags, keys, screenshots)\n"
           "  --help             this text\n";
}

}  // namespace app
