#pragma once

#include <string>

#include "engine/math/Vec2.h"
#include "game/FinishLevelParams.h"
#include "game/GameMode.h"
#include "game/TowerPlaseDef.h"

namespace pugi {
class xml_node;
}
namespace sx {
class NodeExt;
}
class Unit;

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

    // A unit's node joins the field (drawn at that order) or leaves it.
    virtual void addUnitNode(Unit* unit, int zOrder) = 0;
    virtual void removeUnitNode(Unit* unit) = 0;
    // A creep (or other unit) was made for the battle, before it joins the board.
    virtual void onCreateUnit(Unit* unit) = 0;
    // A unit began to die; a heal brought a dying unit back.
    virtual void onDeathUnit(Unit* unit) = 0;
    virtual void onDeathCanceled(Unit* unit) = 0;
    // No creep is on the field after the first wave: waiting wave call-ups show at once.
    virtual void onWaveFinished() = 0;
    // The battle is over (the record is the board's finish record).
    virtual void onFinishGame(const FinishLevelParams& record) = 0;
    // The battle scene's copy of the record, for the victory or defeat window.
    virtual void onLevelFinished(const FinishLevelParams& record) = 0;
    // The shot visual named `effect` from one unit to another.
    virtual void createEffect(Unit* from, Unit* to, const std::string& effect) = 0;
};
