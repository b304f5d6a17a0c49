#pragma once

#include <string>
#include <vector>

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
class TowerPlace;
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
    // The place made from the definition; null when it was skipped (its position lies in the
    // click area of a place on the field). A place gets the next index unless it is given one (a
    // sold tower's place keeps the index its tower was built on).
    virtual TowerPlace* addTowerPlace(const TowerPlaseDef& definition, int index = -1) = 0;
    // A tower was built on the place: it leaves the field.
    virtual void removeTowerPlace(TowerPlace* place) = 0;
    // The place whose click area holds the point (the nearest of those); null when none does.
    virtual TowerPlace* getTowerPlaceInLocation(const eng::Vec2& point) const = 0;
    // The place the player chose for the build menu; null when none is chosen.
    virtual TowerPlace* getSelectedTowerPlace() const = 0;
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
    // The first wave of the file is announced; a wave started (its 0-based number).
    virtual void onFirstWave() {}
    virtual void onStartWave(int /*waveNumber*/) {}
    // Seconds of the wave call-up countdown ("wave_cooldown").
    virtual float getWaveCooldown() const { return 20; }
    // Where heroes may start: the level's "base_point" decorations, in order.
    virtual std::vector<eng::Vec2> getBasePoints() const { return {}; }
    // A hero joined the battle.
    virtual void onCreateHero(Unit* /*hero*/) {}
    // The shot visual named `effect` from one unit to another.
    virtual void createEffect(Unit* from, Unit* to, const std::string& effect) = 0;
};
