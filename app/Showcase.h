#pragma once

#include "engine/scene/Scene.h"

namespace app {

// A scene built in code that exercises the engine until the game's own scenes exist.
eng::RefPtr<eng::Scene> createShowcaseScene();

}  // namespace app
