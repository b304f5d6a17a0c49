#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "sx/IntrusivePtr.h"
#include "sx/LayerExt.h"
#include "sx/LayerLoader.h"

// The loading screen of a level: "ini/gamescene/loading.xml" ("ini/gamescene/online_loading.xml"
// in a duel) over a loader with its progress bar. It preloads the texture atlases of the groups the
// level needs: one per unit name of the mode's waves, "game", and "hero" + (n + 1) for each
// selected hero n, as the description's "resources" element names them (children with "name" and
// "path"; several children of one name make one group). Its parameter "minloading_duration"
// (default -1: none) is the loader's minimal duration. Then the battle scene is pushed; when the
// player comes back to this scene it closes itself 2 seconds later.
class LoadLevelScene : public eng::Scene {
public:
    static constexpr const char* kDescription = "ini/gamescene/loading.xml";
    static constexpr const char* kOnlineDescription = "ini/gamescene/online_loading.xml";
    static constexpr float kCloseDelay = 2;

    static sx::IntrusivePtr<LoadLevelScene> create(int level, int mode, bool withBot);
    void onEnter() override;

    int getLevel() const { return _level; }
    int getMode() const { return _mode; }
    sx::LayerExt* getLayer() const { return _layer.ptr(); }
    sx::LayerLoader* getLoader() const { return _loader.ptr(); }
    // The groups asked for, in order, and the atlas files they came to.
    const std::vector<std::string>& getGroups() const { return _groups; }
    const std::vector<std::string>& getAtlases() const { return _atlases; }

    // The unit names of the creeps of a level file's wave list for the mode, in order, each once.
    static std::vector<std::string> unitNames(const std::string& levelFile, int mode);
    // "map" + level + ".xml" (or "online_" + level + ".xml" in a duel) in "ini/maps".
    static std::string levelFile(int level, int mode);

private:
    bool initLevel(int level, int mode, bool withBot);
    void onLoaded();

    int _level = 0;
    int _mode = 1;
    bool _withBot = false;
    bool _battleShown = false;
    sx::IntrusivePtr<sx::LayerExt> _layer;
    sx::IntrusivePtr<sx::LayerLoader> _loader;
    std::vector<std::string> _groups;
    std::vector<std::string> _atlases;
};
