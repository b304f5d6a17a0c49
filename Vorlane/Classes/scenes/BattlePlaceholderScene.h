#pragma once

#include "engine/scene/Scene.h"
#include "sx/IntrusivePtr.h"
#include "sx/LayerExt.h"

// Stands where the battle scene will be: "ini/gamescene/battle_placeholder.xml" says which level
// and mode would start (macros "levelindex", from 1, and "mode_name", the language key of the
// mode: "mode_normal", "mode_hard", "mode_survival", "mode_multiplayer"). The back key returns.
class BattlePlaceholderScene : public eng::Scene {
public:
    static constexpr const char* kDescription = "ini/gamescene/battle_placeholder.xml";

    static sx::IntrusivePtr<BattlePlaceholderScene> create(int level, int mode, bool withBot);
    int getLevel() const { return _level; }
    int getMode() const { return _mode; }
    sx::LayerExt* getLayer() const { return _layer.ptr(); }

private:
    bool initLevel(int level, int mode);

    int _level = 0;
    int _mode = 1;
    sx::IntrusivePtr<sx::LayerExt> _layer;
};
