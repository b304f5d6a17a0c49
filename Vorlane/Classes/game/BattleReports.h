#pragma once

#include <map>
#include <string>

// Where a battle's reports go: achievements (named events with an amount), analytics records and
// the leaderboard. One sink, so that a test or the battle runner can record what a battle said;
// the standard one hands achievements to the achievement table and the rest to the platform
// services, which accept them.
class BattleReports {
public:
    using Record = std::map<std::string, std::string>;
    virtual ~BattleReports() = default;

    virtual void achievement(const std::string& key, int amount);
    virtual void analytics(const std::string& name, const Record& record);
    virtual void leaderboard(int levelIndex, long long value);

    static BattleReports& standard();
};
