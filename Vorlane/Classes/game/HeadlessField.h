#pragma once

#include <string>
#include <vector>

#include "game/BattleField.h"
#include "game/TowerPlace.h"
#include "sx/NodeExt.h"

// The field without a scene: it keeps what a field layer would show (background, decorations,
// tower places, excluded towers, wave cooldown) so that a board loads and plays headless, holds the
// unit nodes as its children, and writes each call of the battle into a journal ("add 3
// creep_runner", "death 3", "finish lives=18 stars=2", ...) that tests and tools read. Level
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
    static constexpr float kPlaceClickRadius = TowerPlace::kClickRadius;

    static sx::IntrusivePtr<HeadlessField> create();

    void loadLevel(int levelIndex, GameMode mode, const pugi::xml_node& levelNode) override;
    void startGame() override { _started = true; }
    eng::Size getFieldSize() const override { return _size; }
    TowerPlace* addTowerPlace(const TowerPlaseDef& definition, int index = -1) override;
    void removeTowerPlace(TowerPlace* place) override;
    TowerPlace* getTowerPlaceInLocation(const eng::Vec2& point) const override;
    TowerPlace* getSelectedTowerPlace() const override { return _selected.ptr(); }
    // The place the build menu would act on (tests and tools choose it).
    void selectTowerPlace(TowerPlace* place) { _selected = place; }
    void excludeTower(const std::string& name) override { _excluded.push_back(name); }
    sx::NodeExt* getEventsOwner() override { return this; }
    void addUnitNode(Unit* unit, int zOrder) override;
    void removeUnitNode(Unit* unit) override;
    void onCreateUnit(Unit* unit) override;
    void onDeathUnit(Unit* unit) override;
    void onDeathCanceled(Unit* unit) override;
    void onWaveFinished() override;
    void onFinishGame(const FinishLevelParams& record) override;
    void onLevelFinished(const FinishLevelParams& record) override;
    void createEffect(Unit* from, Unit* to, const std::string& effect) override;
    void onFirstWave() override { _journal.push_back("firstwave"); }
    void onStartWave(int waveNumber) override {
        _journal.push_back("startwave " + std::to_string(waveNumber));
    }

    const std::vector<std::string>& journal() const { return _journal; }
    void clearJournal() { _journal.clear(); }
    // The journal lines that start with the word (e.g. "death").
    size_t countJournal(const std::string& word) const;
    const FinishLevelParams* finishRecord() const { return _finished ? &_finish : nullptr; }

    // "shake" (a float strength), as the field layer takes it.
    bool setProperty(const std::string& name, const std::string& value) override;
    using sx::NodeExt::setProperty;

    const std::string& getBackground() const { return _background; }
    const std::vector<Decoration>& getDecorations() const { return _decorations; }
    std::vector<eng::Vec2> getBasePoints() const override;
    float getWaveCooldown() const override { return _waveCooldown; }
    // The places on the field, in the order they were added.
    const std::vector<sx::IntrusivePtr<TowerPlace>>& getTowerPlaces() const { return _places; }
    // The place of that index on the field; null when there is none.
    TowerPlace* getTowerPlace(int index) const;
    // The shot visuals the battle asked for, by type and ends ("fire 3>5", "laser 2>7"): a headless
    // field makes none.
    const std::vector<std::string>& getVisuals() const { return _visuals; }
    const std::vector<std::string>& getExcludedTowers() const { return _excluded; }
    bool isStarted() const { return _started; }
    const std::vector<float>& getShakes() const { return _shakes; }

private:
    std::string _background;
    std::vector<Decoration> _decorations;
    float _waveCooldown = 20;
    std::vector<sx::IntrusivePtr<TowerPlace>> _places;
    sx::IntrusivePtr<TowerPlace> _selected;
    int _nextPlaceIndex = 0;
    std::vector<std::string> _visuals;
    std::vector<std::string> _excluded;
    eng::Size _size;
    bool _started = false;
    std::vector<float> _shakes;
    std::vector<std::string> _journal;
    bool _finished = false;
    FinishLevelParams _finish;
};
