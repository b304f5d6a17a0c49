#include "game/TowerPlace.h"

#include "game/RadiusEllipse.h"

sx::IntrusivePtr<TowerPlace> TowerPlace::create(const TowerPlaseDef& definition, int index) {
    return eng::createWithInit<TowerPlace>(definition, index);
}

bool TowerPlace::init(const TowerPlaseDef& definition, int index) {
    if (!eng::Sprite::init()) return false;
    _active = definition.active;
    _opponents = definition.opponents;
    setPosition(definition.position);
    setIndex(index);
    return true;
}

void TowerPlace::setIndex(int index) {
    _index = index;
    setName("towerplace" + std::to_string(index));
}

void TowerPlace::setActive(bool active) {
    // The value given is stored: a place can be closed again (the online mirror does).
    _active = active;
}

bool TowerPlace::checkClick(const eng::Vec2& point, float* distance) const {
    if (distance) *distance = getPosition().distance(point);
    return checkRadiusByEllipse(getPosition(), point, kClickRadius);
}
