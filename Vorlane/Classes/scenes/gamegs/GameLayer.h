#pragma once

#include <string>
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/math/Color.h"
#include "engine/sprite/Sprite.h"
#include "game/BattleField.h"
#include "game/TowerPlace.h"
#include "sx/IntrusivePtr.h"
#include "sx/LayerExt.h"
#include "sx/Scroller.h"

class GameBoard;
class GameScene;

// The field that shows one board: the level's picture and decorations in a scroller ("mainlayer"),
// every unit, place and visual in its "objects" node drawn by -y, taps turned into builds and wave
// calls, and the board advanced once per frame in whole fixed steps (fast mode runs more).
class GameLayer : public sx::LayerExt, public BattleField {
public:
    // The steps per frame's worth of time in fast mode.
    static constexpr int kFastSpeed = 2;
    // The frame that marks a tower place on the field.
    static constexpr eng::Size kPlaceLookSize{64, 32};
    static constexpr eng::Color3B kPlaceColor{96, 72, 40};
    static constexpr eng::Color3B kInactivePlaceColor{70, 70, 70};

    static sx::IntrusivePtr<GameLayer> create(GameScene* scene, GameBoard* board);
    bool init(GameScene* scene, GameBoard* board);
    using sx::LayerExt::init;

    void loadLevel(int levelIndex, GameMode mode, const pugi::xml_node& levelNode) override;
    void startGame() override;
    eng::Size getFieldSize() const override { return _fieldSize; }
    TowerPlace* addTowerPlace(const TowerPlaseDef& definition, int index = -1) override;
    void removeTowerPlace(TowerPlace* place) override;
    TowerPlace* getTowerPlaceInLocation(const eng::Vec2& point) const override;
    TowerPlace* getSelectedTowerPlace() const override { return _selectedPlace.ptr(); }
    void excludeTower(const std::string& name) override { _excluded.push_back(name); }
    sx::NodeExt* getEventsOwner() override { return this; }
    void addUnitNode(Unit* unit, int zOrder) override;
    void removeUnitNode(Unit* unit) override;
    void onCreateUnit(Unit*) override {}
    void onDeathUnit(Unit*) override {}
    void onDeathCanceled(Unit*) override {}
    void onWaveFinished() override {}
    void onFinishGame(const FinishLevelParams& record) override;
    void onLevelFinished(const FinishLevelParams& record) override;
    float getWaveCooldown() const override { return _waveCooldown; }
    void createEffect(Unit* from, Unit* to, const std::string& effect) override;

    void update(float dt) override;
    // A tap at a point of the screen: builds on a free place, else calls a waiting wave.
    void onTap(const eng::Vec2& screenPoint);
    // The point in the scroller's own (field) coordinates.
    eng::Vec2 convertToGameSpase(const eng::Vec2& screenPoint) const;
    // The cheapest kind the player takes into battle and the level allows; empty when none.
    std::string cheapestTower() const;

    void setFastMode(bool on) { _fastMode = on; }
    bool isFastMode() const { return _fastMode; }
    // Adds a node to the objects node, drawn by -y.
    void addObject(eng::Node* node);
    eng::Node* getObjectsNode() const { return _objects.get(); }
    sx::Scroller* getMainLayer() const { return _scroller.ptr(); }
    eng::Sprite* getBackground() const { return _background.get(); }
    GameBoard* getGameBoard() const { return _board; }
    GameScene* getGameScene() const { return _scene; }
    const std::vector<sx::IntrusivePtr<TowerPlace>>& getTowerPlaces() const { return _places; }
    bool isRunning() const { return _running; }

private:
    void createDecoration(const pugi::xml_node& element, const std::string& file);
    void fitScroller();
    void showPlace(TowerPlace* place);

    GameScene* _scene = nullptr;
    GameBoard* _board = nullptr;
    sx::IntrusivePtr<sx::Scroller> _scroller;
    eng::RefPtr<eng::Node> _objects;
    eng::RefPtr<eng::Sprite> _background;
    eng::Size _fieldSize;
    float _waveCooldown = 20;
    std::vector<sx::IntrusivePtr<TowerPlace>> _places;
    sx::IntrusivePtr<TowerPlace> _selectedPlace;
    int _nextPlaceIndex = 0;
    std::vector<std::string> _excluded;
    bool _fastMode = false;
    bool _running = false;
    eng::RefPtr<eng::EventListenerTouchOneByOne> _touches;
};
