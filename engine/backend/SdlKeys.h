#pragma once

#include <SDL_keycode.h>

#include "engine/input/KeyCode.h"

namespace eng {

// The engine's key for an SDL key; KeyCode::None for keys the game has no name for.
KeyCode keyCodeFromSdl(SDL_Keycode key);

}  // namespace eng
