#pragma once

#include <string>
#include <vector>

#include "game/BattleField.h"
#include "sx/NodeExt.h"

// The field without a scene: it keeps what a field layer would show (background, decorations,
// tower places, excluded towers, wave cooldown) so that a board loads and plays headless. Level
// events act on it as they would on the field layer.
class HeadlessField : public sx::NodeExt_, public BattleField {
public:
    struct Decoration {
        std::string name;
        eng::Vec2 position;
        float z = 0;  // 0: drawn by -y
        std::string action;
    };
    // The click area of a place (radius ellipse), inside which a later place is skipped.
    static constexpr float kPlaceClickRadius = 50;

    static sx::IntrusivePtr<HeadlessField> create();

    void loadLevel(int levelIndex, GameMode mode, const pugi::xml_node& levelNode) override;
    void startGame() override { _started = true; }
    eng::Size getFieldSize() const override { return _size; }
    bool addTowerPlace(const TowerPlaseDef& definition) override;
    void excludeTower(const std::string& name) override { _excluded.push_back(name); }
    sx::NodeExt* getEventsOwner() override { return this; }

    // "shake" (a float strength), as the field layer takes it.
    bool setProperty(const std::string& name, const std::string& value) override;
    using sx::NodeExt::setProperty;

    const std::string& getBackground() const { return _background; }
    const std::vector<Decoration>& getDecorations() const { return _decorations; }
    float getWaveCooldown() const { return _waveCooldown; }
    const std::vector<TowerPlaseDef>& getTowerPlaces() const { return _places; }
    const std::vector<std::string>& getExcludedTowers() const { return _excluded; }
    bool isStarted() const { return _started; }
    const std::vector<float>& getShakes() const { return _shakes; }

private:
    std::string _background;
    std::vector<Decoration> _decorations;
    float _waveCooldown = 20;
    std::vector<TowerPlaseDef> _places;
    std::vector<std::string> _excluded;
    eng::Size _size;
    bool _started = false;
    std::vector<float> _shakes;
};
