/*
 * Walks a unit along its route from update() itself: on_move() and on_movefinish() switch _moving,
 * and move_update() is empty so that the mover is advanced here, independent of the unit's state.
 */
#include "game/unit/UnitUnstoppable.h"

UnitUnstoppable::Pointer UnitUnstoppable::create(GameBoard* board, const std::string& directory,
                                                 const std::string& file) {
    return eng::createWithInit<UnitUnstoppable>(board, directory, file);
}

void UnitUnstoppable::update(float dt) {
    if (_moving && !getMover().isFinished()) getMover().update(dt);
    Unit::update(dt);
}

void UnitUnstoppable::moveByRoute(const std::vector<eng::Vec2>& points) {
    Unit::moveByRoute(points);
    move();
}

void UnitUnstoppable::on_move() {
    _moving = true;
    Unit::on_move();
}

void UnitUnstoppable::on_movefinish() {
    _moving = false;
    Unit::on_movefinish();
}
