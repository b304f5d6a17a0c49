/*
 * Keeps the balances in one map and sends additions, settings and subtractions through change(),
 * which clamps, stores, persists on request and then notifies. reload() fills the map directly,
 * without events.
 */
#include "support/ScoreCounter.h"

#include "Config.h"
#include "support/UserData.h"

#include <algorithm>
#include <climits>

namespace {

// reload() counts from 0 up to this kind, so the stored kinds must stay numbered without gaps.
constexpr int kLastStoredKind = ScoreCounter::Tickets;

const char* spendingEvent(int kind) {
    switch (kind) {
        case ScoreCounter::Gold:
            return "SpentGold";
        case ScoreCounter::Tickets:
            return "SpentTickets";
        case ScoreCounter::Gears:
            return "SpentGears";
        default:
            return nullptr;
    }
}

}  // namespace

void ScoreCounter::onCreate() {
    reload();
}

void ScoreCounter::reload() {
    _values.clear();
    auto& data = UserData::shared();
    for (int kind = 0; kind <= kLastStoredKind; ++kind) {
        const int stored = data.get<int>(storeKey(kind), 0);
        // Stored values of 0 or less are left out; getMoney() answers 0 for them.
        if (stored > 0) _values[kind] = stored;
    }
}

int ScoreCounter::getMoney(int kind) const {
    const auto it = _values.find(kind);
    return it == _values.end() ? 0 : it->second;
}

void ScoreCounter::change(int kind, long long value, bool save) {
    const int clamped = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    // Stored before the event, so that an observer which reads or changes the same kind, as the
    // fuel timer's does, starts from the new balance.
    _values[kind] = clamped;
    if (save) UserData::shared().write<int>(storeKey(kind), clamped);
    observer(kind).pushevent(clamped);
}

void ScoreCounter::addMoney(int kind, int amount, bool save) {
    // Widened first, so that the sum cannot overflow before change() clamps it.
    change(kind, static_cast<long long>(getMoney(kind)) + amount, save);
}

void ScoreCounter::setMoney(int kind, int value, bool save) {
    change(kind, value, save);
}

void ScoreCounter::subMoney(int kind, int amount, bool save, const std::string& reason) {
    change(kind, static_cast<long long>(getMoney(kind)) - amount, save);
    const char* event = spendingEvent(kind);
    if (event && !reason.empty() && _spendingReport && Config::shared().get<bool>("useStatistic"))
        _spendingReport(event, reason, amount);
}
