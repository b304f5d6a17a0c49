#pragma once

#include <functional>
#include <string>

#include "engine/scene/Scene.h"
#include "scenes/SceneResources.h"

namespace app {

// The atlases every screen description may name frames of, by the names they are loaded under.
inline constexpr const char* kInterfaceAtlas = scenes::kInterfaceAtlas;
inline constexpr const char* kInterfaceAtlasName = scenes::kInterfaceAtlasName;

// Why the file cannot be opened as a screen, or empty when it can: it is missing from the content,
// does not parse, or is a template (its root names no type: other descriptions use it).
std::string screenProblem(const std::string& file);

// A scene named after the file, showing one node description (a screen, a dialog), as the host's
// --screen opens it: the interface atlas is loaded first, and a window (a LayerExt) closes on the
// back key as the game's windows do; any other node calls onClosed on the back key. Once the
// screen has left the scene (its close button, its back key), onClosed is called. A description
// that cannot be built gives an empty scene, with a log line naming the file.
eng::RefPtr<eng::Scene> createScreenScene(const std::string& file, std::function<void()> onClosed = {});

}  // namespace app
