#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace eng {

// One finger (or the left mouse button) from down to up. Locations are in design coordinates.
class Touch : public Ref {
public:
    Touch(int id, const Vec2& location)
        : _id(id), _start(location), _previous(location), _location(location) {}

    int getId() const { return _id; }
    const Vec2& getLocation() const { return _location; }
    const Vec2& getPreviousLocation() const { return _previous; }
    const Vec2& getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }

    void moveTo(const Vec2& location) {
        _previous = _location;
        _location = location;
    }

private:
    int _id;
    Vec2 _start, _previous, _location;
};

}  // namespace eng
