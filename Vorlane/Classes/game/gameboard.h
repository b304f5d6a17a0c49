#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/base/Ref.h"
#include "game/BattleField.h"
#include "game/BattleReports.h"
#include "game/BoardRandom.h"
#include "game/FinishLevelParams.h"
#include "game/GameMode.h"
#include "game/LevelStartParams.h"
#include "game/RouteSubType.h"
#include "game/SkillParams.h"
#include "game/TargetGrid.h"
#include "game/TowerPlaseDef.h"
#include "game/TripleRoute.h"
#include "game/UnitLayer.h"
#include "game/WaveCallUp.h"
#include "game/WaveGenerator.h"
#include "game/unit/Hero.h"
#include "game/unit/Unit.h"
#include "sx/Events.h"
#include "sx/IntrusivePtr.h"
#include "sx/Observer.h"

// The simulation of one level. loadLevel reads the level file "ini/maps/map<N>.xml" (routes,
// tower places, event lists, the parameters and waves of the mode) and sets the board up on its
// field; the board then owns every unit of the battle and advances it in fixed steps (update):
// targets, unit updates, deaths, escapes, the end of waves and of the battle, with its stars,
// score and saved progress. It also answers the route queries of creeps, heroes and abilities.
//
// A battle replays exactly from its level, mode, seed and inputs: the step is fixed, the board
// draws from its own random stream, unit ids count from 1 per battle, and everything the loop
// walks is ordered by insertion or by id (stateHash says where two runs part).
class TowerPlace;

class GameBoard : public eng::Ref {
public:
    using UnitPtr = Unit::Pointer;
    using Units = std::vector<UnitPtr>;
    using FinishObserver = sx::ObServer<GameBoard, std::function<void(bool)>>;
    // One simulation step; fast mode runs more of them per frame.
    static constexpr float kStep = 1.f / 60;

    static sx::IntrusivePtr<GameBoard> create();
    // Reads the abilities' distance to road and grants the first-start bonus items.
    virtual bool init();
    ~GameBoard() override;

    // Not owned; it must outlive the board's use of it. Without a field the board still loads.
    void setField(BattleField* field) { _field = field; }
    BattleField* getField() const { return _field; }

    virtual void loadLevel(int levelIndex, GameMode mode);
    // After the scene has loaded the field's own files. Nothing on the plain board.
    virtual void onLoadFinished() {}
    virtual void startGame();

    // Each reader clears its output first.
    void loadLevelParams(const pugi::xml_node& node);
    // `file` names the level in log lines about refused values.
    static void loadRoutes(std::map<int, TripleRoute>& routes, const pugi::xml_node& node,
                           const std::string& file = "");
    static void loadRoute(Route& points, const pugi::xml_node& node, const std::string& file = "");
    static void loadTowerPlaces(std::vector<TowerPlaseDef>& places, const pugi::xml_node& node,
                                const std::string& file = "");
    static void loadEvents(std::map<std::string, sx::EventsList>& events, const pugi::xml_node& node);

    // Runs that event list on the field; an unknown name does nothing.
    void runEvent(const std::string& name);
    const std::map<std::string, sx::EventsList>& getEvents() const { return _events; }

    // The line a new creep of that layer walks. subType (-1 random, 0 main, 1 left, 2 right) is
    // resolved in place. Empty, with a log line, when the level has no route for it: the caller
    // makes no creep then. A copy: the route list may be replaced while a creep walks it.
    Route getRandomRoute(int layer, int routeIndex, int& subType);
    // A copy of the route whose main line passes nearest the point, nearer than distance (which
    // receives the distance found); an empty route, distance unchanged, when none is.
    TripleRoute getRoute(int unused, const eng::Vec2& point, float& distance, bool skipHeroOnly) const;
    // Distance from the point to the route's main line (2e36 for a line under two points); true
    // when it is below maxDistance.
    static bool checkPointOnRoute(const eng::Vec2& point, const TripleRoute& route, float maxDistance,
                                  float* outDistance = nullptr);
    // True as soon as a route of that layer (any route for 7) passes the test above, in order.
    static bool checkPointOnRoute(const std::vector<TripleRoute>& routes, const eng::Vec2& point,
                                  float maxDistance, int layer, float* outDistance = nullptr);

    virtual const std::vector<TripleRoute>& getCreepsRoutes() const { return _routes; }
    virtual void setCreepsRoutes(std::vector<TripleRoute> routes) { _routes = std::move(routes); }
    virtual GameMode getGameMode() const { return _mode; }
    virtual int getCurrentLevelIndex() const { return _levelIndex; }

    // A new battle's stream and unit numbering (the battle scene seeds it; tests and replays too).
    void setSeed(std::uint64_t seed);
    BoardRandom& random() { return _random; }
    int nextUnitId() { return ++_lastUnitId; }
    // The sink of achievements, analytics and the leaderboard (the standard one by default).
    void setReports(BattleReports* reports) { _reports = reports ? reports : &BattleReports::standard(); }

    // One step of the battle (the field calls it with kStep).
    virtual void update(float dt);
    // Runs as many whole steps as the frame time (times the speed) holds, the rest carried over.
    void advance(float frameSeconds, int speed = 1);
    double getBattleTime() const { return _battleTime; }
    long long getStepCount() const { return _steps; }

    void addUnit(const UnitPtr& unit);
    // A unit an ability placed for a limited time (it is added too); it leaves when its time is up.
    void addTimedUnit(const UnitPtr& unit, float seconds);
    // A creep of that description ("ini/units/" + name + ".xml"); null when there is none.
    UnitPtr buildCreep(const std::string& name);
    // A creep on a route of the level (the waves); null, changing nothing, when it cannot be made.
    UnitPtr createCreep(const std::string& name, int subType, int routeIndex);
    // A creep on the given points, standing at the position (battle events).
    UnitPtr createCreep(const std::string& name, const std::vector<eng::Vec2>& points,
                        const eng::Vec2& position);
    // A bonus item used in battle, placed only near a route of its layer.
    UnitPtr createBonusItem(const eng::Vec2& point, const std::string& name);
    void getTargetsByRadius(Units& list, const eng::Vec2& point, float radius) const;
    void lockUnits();
    void unlockUnits();
    bool isLocked() const { return _lock > 0; }

    void refreshTargetsForTowers();
    // The targets the unit would hold after this frame's choice, by the plain walk of the units
    // vector: the reference the grid-backed choice keeps to.
    Units chooseTargetsByScan(const Unit* unit) const;
    bool checkAvailableTarget(const Unit* target, const Unit* attacker) const;
    bool checkTargetBySector(const Unit* target, const Unit* attacker) const;
    void applyDamageBySector(Unit* attacker);
    // The attacker's shot visual toward the target, on the field.
    void showShotEffect(Unit* from, Unit* to);

    // Towers on tower places (BoardTowers.cpp). Building and upgrading charge only what was built;
    // without the money nothing changes (building plays the cancel sound).
    UnitPtr createTower(const std::string& kind, TowerPlace* place, bool pay);
    // On the field's selected place, or on the place under the point; none without a place.
    UnitPtr createTower(const std::string& kind, bool pay);
    UnitPtr createTower(const std::string& kind, const eng::Vec2& point, bool pay);
    // The unit of that kind and level ("ini/units/" + kind + level + ".xml"), taking the state
    // timer and charges of the previous tower when one is given; null when it cannot be made.
    UnitPtr buildTower(const std::string& kind, unsigned level, const Unit* previous);
    // The tower of the next level in place of this one, or null (nothing changed).
    UnitPtr upgradeTower(const UnitPtr& tower, bool ignoreLaboratory, bool pay);
    // Takes the tower off the field, leaving an active place with its index; selling refunds the
    // sell price of its level. False when the tower is not on the board.
    bool removeTower(const UnitPtr& tower, bool sell);
    // The first tower (in unit order) nearer than 10 to the point.
    UnitPtr getTowerInLocation(const eng::Vec2& point) const;
    // Digs out an inactive place for the dig cost; refused (cancel sound) without the money.
    bool activateTowerPlace(TowerPlace* place);
    bool isTowerPlace(const eng::Vec2& point) const;
    // The index of the place the tower stands on (-1 when it is not a built tower).
    int getTowerPlaceIndex(const Unit* tower) const;

    virtual void dispatchDeathUnits();
    void preDeath(const UnitPtr& unit);
    // The unit's death has played: score, and it leaves the field.
    void death(Unit* unit);
    // The unit leaves the battle (got through, expired, sold); a creep that finished its route
    // costs its lives.
    void remove(const UnitPtr& unit);
    void finishGame();
    void event_levelFinished();
    // The first-start bonus items, once per installation.
    void checkDefaultBonusesItems();
    // Empties the battle: every unit is cleared and let go.
    void clear();

    virtual void onDamage(Unit* damager, Unit* target, float damage);
    virtual void onKill(Unit* killer, Unit* victim);
    // Updates the unit's skills; true when one of them has taken the unit over for this frame
    // (then only that one runs). A dying unit's skills do nothing.
    virtual bool updateUnitSkills(Unit* unit, float dt);
    // The same for any list of a unit's skills (a hero's active skills).
    static bool runSkills(Unit* unit, const std::vector<sx::IntrusivePtr<UnitSkill>>& skills, float dt);
    // The first part of every step: timed ability units expire, air strikes fall.
    void updateSkills(float dt);
    // Puts an ability on the field: `count` units of that description near the point (the skills
    // file's level-0 entry, when there is one, gives count and lifetime). The point must lie near a
    // road of the unit's layer. Null, with nothing made, when it does not, when the name is not a
    // unit or the point not a number (names and points may come from the other player), or when a
    // landing would have no lifetime.
    UnitPtr createActiveSkillUnit(const std::string& name, const eng::Vec2& point, float lifetime,
                                  unsigned count);
    // The player's air strike: "airplane_earth" over an earth road, else "airplane_water" over a
    // sea road; null when the point is near neither.
    UnitPtr createAirStrike(const eng::Vec2& point);
    const SkillParams& getSkillParams() const { return _skillParams; }
    // The air strikes in flight (the board steps them and ends them on clear).
    const Units& getAirbombs() const { return _airbombs; }
    virtual bool isDeathUnit(const Unit* unit) const { return unit->getCurrentHealth() <= 0; }
    virtual int getScoreForUnit(const Unit* unit) const;

    // The waves: the generator reads the mode's waves element at load and starts with the game.
    WaveGenerator& getWaveGenerator() { return _waves; }
    const WaveGenerator& getWaveGenerator() const { return _waves; }
    // How waves are called up; not owned (null: the icon rules, with the field's cooldown and
    // "max_score_for_start_wave"). Set it before loadLevel.
    void setWaveCallUp(WaveCallUp* callUp);
    WaveCallUp& getWaveCallUp() { return *_callUp; }
    // The call-up started the waiting wave: the bonus (when above 0) is paid, the waves resume.
    void startCalledWave(int bonus);
    // The bonus money paid for early calls in this battle.
    int getCallBonusPaid() const { return _callBonusPaid; }
    virtual void pauseWaves() {}
    virtual void resumeWaves() { _waves.resume(); }
    // What the wave generator tells the board.
    virtual void onPredelayWave(const WaveInfo& wave, float delay);
    virtual void onStartWave(const WaveInfo& wave);
    virtual void onFinishWave();
    virtual void onFinishWaves();

    // What the waves tell the board.
    void setAllWavesGenerated(bool all) { _allWavesGenerated = all; }
    void setWaveFinished() { _waveFinished = true; }
    void setGameStarted() { _gameStarted = true; }
    void addWaveFinished() { ++_finish.wavesFinished; }
    virtual bool isGameStarted() const { return _gameStarted; }
    bool isGameFinished() const { return _finished; }

    const Units& getUnits() const { return _units; }
    const Units& getPendingUnits() const { return _pending; }
    const Units& getDyingUnits() const { return _dying; }
    // Damage dealt and kills, by the id of the unit credited.
    const std::map<int, float>& getDamageDealt() const { return _damageDealt; }
    struct Kill {
        int id;
        std::string name;
        int type;
        float exp;
    };
    const std::map<int, std::vector<Kill>>& getKills() const { return _kills; }
    UnitPtr findUnit(int id) const;

    // Heroes, in creation order. createHero loads "ini/units/hero/hero<index+1>.xml"; null (and
    // nothing added) for an index outside the known heroes or a description that does not load.
    // level -1 and empty slot levels: the stored ones.
    sx::IntrusivePtr<Hero> createHero(int index, const eng::Vec2& point, int level,
                                      const std::vector<unsigned>& skillLevels);
    const std::vector<sx::IntrusivePtr<Hero>>& getHeroes() const { return _heroes; }
    // The hero walks along the roads to the point; false when no road leads there.
    bool moveHero(Hero* hero, const eng::Vec2& point);
    // The paid return: a dead hero comes back at once for the resurrection cost in gold, once per
    // death; false (nothing paid) when the hero is alive, already bought back or gold is short.
    bool resurrectHero(Hero* hero);
    // When not empty, the heroes of the next battles instead of the player's selection.
    static std::vector<int> heroesOnLevel;
    FinishObserver& observerFinish() { return _finishObserver; }
    float getDistanceToRoad() const { return _skillParams.distance_to_road; }
    // "isometricValue", read once per board (range tests stretch vertical distances by it).
    float isometric() const;

    // A hash of the battle's state: units by id (type, position, health, state), counters, the
    // finish record and the random stream's position.
    std::uint64_t stateHash() const;
    // The same, as readable lines (one per unit), for finding where two runs part.
    std::string stateText() const;

    const LevelStartParams& getLevelParams() const { return _params; }
    const FinishLevelParams& getFinishParams() const { return _finish; }
    const std::vector<TowerPlaseDef>& getTowerPlaceDefs() const { return _placeDefs; }
    eng::Size getBoardSize() const { return _size; }
    // The mode's waves element as read, kept for the wave generator (null when the file has none).
    pugi::xml_node getWavesNode() const { return _wavesNode; }
    bool isEndlessWaves() const { return isEndlessMode(_mode); }
    // Whether this is the opponent's mirror in an online battle (its places are marked so).
    virtual bool isOpponentBoard() const { return false; }
    double getStartTime() const { return _startTime; }

protected:
    // The battle's counters (gears and lives); the online boards route them to their own kinds.
    virtual void setStartScore(int score);
    virtual void setStartHealth(int health);
    virtual void addLevelScore(int money);
    virtual void subHealth(int lives);
    virtual void writeGameScore();
    virtual int getLives() const;
    virtual void createHeroes();
    virtual void checkGameFinished();
    virtual void onFinishGame(bool win);
    // The call-up's step, then the generator's.
    virtual void updateWaves(float dt);
    // The tower table (and the heroes, when they come) re-check what the player has unlocked.
    virtual void recheckUnlocks();
    virtual void online_onGameStarted() {}
    virtual void online_onGameFinished() {}
    virtual void online_onWaveWasStarted() {}
    virtual void online_onCreepWasCreated(Unit* /*creep*/) {}
    // After every ability put on the field (the online board tells the other player).
    virtual void online_onSkillWasUsed(Unit* /*unit*/, const eng::Vec2& /*point*/) {}
    virtual void online_onBonusItemWasUsed(const std::string& /*name*/, const eng::Vec2& /*point*/) {}
    virtual void online_onTowerWasCreated(Unit* /*tower*/, TowerPlace* /*place*/) {}
    virtual void online_onTowerWasUpgraded(Unit* /*tower*/) {}
    virtual void online_onTowerWasSelled(Unit* /*tower*/) {}
    // The battle money (gears) and its spending; the online boards route them to their own kinds.
    virtual int getLevelScore() const;
    virtual void spendLevelScore(int price, const std::string& reason);

    int _startScore = 0;
    int _startHealth = 0;

private:
    bool heroesWanted() const;
    // A unit of the description, of the class its type (or, for the mine, its name) asks for.
    UnitPtr makeUnit(const std::string& name, int type);
    void clearAirbombs();
    void checkWaveFinished();
    bool hasCreeps() const;
    Units chooseTargets(const Unit* unit) const;
    Units keptTargets(const Unit* unit, size_t wanted) const;
    void reviveUnit(const UnitPtr& unit);
    bool isInsideBoard(const eng::Vec2& point) const;
    UnitPtr placeCreep(const UnitPtr& creep);
    void achievement(const std::string& key, int amount);
    // Each hero's experience for its kills and for the finished level (the player's own board).
    void awardHeroExperience();
    void towerAnalytics(const std::string& event, const Unit* tower);
    bool charge(unsigned price, const std::string& reason);
    void awardFirstTime(const std::string& key, int amount);

    BattleField* _field = nullptr;
    int _levelIndex = 0;
    GameMode _mode = GameMode::normal;
    struct LevelDocument {
        std::string text;
        pugi::xml_document document;
    };
    std::shared_ptr<LevelDocument> _document;
    pugi::xml_node _wavesNode;
    LevelStartParams _params;
    FinishLevelParams _finish;
    std::vector<TripleRoute> _routes;
    std::vector<sx::IntrusivePtr<Hero>> _heroes;
    std::vector<TowerPlaseDef> _placeDefs;
    std::map<std::string, sx::EventsList> _events;
    eng::Size _size;
    double _startTime = 0;

    Units _units;
    Units _pending;
    Units _dying;
    struct TimedUnit {
        UnitPtr unit;
        float secondsLeft;
    };
    std::vector<TimedUnit> _timed;
    int _lock = 0;
    std::map<int, float> _damageDealt;
    std::map<int, std::vector<Kill>> _kills;
    // Units already rewarded and counted: a unit dies, pays and counts once.
    std::set<int> _rewarded;
    std::set<int> _killed;
    std::set<int> _scored;
    bool _gameStarted = false;
    bool _allWavesGenerated = false;
    bool _finished = false;
    bool _waveFinished = false;
    bool _leaderboardReported = false;
    BoardRandom _random;
    int _lastUnitId = 0;
    double _battleTime = 0;
    float _frameRest = 0;
    long long _steps = 0;
    SkillParams _skillParams;
    Units _airbombs;
    mutable float _isometric = 0;
    BattleReports* _reports = &BattleReports::standard();
    FinishObserver _finishObserver;
    TargetGrid _grid;
    std::vector<int> _troopIndexes;
    std::vector<int> _otherIndexes;
    // The place index each built tower stands on, by unit id (an upgrade keeps the id).
    std::map<int, int> _towerPlaces;
    WaveGenerator _waves{this};
    std::unique_ptr<WaveCallUp> _ownCallUp;
    WaveCallUp* _callUp = nullptr;
    int _callBonusPaid = 0;
};
