#pragma once

#include "game/unit/Unit.h"

// The bonus item "mine": it lies on the road and, when the first creep comes within its radius,
// hits every creep within that radius with its damage record once and is gone.
class LandMine : public Unit {
public:
    using Pointer = sx::IntrusivePtr<LandMine>;
    static Pointer create(GameBoard* board, const std::string& directory, const std::string& file);

    void update(float dt) override;
    bool hasExploded() const { return _exploded; }

private:
    bool _exploded = false;
};
