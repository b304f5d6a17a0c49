/*
 * Reads the bundled bot scripts into memory once and answers lookups from there. load walks the
 * table and fills files_, keyed by directory and name; find and names read that map alone, so a
 * lookup touches no file. A lookup without a name draws one from names and goes through find
 * again.
 */
#include "server/BotScripts.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "protocol/Scripts.h"

namespace server {
namespace {

struct Entry {
    std::string_view dir;
    std::string_view name;
    std::string_view file;  // relative to the data directory
};

constexpr Entry table[] = {
    {protocol::botsDir, "rookie", "bots/rookie.json"},
    {protocol::botsDir, "builder", "bots/builder.json"},
    {protocol::botsDir, "veteran", "bots/veteran.json"},
};

}  // namespace

BotScripts BotScripts::load(const std::string& dataDir) {
    BotScripts scripts;
    for (const Entry& entry : table) {
        const std::string path = dataDir + "/" + std::string(entry.file);
        std::ifstream in(path, std::ios::binary);
        // One missing file fails the whole load, so no partly filled object is returned.
        if (!in) throw std::runtime_error("bot script missing: [" + path + "]");
        std::ostringstream text;
        text << in.rdbuf();
        scripts.files_[{std::string(entry.dir), std::string(entry.name)}] = text.str();
    }
    return scripts;
}

std::optional<std::string> BotScripts::find(std::string_view dir, std::string_view name) const {
    if (name.empty()) {
        const auto choices = names(dir);
        if (choices.empty()) return std::nullopt;
        // One generator per thread, seeded on first use, so concurrent lookups share no engine
        // state.
        thread_local std::mt19937 random{std::random_device{}()};
        // Both bounds are inclusive: three choices give an index from 0 to 2.
        return find(dir, choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)]);
    }
    const auto it = files_.find(std::pair<std::string, std::string>(dir, name));
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> BotScripts::names(std::string_view dir) const {
    std::vector<std::string> out;
    for (const auto& [key, text] : files_)
        if (key.first == dir) out.push_back(key.second);
    return out;
}

}  // namespace server
