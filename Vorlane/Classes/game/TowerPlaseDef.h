#pragma once

#include "engine/math/Vec2.h"

// Where a tower may be built. An inactive place must be activated first; the opponent's flag
// marks places of the opponent's board in an online battle (it only changes their look).
struct TowerPlaseDef {
    eng::Vec2 position;
    bool active = true;  // a definition read from a level file defaults to inactive
    bool opponents = false;
};
