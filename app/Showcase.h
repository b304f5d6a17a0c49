#pragma once

#include "engine/scene/Scene.h"

namespace app {

// A scene built in code that exercises the engine until the game's own scenes exist, with the
// screen description "ini/showcase/screen.xml" loaded on top of it.
eng::RefPtr<eng::Scene> createShowcaseScene();

}  // namespace app
