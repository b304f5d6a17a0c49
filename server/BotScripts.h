#pragma once

// The bot scripts the file script hands out: a fixed table of (directory, name) → bundled file.
// No path is ever built from a request; an entry not in the table is "not found".

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class BotScripts {
public:
    // Reads every file of the table from dataDir; throws std::runtime_error naming a missing one.
    static BotScripts load(const std::string& dataDir);

    // The text of the entry; an empty name picks one of the directory's entries at random.
    std::optional<std::string> find(std::string_view dir, std::string_view name) const;
    std::vector<std::string> names(std::string_view dir) const;

private:
    std::map<std::pair<std::string, std::string>, std::string, std::less<>> files_;
};

}  // namespace server
