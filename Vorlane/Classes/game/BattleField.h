#pragma once

#include <string>

#include "engine/math/Vec2.h"
#include "game/GameMode.h"
#include "game/TowerPlaseDef.h"

namespace pugi {
class xml_node;
}
namespace sx {
class NodeExt;
}

// What a board needs of the field that shows it: the battle scene's field layer, or a headless
// stand-in for tests and tools. The board never reaches further into the scene.
class BattleField {
public:
    virtual ~BattleField() = default;

    // The field's own part of the level file: background, decorations, wave cooldown.
    virtual void loadLevel(int levelIndex, GameMode mode, const pugi::xml_node& levelNode) = 0;
    // The board has set the level up; the battle may begin.
    virtual void startGame() = 0;
    // Size of the scrollable content, which becomes the board size.
    virtual eng::Size getFieldSize() const = 0;
    // False when the place was skipped: its position lies in the click area of an earlier one.
    virtual bool addTowerPlace(const TowerPlaseDef& definition) = 0;
    // Leaves a tower out of the build menu.
    virtual void excludeTower(const std::string& name) = 0;
    // The node that the level's events act on (their owner).
    virtual sx::NodeExt* getEventsOwner() = 0;
};
