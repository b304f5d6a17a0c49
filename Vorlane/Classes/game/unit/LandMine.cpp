/*
 * Waits on the board until living creeps that have left kStateEnter come within the radius, then
 * damages them all in one update and sets its own health to zero.
 */
#include "game/unit/LandMine.h"

#include "game/gameboard.h"

LandMine::Pointer LandMine::create(GameBoard* board, const std::string& directory, const std::string& file) {
    return eng::createWithInit<LandMine>(board, directory, file);
}

void LandMine::update(float dt) {
    Unit::update(dt);
    GameBoard* board = getGameBoard();
    if (_exploded || !board || getCurrentHealth() <= 0) return;
    GameBoard::Units near;
    board->getTargetsByRadius(near, getPosition(), getRadius());
    GameBoard::Units creeps;
    for (const GameBoard::UnitPtr& unit : near)
        if (unit->getType() == kUnitCreep && unit->getCurrentHealth() > 0 &&
            unit->currentState() != kStateEnter)
            creeps.push_back(unit);
    if (creeps.empty()) return;
    // Set before the event and the damage, so an update reached from either cannot explode the
    // mine again.
    _exploded = true;
    runEvent("on_explode");
    for (const GameBoard::UnitPtr& creep : creeps) creep->applyDamage(this, 1);
    // It leaves through the board's death path, like any unit whose health ran out.
    setCurrentHealth(0);
}
