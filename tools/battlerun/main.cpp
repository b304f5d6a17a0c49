// battlerun: plays a level headless, as fast as the machine allows, and tells how it played.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BattleRun.h"
#include "Config.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "sx/common/macros.h"

namespace {

const char* kUsage = "[options]";
const char* kAbout = R"(Plays one level headless at the fixed step and writes what happened.

  --level N         level index (ini/maps/mapN.xml); default 0
  --mode M          normal, hard, survival or multiplayer; default normal
  --seed S          the battle's random seed; default 1
  --script FILE     a scenario file: level, mode, seed, the player's actions by step (build, upgrade,
                    sell, dig, call) and expected rows; --level, --mode and --seed given on the
                    command line override its own
  --player P        simple (calls the first wave and lets the others come, builds the cheapest tower on
                    the free place nearest a road whenever it can pay, upgrades when it has twice
                    the price) or script (only the script's actions); default simple
  --callup C        icons (the call-up icons' rules) or none (each wave follows the last at once);
                    default icons
  --max-seconds T   simulated seconds before an endless battle is stopped; default 1800
  --out DIR         writes summary.json, plot.png and plot.svg there (per seed: seed-S/ in a sweep)
  --sweep N         runs N seeds from --seed on, in parallel over the cores, and reports the spread
                    of lives left and stars (min, median, max)
  --jobs J          parallel runs of a sweep; default the number of cores
  --resources DIR   the game's resources; default the source tree's
  --quiet           no per-wave table and no log lines
  --help            this text

Prints the per-wave table and the JSON summary (result, stars, lives, money earned and spent,
kills per tower kind, creeps through per wave, simulated and real duration, the final state hash).
Exits 1 when an expectation of the script did not hold or the level could not be played.
)";

// Level, mode and seed stay as text because empty means "not given": optionsFor() then leaves the
// scenario's own value alone. A sweep of 0 means a single run, and jobs of 0 means one per core.
struct Args {
    battlerun::Options options;
    std::string script, out, resources = VORLANE_RESOURCES_DIR;
    std::string level, mode, seed;
    int sweep = 0;
    int jobs = 0;
    bool quiet = false;
};

// Exits with 2, which keeps a wrong command line or unreadable script apart from the 1 of a battle
// that went wrong. Being noreturn, it lets callers use it as a plain check without returning a
// value after it.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "battlerun: %s\nusage: battlerun %s (--help for more)\n", what.c_str(), kUsage);
    std::exit(2);
}

// The whole text must be the number: strtol stops at the first character it cannot use, so for
// "12x" end points at the x and the option is refused. Empty text needs its own test, since there
// end already points at the terminator. The bound low is itself allowed.
long number(const std::string& option, const std::string& text, long low) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || value < low)
        fail(option + " takes a whole number of at least " + std::to_string(low));
    return value;
}

// Options are taken from left to right, so a repeated one overwrites the earlier, and --help ends
// the program as soon as it is reached. Words for the player, the call-up and the mode are checked
// after the loop, while level and seed are turned into numbers later, in optionsFor().
Args parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string o = argv[i];
        if (o == "--help" || o == "-h") {
            std::printf("usage: battlerun %s\n%s", kUsage, kAbout);
            std::exit(0);
        }
        // Moves the loop's own i on, so the value is not read again as an option. It takes the
        // next word whatever it looks like, even one that starts with dashes.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) fail(o + " needs a value");
            return argv[++i];
        };
        if (o == "--level")
            a.level = value();
        else if (o == "--mode")
            a.mode = value();
        else if (o == "--seed")
            a.seed = value();
        else if (o == "--script")
            a.script = value();
        else if (o == "--player")
            a.options.player = value();
        else if (o == "--callup")
            a.options.scenario.callUp = value();
        else if (o == "--max-seconds")
            a.options.maxSeconds = static_cast<double>(number(o, value(), 1));
        else if (o == "--out")
            a.out = value();
        else if (o == "--sweep")
            a.sweep = static_cast<int>(number(o, value(), 1));
        else if (o == "--jobs")
            a.jobs = static_cast<int>(number(o, value(), 1));
        else if (o == "--resources")
            a.resources = value();
        else if (o == "--quiet")
            a.quiet = true;
        else
            fail("unknown option '" + o + "'");
    }
    if (a.options.player != "simple" && a.options.player != "script") fail("--player is simple or script");
    if (a.options.scenario.callUp != "icons" && a.options.scenario.callUp != "none")
        fail("--callup is icons or none");
    if (!a.mode.empty() && a.mode != "normal" && a.mode != "hard" && a.mode != "survival" &&
        a.mode != "multiplayer")
        fail("--mode is normal, hard, survival or multiplayer");
    return a;
}

// Must run before sweep() forks: the children inherit the search path, the writable path, the log
// sink and the macros from this process and set up nothing themselves.
void setUpEngine(const Args& a, bool quiet) {
    if (quiet) eng::setLogSink([](const std::string&) {});
    auto* director = eng::Director::getInstance();
    director->setClock(std::make_unique<eng::ManualClock>());
    auto* files = eng::FileUtils::getInstance();
    files->setSearchPaths({a.resources});
    // The battle saves stars and progress: into a directory of its own, never the player's.
    char dir[] = "/tmp/battlerun-XXXXXX";
    // mkdtemp writes the name it chose over the X's, so dir has to be a writable array and not a
    // pointer to a literal.
    if (mkdtemp(dir)) files->setWritablePath(dir);
    Config& config = Config::shared();
    for (const auto& [key, value] : config.values()) sx::macros::set(key, value);
}

// Any other word gives normal. parse() has already refused unknown modes and optionsFor() skips an
// empty one, so the fallback is reached just for "normal".
GameMode modeOf(const std::string& word) {
    if (word == "hard") return GameMode::hard;
    if (word == "survival") return GameMode::survival;
    if (word == "multiplayer") return GameMode::multiplayer;
    return GameMode::normal;
}

// Layers the settings, weakest first: the defaults and parsed options, then the script file, then
// the level, mode and seed of the command line. The result depends on the arguments, the script
// and the offset alone, which sweep() relies on when it calls this twice for the same run.
battlerun::Options optionsFor(const Args& a, std::uint64_t seedOffset) {
    battlerun::Options options = a.options;
    if (!a.script.empty()) {
        // Loading the script may replace the call-up rule, so the command line's word is kept and
        // "none" is put back afterwards. "icons" is also the default and cannot be told from an
        // option not given, so the script's rule then stands.
        const std::string callUp = options.scenario.callUp;
        if (!options.scenario.load(a.script)) fail("the script [" + a.script + "] cannot be read");
        if (callUp == "none") options.scenario.callUp = callUp;
    }
    if (!a.level.empty()) options.scenario.level = static_cast<int>(number("--level", a.level, 0));
    if (!a.mode.empty()) options.scenario.mode = modeOf(a.mode);
    if (!a.seed.empty()) options.scenario.seed = static_cast<std::uint64_t>(number("--seed", a.seed, 0));
    // Added after the override, so it counts from whichever seed won: with --seed 10 the third run
    // of a sweep (offset 2) plays seed 12.
    options.scenario.seed += seedOffset;
    if (options.scenario.name.empty()) options.scenario.name = "battle";
    return options;
}

// The column order of samples.csv is a contract with sweep(), which reads the file back by
// position, so change both together. The loop runs over the money series and indexes the other two
// with it, so the three must have the same length.
void writeOutputs(const battlerun::Result& r, const std::string& dir) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/summary.json") << battlerun::toJson(r);
    std::ofstream samples(dir + "/samples.csv");
    samples << "seconds,money,lives,alive\n";
    for (size_t i = 0; i < r.money.time.size(); ++i)
        samples << r.money.time[i] << ',' << r.money.value[i] << ',' << r.lives_.value[i] << ','
                << r.alive.value[i] << '\n';
    const std::string title = "level " + r.level + ", " + r.mode + ", seed " + std::to_string(r.seed) + ": " +
                              r.result + ", " + std::to_string(r.stars) + " stars";
    const std::vector<battlerun::Panel> panels = {
        {"money", {r.money}}, {"lives", {r.lives_}}, {"creeps alive", {r.alive}}};
    // A plot that cannot be written gives a message and leaves the exit code as it is.
    for (const char* ext : {"png", "svg"})
        if (!battlerun::writePlot(dir + "/plot." + ext, title, panels))
            std::fprintf(stderr, "battlerun: [%s/plot.%s] cannot be written\n", dir.c_str(), ext);
}

int single(const Args& a) {
    const battlerun::Result r = battlerun::run(optionsFor(a, 0));
    if (!a.quiet) std::printf("%s", battlerun::waveTable(r).c_str());
    // Printed even with --quiet, which silences just the table and the log.
    std::printf("%s", battlerun::toJson(r).c_str());
    if (!a.out.empty()) writeOutputs(r, a.out);
    for (const std::string& f : r.failures) std::fprintf(stderr, "%s\n", f.c_str());
    if (r.waves.empty())
        std::fprintf(
            stderr,
            "battlerun: no wave started: level %s has no valid wave in the %s mode, or none was called\n",
            r.level.c_str(), r.mode.c_str());
    // A battle without a wave counts as failed even when no expectation broke, as nothing was
    // played.
    return r.failures.empty() && !r.waves.empty() ? 0 : 1;
}

// One seed in a child process (the simulation is single-threaded and keeps process-wide state):
// the child writes its summary and samples, the parent reads them back.
int sweep(const Args& a) {
    const std::string out =
        a.out.empty() ? std::filesystem::temp_directory_path().string() + "/battlerun-sweep" : a.out;
    // hardware_concurrency() may return 0 when the number is unknown; without the lower bound of 1
    // the loop below would wait for a child before it had started one.
    const int jobs = a.jobs > 0 ? a.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::vector<pid_t> running;
    // Blocks until some child ends, in whatever order they finish, and frees its place. The exit
    // status is not looked at: a run that died shows later by its missing summary.
    const auto reap = [&] {
        int status = 0;
        const pid_t done = wait(&status);
        running.erase(std::remove(running.begin(), running.end(), done), running.end());
    };
    for (int i = 0; i < a.sweep; ++i) {
        while (static_cast<int>(running.size()) >= jobs) reap();
        // Built in the parent, so that an unreadable script or a bad number stops the sweep at i =
        // 0, before a child exists.
        const battlerun::Options options = optionsFor(a, static_cast<std::uint64_t>(i));
        const pid_t pid = fork();
        if (pid == 0) {
            const battlerun::Result r = battlerun::run(options);
            writeOutputs(r, out + "/seed-" + std::to_string(options.scenario.seed));
            // _exit() skips the exit handlers and static destructors inherited from the parent,
            // and with them the flushing of stdio, so that is done by hand. The output files are
            // already closed when writeOutputs() returns.
            std::fflush(nullptr);
            _exit(0);
        }
        if (pid > 0) running.push_back(pid);
    }
    while (!running.empty()) reap();

    std::vector<int> lives, stars;
    // The panels stand in the order of the sample columns after the time, since they are filled by
    // index below.
    std::vector<battlerun::Panel> panels = {{"money", {}}, {"lives", {}}, {"creeps alive", {}}};
    std::string rows;
    for (int i = 0; i < a.sweep; ++i) {
        // Works out the seed again exactly as for the child, so that the directory name matches
        // the one the child wrote to.
        const std::uint64_t seed = optionsFor(a, static_cast<std::uint64_t>(i)).scenario.seed;
        const std::string dir = out + "/seed-" + std::to_string(seed);
        std::ifstream summary(dir + "/summary.json");
        std::stringstream text;
        text << summary.rdbuf();
        const std::string json = text.str();
        // Finds the first place of the key and reads the whole number behind it; -1 stands for a
        // missing key. The 4 counts the two quotes, the colon and the space: for "lives" the
        // number starts 5 + 4 = 9 characters on.
        const auto field = [&](const std::string& key) {
            const size_t at = json.find("\"" + key + "\": ");
            return at == std::string::npos ? -1 : std::atoi(json.c_str() + at + key.size() + 4);
        };
        // The run is left out of the lives, the stars and the panels alike, so "runs" in the
        // report can be smaller than the number asked for.
        if (json.empty()) {
            std::fprintf(stderr, "battlerun: seed %llu gave no summary\n",
                         static_cast<unsigned long long>(seed));
            continue;
        }
        lives.push_back(field("lives"));
        stars.push_back(field("stars"));
        rows += "seed " + std::to_string(seed) + ": lives " + std::to_string(lives.back()) + ", stars " +
                std::to_string(stars.back()) + "\n";
        std::ifstream samples(dir + "/samples.csv");
        std::string line;
        // Drops the header row.
        std::getline(samples, line);
        battlerun::Series s[3];
        while (std::getline(samples, line)) {
            double t, m, l, c;
            if (std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf", &t, &m, &l, &c) != 4) continue;
            const double v[3] = {m, l, c};
            for (int k = 0; k < 3; ++k) s[k].time.push_back(t), s[k].value.push_back(v[k]);
        }
        for (int k = 0; k < 3; ++k) panels[k].runs.push_back(s[k]);
    }
    // spread() below takes the first, middle and last element, so it must not meet an empty list.
    if (lives.empty()) return 1;
    // Takes a copy, so sorting leaves the caller's order alone. With an even count the median is
    // the upper of the two middle values: 3, 5, 8, 9 gives index 2, which is 8.
    const auto spread = [](std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return "{\"min\": " + std::to_string(v.front()) + ", \"median\": " + std::to_string(v[v.size() / 2]) +
               ", \"max\": " + std::to_string(v.back()) + "}";
    };
    if (!a.quiet) std::printf("%s", rows.c_str());
    std::printf("{\n    \"runs\": %zu,\n    \"lives\": %s,\n    \"stars\": %s\n}\n", lives.size(),
                spread(lives).c_str(), spread(stars).c_str());
    for (const char* ext : {"png", "svg"})
        battlerun::writePlot(out + "/sweep." + ext, "sweep of " + std::to_string(lives.size()) + " seeds",
                             panels);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Args a = parse(argc, argv);
    setUpEngine(a, a.quiet);
    return a.sweep > 0 ? sweep(a) : single(a);
}
