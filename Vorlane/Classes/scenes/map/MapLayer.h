#pragma once

#include <string>
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/sprite/Sprite.h"
#include "scenes/map/MapLocation.h"
#include "support/support.h"
#include "sx/IntrusivePtr.h"
#include "sx/LayerExt.h"
#include "sx/NodeExt.h"
#include "sx/SmartScene.h"

// The campaign map: "ini/map/maplayer.xml", its picture ("map") dragged sideways, one flag per
// reachable level joined by dotted curves, the unexplored part under a cover, and the windows
// that choose, unlock and start a level.
//
// The description's own elements: "locations" (campaign levels in order: location i is level i)
// and "locations_survival" (survival location j is level count + j), each a list of MapLocation;
// "resources"/"atlases" (children with "path" and "name": atlases loaded under that name, so
// that pictures can be "name::frame"). Its property "usedialog" (a bool) lets the no-fuel path
// show a dialog, when the configuration's "useDialogs" is on too.
//
// Missing data leaves the map usable: no description gives an empty map with a back button, a
// flag is made only for levels that have a location, and a selected level without one starts
// nothing; each of these logs a line naming what is missing.
class MapLayer : public sx::LayerExt {
public:
    static constexpr const char* kDescription = "ini/map/maplayer.xml";
    static constexpr const char* kFogOfWar = "ini/map/fog_of_war.xml";
    static constexpr float kDotStep = 18;
    // Below this distance a touch on the map is a tap (on a flag), not a drag.
    static constexpr float kTapDistance = 10;

    static sx::IntrusivePtr<MapLayer> create(const std::string& description = kDescription);
    // A smart scene with a new map as its main layer.
    static sx::IntrusivePtr<sx::SmartScene> createScene();
    ~MapLayer() override;

    void onEnter() override;
    void onExit() override;
    Callback get_callback_by_description(const std::string& name) override;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    bool setProperty(const std::string& property, const std::string& value) override;

    // Rebuilds flags, curves and the cover from the player's progress: at the start, after an
    // unlock, and when the map shows again with more levels passed.
    void activateLocations();
    void cb_showChoose(int level);
    void cb_gamelock(int level);
    void cb_unlock();
    void cb_game(int mode);
    void runLevel(int level, int mode);
    // The gift of the day, when the configuration uses it, more than one level is passed and
    // none was given today.
    void openDailyReward();

    const std::vector<MapLocation>& getLocations() const { return _locations; }
    const std::vector<MapLocation>& getSurvivalLocations() const { return _survival; }
    eng::Node* getMap() const { return _map.ptr(); }
    sx::MenuExt* getFlagsMenu() const { return _flags.ptr(); }
    // The flag of a level, or null.
    eng::Node* getFlag(int level) const;
    // The description file a flag was made from, by level.
    const std::string& getFlagFile(int level) const;
    const std::vector<sx::IntrusivePtr<eng::Sprite>>& getDots() const { return _dots; }
    int getSelectedLevel() const { return _selected; }
    // The window opened last (choose, unlock, locked...), while it is open.
    sx::LayerExt* getChooseWindow() const;
    bool hasFogFile() const { return _hasFog; }
    bool isStarLocked(int level) const;
    int getLevelCount() const { return static_cast<int>(_locations.size() + _survival.size()); }

private:
    bool initWithDescription(const std::string& description);
    void loadDescription(const std::string& description);
    void buildFallbackMenu();
    void fitMap();
    void createFlag(int level, int passed);
    void buildCurve(int level, bool animated);
    void updateFog(int passed);
    void updateStars();
    const MapLocation* location(int level) const;
    // Loads a window with this map as a callback directory, pushes it exclusively.
    sx::IntrusivePtr<sx::LayerExt> openWindow(const std::string& file);
    void pushWindow(sx::LayerExt* window);
    void closeChooseWindow(bool withExitEvent);
    void cb_shop(int layout, int tab);

    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    std::string _description;
    std::vector<MapLocation> _locations;
    std::vector<MapLocation> _survival;
    sx::IntrusivePtr<eng::Node> _map;
    sx::IntrusivePtr<sx::MenuExt> _flags;
    std::vector<sx::IntrusivePtr<eng::Sprite>> _dots;
    std::vector<std::string> _flagFiles;
    int _selected = -1;
    int _activatedPassed = -1;  // the passed levels the flags were built for
    bool _useDialog = false;
    bool _hasFog = false;
    bool _flagsEnabled = true;
    bool _dailyOffered = false;
    sx::IntrusivePtr<sx::LayerExt> _chooseWindow;
    sx::IntrusivePtr<ScrollTouchInfo> _drag;
    bool _dragMoved = false;
    eng::RefPtr<eng::EventListenerTouchOneByOne> _touches;
};

// Tells that a screen a button asks for is not part of the game yet; nothing else happens.
void logScreenNotBuilt(const std::string& screen);
