// The battle's state as one number (and as text), for replays and tests that compare two runs.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/gameboard.h"
#include "support/ScoreCounter.h"

namespace {

// FNV-1a over the bytes of each value.
class Hasher {
public:
    // The value's bytes go in as they lie in memory, so T must be trivially copyable, and changing
    // a hashed value's type, say from int to long long, changes the result even when the number
    // stays the same.
    template <class T>
    void add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) _hash = (_hash ^ b) * 1099511628211ull;
    }
    std::uint64_t value() const { return _hash; }

private:
    std::uint64_t _hash = 14695981039346656037ull;
};

// Merges the joined, pending and dying units and sorts them by id, so a unit's move from one list
// to another does not change the result. The pointers are borrowed from the board and hold only
// while it keeps those units.
std::vector<const Unit*> unitsById(const GameBoard& board) {
    std::vector<const Unit*> units;
    for (const GameBoard::Units* list : {&board.getUnits(), &board.getPendingUnits(), &board.getDyingUnits()})
        for (const GameBoard::UnitPtr& unit : *list) units.push_back(unit.ptr());
    std::sort(units.begin(), units.end(),
              [](const Unit* a, const Unit* b) { return a->getId() < b->getId(); });
    return units;
}

}  // namespace

// The order of the add calls is part of the result: hashes can be compared only between runs that
// feed the same values in the same order.
std::uint64_t GameBoard::stateHash() const {
    Hasher h;
    h.add(_steps);
    for (const Unit* unit : unitsById(*this)) {
        h.add(unit->getId());
        h.add(static_cast<int>(unit->getType()));
        h.add(unit->getPosition().x);
        h.add(unit->getPosition().y);
        h.add(unit->getCurrentHealth());
        h.add(unit->currentState());
    }
    // The money comes from the shared counter, not from this board, so a change made there from
    // elsewhere shows in this hash too.
    const ScoreCounter& counter = ScoreCounter::shared();
    h.add(counter.getMoney(ScoreCounter::Gears));
    h.add(counter.getMoney(ScoreCounter::Lives));
    h.add(counter.getMoney(ScoreCounter::GameScore));
    h.add(_finish);
    h.add(_finished);
    // With the generator's draw count and state included, two runs whose units still agree already
    // differ once one of them has drawn an extra number.
    h.add(_random.draws());
    h.add(_random.state());
    return h.value();
}

// Floats are rounded to three decimals here, while the hash takes all their bits: 10.0001 and
// 10.0002 both print as 10.000, so equal texts do not prove equal hashes.
std::string GameBoard::stateText() const {
    std::string text;
    char line[160];
    std::snprintf(line, sizeof line, "step %lld draws %llu score %d killed %d%s\n", _steps,
                  static_cast<unsigned long long>(_random.draws()), _finish.score, _finish.creepsKilled,
                  _finished ? " finished" : "");
    text += line;
    for (const Unit* unit : unitsById(*this)) {
        std::snprintf(line, sizeof line, "%d %s type %d at %.3f,%.3f health %.3f state %d\n", unit->getId(),
                      unit->getName().c_str(), static_cast<int>(unit->getType()),
                      static_cast<double>(unit->getPosition().x), static_cast<double>(unit->getPosition().y),
                      static_cast<double>(unit->getCurrentHealth()), unit->currentState());
        text += line;
    }
    return text;
}
