#pragma once

#include "sx/Observer.h"
#include "sx/Singlton.h"

#include <functional>
#include <map>
#include <string>

// Every numeric resource of the player and of the running battle, by kind. Kinds 0 to 6 start
// from the player data ("scores_" + kind); a change is written back there only when the caller
// asks (the persistent currencies always do). Nothing here checks for sufficient funds: callers
// compare getMoney() with the price first.
class ScoreCounter : public sx::Singlton<ScoreCounter> {
public:
    enum Kind : int {
        Gears = 0,
        Gold = 1,
        Lives = 2,
        Fuel = 3,
        FuelTimer = 4,
        Stars = 5,
        Tickets = 6,
        GameScore = 7,
        // The opponent's board in a duel.
        OnlineGears = 10,
        OnlineLives = 11,
        OnlineScore = 12,
    };
    using Observer = sx::ObServer<ScoreCounter, std::function<void(int)>>;
    // Spending with a reason, for analytics: event ("SpentGold", ...), where (the reason), count.
    using SpendingReport = std::function<void(const std::string&, const std::string&, int)>;

    void onCreate() override;
    // Reads kinds 0 to 6 from the player data again; every other kind starts at 0.
    void reload();

    int getMoney(int kind) const;
    // Values stay within the int range.
    void addMoney(int kind, int amount, bool save);
    void setMoney(int kind, int value, bool save);
    void subMoney(int kind, int amount, bool save, const std::string& reason = "");
    // Told after every change of the kind, with the new value.
    Observer& observer(int kind) { return _observers[kind]; }

    // Where spending is reported when "useStatistic" is on; none by default.
    void setSpendingReport(SpendingReport report) { _spendingReport = std::move(report); }

    static std::string storeKey(int kind) { return "scores_" + std::to_string(kind); }

private:
    friend class sx::Singlton<ScoreCounter>;
    ScoreCounter() = default;
    void change(int kind, long long value, bool save);

    std::map<int, int> _values;
    std::map<int, Observer> _observers;
    SpendingReport _spendingReport;
};

// The fuel refill works on these counters; the start-up code reaches both through this header.
#include "support/ScoreByTime.h"
