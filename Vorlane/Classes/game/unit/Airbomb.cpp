/*
 * Scatters three impact points around a strike point, then counts down to each explosion in battle
 * time. init draws the points first, because the description takes them as macros while it loads,
 * and then reads the fall times from the loaded actions. step counts these down, and explosion
 * turns each one that runs out into sector damage at its point.
 */
#include "game/unit/Airbomb.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/gameboard.h"
#include "sx/common/Conversions.h"
#include "sx/common/macros.h"

namespace {

// How long the named action of the unit runs; -1 when it has none.
float actionSeconds(const Unit& unit, const std::string& name) {
    const auto action = unit.getAction(name);
    // An action that never ends (a repeat forever) has no time to wait for.
    const auto* timed = dynamic_cast<const eng::FiniteTimeAction*>(action.ptr());
    return timed ? timed->getDuration() : -1.f;
}

}  // namespace

Airbomb::Pointer Airbomb::create(GameBoard* board, const std::string& directory, const std::string& file,
                                 const std::string& name, const eng::Vec2& point) {
    return eng::createWithInit<Airbomb>(board, directory, file, name, point);
}

bool Airbomb::init(GameBoard* board, const std::string& directory, const std::string& file,
                   const std::string& name, const eng::Vec2& point) {
    _point = point;
    std::vector<std::pair<std::string, std::string>> macros;
    for (int i = 1; i <= kBombs; ++i) {
        // Two separate statements fix the draw order, x before y, which a replay from the same
        // seed relies on. Draws of 0.5 and -1 put the bomb at +25, -50 from the strike point;
        // without a board it falls on the point itself.
        const float r1 = board ? board->random().uniform(-1.f, 1.f) : 0.f;
        const float r2 = board ? board->random().uniform(-1.f, 1.f) : 0.f;
        const eng::Vec2 bomb = point + eng::Vec2(r1 * 50, r2 * 50);
        _bombPoints.push_back(bomb);
        macros.emplace_back("airplane_bomb_posx" + std::to_string(i), sx::floatToStr(bomb.x));
        macros.emplace_back("airplane_bomb_posy" + std::to_string(i), sx::floatToStr(bomb.y));
    }
    {
        const sx::macros::Temporal scope(macros);
        if (!Unit::init(board, directory, file)) return false;
    }
    setName(name);
    for (int i = 1; i <= kBombs; ++i) {
        const std::string action = std::to_string(i) + "_bomb_move";
        float seconds = actionSeconds(*this, action);
        if (seconds < 0) {
            eng::log("air strike [%s] has no action [%s]; its bomb explodes at once", name.c_str(),
                     action.c_str());
            seconds = 0;
        }
        _drops.push_back({seconds, _bombPoints[static_cast<size_t>(i - 1)]});
    }
    _secondsLeft = actionSeconds(*this, "3_place");
    // The strike lasts at least as long as its slowest bomb: falls of 1, 1.2 and 1.4 with a
    // "3_place" of 1.3 give 1.4. A missing "3_place" counts as -1, so the bombs alone decide.
    for (const Drop& drop : _drops) _secondsLeft = std::max(_secondsLeft, drop.secondsLeft);
    runEvent("run");
    return true;
}

bool Airbomb::step(float dt) {
    for (auto it = _drops.begin(); it != _drops.end();) {
        it->secondsLeft -= dt;
        if (it->secondsLeft <= 0) {
            const eng::Vec2 point = it->point;
            // The drop leaves the list before its damage runs, so it cannot explode twice.
            it = _drops.erase(it);
            explosion(point);
        } else {
            ++it;
        }
    }
    _secondsLeft -= dt;
    return !_drops.empty() || _secondsLeft > 0;
}

void Airbomb::explosion(const eng::Vec2& point) {
    GameBoard* board = getGameBoard();
    if (!board) return;
    const eng::Vec2 position = getPosition();
    const int z = getLocalZOrder();
    // The damage call takes only the attacker, so the plane itself stands at the impact point
    // meanwhile; its position and draw order are put back afterwards.
    setPosition(point);
    board->applyDamageBySector(this);
    setPosition(position);
    setLocalZOrder(z);
    if (BattleField* field = board->getField())
        if (sx::NodeExt* layer = field->getEventsOwner()) layer->setProperty("shake", "1");
}
