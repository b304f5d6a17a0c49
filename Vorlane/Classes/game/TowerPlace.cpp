/*
 * Build spots on the field: each takes its state from a definition when made, and nearestAt turns
 * a click into one of them by asking checkClick for the ellipse verdict and the plain distance
 * together.
 */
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

TowerPlace* TowerPlace::nearestAt(const std::vector<sx::IntrusivePtr<TowerPlace>>& places,
                                  const eng::Vec2& point) {
    TowerPlace* nearest = nullptr;
    float best = 0;
    for (const auto& place : places) {
        float distance = 0;
        // The ellipse decides who is a candidate and the distance only ranks candidates. The test
        // for no nearest yet lets the first one in, since best starts at 0 and no distance is
        // below that.
        if (place->checkClick(point, &distance) && (!nearest || distance < best)) {
            nearest = place.ptr();
            best = distance;
        }
    }
    return nearest;
}
