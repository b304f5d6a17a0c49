/*
 * Turns settings files and command-line flags into one Settings value, driven by a single table
 * that also produces the help text. Each table row pairs a name with a setter that checks and
 * stores its value; apply() finds the row and words the error. parseSettings() runs files through
 * apply() first and flags second, so the later write wins. The first error ends parsing, and its
 * text tells the caller that the settings are unusable.
 */
#include "server/Settings.h"

#include <fstream>
#include <functional>
#include <sstream>

#include "server/FormDecoding.h"

namespace server {
namespace {

// The setter returns false to refuse a value; apply() then builds the message, so setters need not
// know their option's name.
struct Option {
    const char* name;
    const char* help;
    std::function<bool(Settings&, const std::string&)> set;
};

// Accepts whatever it is given, including an empty value, which is how a flag can blank out a
// setting made by a file.
std::function<bool(Settings&, const std::string&)> text(std::string Settings::*field) {
    return [field](Settings& s, const std::string& v) {
        s.*field = v;
        return true;
    };
}

// T is deduced from the field, so int and std::size_t settings share this setter. The cast is
// unchecked: the range given in the table must fit T. A refused value leaves the field as it was.
template <typename T>
std::function<bool(Settings&, const std::string&)> whole(T Settings::*field, std::int64_t min,
                                                         std::int64_t max) {
    return [=](Settings& s, const std::string& v) {
        const auto value = parseInteger(v, min, max);
        if (value) s.*field = static_cast<T>(*value);
        return value.has_value();
    };
}

// Same as whole(), but the member pointer is into Rules, so it has to be applied to s.rules rather
// than to the settings themselves.
std::function<bool(Settings&, const std::string&)> rule(std::int64_t Rules::*field, std::int64_t min,
                                                        std::int64_t max) {
    return [=](Settings& s, const std::string& v) {
        const auto value = parseInteger(v, min, max);
        if (value) s.rules.*field = *value;
        return value.has_value();
    };
}

// The fields are double but are read as integers from 0 to 100000. Zero must stay allowed, since
// it switches the rate limit off.
std::function<bool(Settings&, const std::string&)> ruleRate(double Rules::*field) {
    return [=](Settings& s, const std::string& v) {
        const auto value = parseInteger(v, 0, 100000);
        if (value) s.rules.*field = static_cast<double>(*value);
        return value.has_value();
    };
}

const std::vector<Option>& options() {
    // Built once, on the first call, and shared by apply() and settingsHelp(); a row added here is
    // both accepted and listed in the help.
    static const std::vector<Option> table = {
        {"host", "address to listen on (127.0.0.1)", text(&Settings::host)},
        {"port", "port to listen on (8088)", whole(&Settings::port, 0, 65535)},
        {"store", "sqlite (default), memory, or redis",
         [](Settings& s, const std::string& v) {
             s.store = v;
             return v == "sqlite" || v == "memory" || v == "redis";
         }},
        {"database", "SQLite file (vorlane-server.db)", text(&Settings::database)},
        {"redis", "Redis address host:port (127.0.0.1:6379)",
         [](Settings& s, const std::string& v) {
             // Splits at the last colon, so a host may contain colons itself: "::1:6379" gives
             // host "::1" and port 6379. Both fields are written only after the port has been
             // accepted, so a bad address changes neither.
             const auto colon = v.rfind(':');
             if (colon == std::string::npos || colon == 0) return false;
             const auto port = parseInteger(std::string_view(v).substr(colon + 1), 1, 65535);
             if (!port) return false;
             s.redisHost = v.substr(0, colon);
             s.redisPort = static_cast<int>(*port);
             return true;
         }},
        {"cert", "certificate file (PEM); with --key the server speaks https", text(&Settings::certificate)},
        {"key", "private key file (PEM) of --cert", text(&Settings::key)},
        {"data", "directory holding bots/ (the source tree's server/)", text(&Settings::dataDir)},
        {"client-id-key", "key of the hash client ids are stored under (empty)",
         text(&Settings::clientIdKey)},
        {"log", "request log: - (standard error), off, or a file", text(&Settings::log)},
        {"threads", "worker threads; each kept-alive connection holds one (512)",
         whole(&Settings::threads, 1, 16384)},
        {"backlog", "listen backlog (1024)", whole(&Settings::backlog, 1, 65535)},
        {"keep-alive", "seconds an idle connection is kept open (5)",
         whole(&Settings::keepAliveSeconds, 0, 3600)},
        {"keep-alive-requests", "requests per connection before it is closed (1000)",
         whole(&Settings::keepAliveRequests, 1, 1000000)},
        {"read-timeout-ms", "time-out reading a request (5000)", whole(&Settings::readTimeoutMs, 1, 600000)},
        {"write-timeout-ms", "time-out writing an answer (5000)",
         whole(&Settings::writeTimeoutMs, 1, 600000)},
        {"max-body", "largest request body in bytes (65536)", whole(&Settings::maxBodyBytes, 1024, 1 << 24)},
        {"ticket-ms", "a search not polled this long ends (5000)", rule(&Rules::ticketMs, 1, 3600000)},
        {"disconnect-ms", "a player silent this long in a duel has left (10000)",
         rule(&Rules::disconnectMs, 1, 3600000)},
        {"win-points", "rating points a round moves (25)", rule(&Rules::winPoints, 0, 1000000)},
        {"rate", "requests per second and session; 0: no limit (30)", ruleRate(&Rules::rate)},
        {"burst", "requests a session may send at once (60)", ruleRate(&Rules::burst)},
    };
    return table;
}

// Expects error to be empty on entry, because the result for a known name is read from it. Both
// callers stop at the first error, which keeps this true.
bool apply(Settings& settings, const std::string& name, const std::string& value, std::string& error) {
    for (const Option& option : options()) {
        if (name != option.name) continue;
        if (!option.set(settings, value)) error = "bad value [" + value + "] for " + name;
        return error.empty();
    }
    error = "unknown setting [" + name + "]";
    return false;
}

void readFile(const std::string& path, Settings& settings, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read settings file [" + path + "]";
        return;
    }
    std::string line;
    // Blank and comment lines are counted too, so the number in a message matches the line in the
    // file.
    for (int number = 1; std::getline(in, line) && error.empty(); ++number) {
        // The comment is cut before looking for '=', so an equals sign inside a comment is not
        // mistaken for a setting. It also means that a value in a file cannot contain '#', while
        // one given as a flag can.
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        const auto equals = line.find('=');
        const auto trim = [](std::string s) {
            // On a blank string the first search returns npos and everything is erased; the second
            // then yields npos + 1, which wraps to 0 and erases nothing more. The '\r' handles
            // files with Windows line ends.
            s.erase(0, s.find_first_not_of(" \t\r"));
            s.erase(s.find_last_not_of(" \t\r") + 1);
            return s;
        };
        if (trim(line).empty()) continue;
        if (equals == std::string::npos) {
            error = path + ":" + std::to_string(number) + ": expected name = value";
            break;
        }
        // Splits at the first '=', so "log = a=b" stores "a=b". A failure gets the place put in
        // front, as in "my.conf:3: unknown setting [prot]".
        if (!apply(settings, trim(line.substr(0, equals)), trim(line.substr(equals + 1)), error))
            error = path + ":" + std::to_string(number) + ": " + error;
    }
}

}  // namespace

// Two passes over the same arguments. Help wins over flag errors, since flags are not applied
// until the first pass is through. Several --config files are read in order, later ones overriding
// earlier ones.
SettingsParse parseSettings(const std::vector<std::string>& args, Settings defaults) {
    SettingsParse parse;
    parse.settings = std::move(defaults);
    // The file first, so that flags override it wherever --config stands.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            parse.help = true;
            return parse;
        }
        if (args[i] == "--config") {
            if (i + 1 == args.size()) {
                parse.error = "--config needs a file";
                return parse;
            }
            readFile(args[i + 1], parse.settings, parse.error);
            if (!parse.error.empty()) return parse;
        }
    }
    // This pass steps over --config together with its file name, which the first pass has already
    // dealt with.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--config") {
            ++i;
            continue;
        }
        if (args[i].rfind("--", 0) != 0) {
            parse.error = "unexpected argument [" + args[i] + "]";
            return parse;
        }
        std::string name = args[i].substr(2), value;
        const auto equals = name.find('=');
        // "--port=9000" is split here into "port" and "9000"; "--port 9000" takes the next
        // argument instead, whatever it looks like, even if it starts with dashes.
        if (equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.erase(equals);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            parse.error = args[i] + " needs a value";
            return parse;
        }
        if (!apply(parse.settings, name, value, parse.error)) return parse;
    }
    // True when exactly one of the two is set. It has to wait until both passes are done, because
    // the certificate may come from a file and the key from a flag.
    if (parse.settings.certificate.empty() != parse.settings.key.empty())
        parse.error = "--cert and --key go together";
    return parse;
}

std::string settingsHelp() {
    std::ostringstream out;
    out << "vorlane-server: the online duel server.\n\n"
           "usage: vorlane-server [--config FILE] [--NAME VALUE]...\n\n"
           "A settings file holds lines \"NAME = VALUE\" (# starts a comment); flags override it.\n\n";
    for (const Option& option : options()) {
        std::string name = std::string("  --") + option.name;
        // Pads the names to a 26-character column: "  --port" is 8 characters and gets 18 spaces.
        // A name too long for the column still gets one space before its help text.
        name.resize(std::max<std::size_t>(name.size() + 1, 26), ' ');
        out << name << option.help << "\n";
    }
    return out.str();
}

}  // namespace server
