#pragma once

#include "engine/scene/Scene.h"
#include "sx/IntrusivePtr.h"
#include "sx/LayerExt.h"

// The title scene with the main menu: the description "ini/maings/mainlayer.xml" over a dark backdrop,
// and the main-menu music while it runs.
//
// The description may list texture atlases to load first ("resources"/"atlases", children with
// "path"; with "prefix", its frames are named "prefix::frame", as scenes::loadAtlases reads them);
// once they are in, the menu runs its event list "resourcesloaded" ("resourcesloaded2" when the
// configuration's "hideMoreButton" is on), and "showLogo" first unless "hideMainLogo" is on. The
// back key opens the question kQuitQuestion, whose buttons may call "exit", and closes it again.
// Its buttons call "pushGame" (pushes the campaign map), "exit" (ends the game), "settings" and
// "about" (screens not built yet: logged), "moreApps" and "showvideo" (platform services, none on
// the desktop), besides the callbacks of every layer.
class MainGS : public eng::Scene {
public:
    static constexpr const char* kDescription = "ini/maings/mainlayer.xml";
    // Opened by the back key, as the menu's child "quit".
    static constexpr const char* kQuitQuestion = "ini/maings/quit.xml";

    static sx::IntrusivePtr<MainGS> create();
    bool init() override;
    void onEnter() override;

    sx::LayerExt* getMenu() const { return _menu.ptr(); }

private:
    sx::IntrusivePtr<sx::LayerExt> _menu;
};
