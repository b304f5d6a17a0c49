#include "game/BattleReports.h"

#include "support/Achievements.h"

void BattleReports::achievement(const std::string& key, int amount) {
    Achievements::shared().process(key, amount);
}

// The platform's analytics and leaderboards take these and report nothing back.
void BattleReports::analytics(const std::string&, const Record&) {}
void BattleReports::leaderboard(int, long long) {}

BattleReports& BattleReports::standard() {
    static BattleReports reports;
    return reports;
}
