#pragma once

#include <string>

#include "engine/scene/Scene.h"

namespace app {

// The atlases every screen description may name frames of, by the names they are loaded under.
inline constexpr const char* kInterfaceAtlas = "images/ui/ui.atlas";
inline constexpr const char* kInterfaceAtlasName = "ui";

// A scene named after the file, showing one node description (a screen, a dialog), as the host's
// --screen opens it:
// the interface atlas is loaded first, and a window (a LayerExt) closes on the back key as the
// game's windows do. A description that cannot be built gives an empty scene, with a log line
// naming the file.
eng::RefPtr<eng::Scene> createScreenScene(const std::string& file);

}  // namespace app
