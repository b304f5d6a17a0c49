#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/base/Ref.h"
#include "game/BattleField.h"
#include "game/FinishLevelParams.h"
#include "game/GameMode.h"
#include "game/LevelStartParams.h"
#include "game/RouteSubType.h"
#include "game/TowerPlaseDef.h"
#include "game/TripleRoute.h"
#include "game/UnitLayer.h"
#include "sx/Events.h"
#include "sx/IntrusivePtr.h"

// The simulation of one level. loadLevel reads the level file "ini/maps/map<N>.xml" (routes,
// tower places, event lists, the parameters and waves of the mode) and sets the board up on its
// field; the board then answers the route queries that creeps, heroes and abilities ask.
class GameBoard : public eng::Ref {
public:
    static sx::IntrusivePtr<GameBoard> create();
    virtual bool init() { return true; }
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
    // makes no creep then.
    const Route& getRandomRoute(int layer, int routeIndex, int& subType) const;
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
    // Where the start money and lives go; the counters take them over.
    // The battle's counters (gears and lives); the online boards route them to their own kinds.
    virtual void setStartScore(int score);
    virtual void setStartHealth(int health);
    virtual void createHeroes() {}
    virtual void online_onGameStarted() {}

    int _startScore = 0;
    int _startHealth = 0;

private:
    bool heroesWanted() const;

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
    std::vector<TowerPlaseDef> _placeDefs;
    std::map<std::string, sx::EventsList> _events;
    eng::Size _size;
    double _startTime = 0;
};
