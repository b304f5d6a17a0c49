#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Synth.h"

namespace soundgen {

// Every sound effect of the game by its file's base name ("Click" is audio/sound/Click.mp3).
std::vector<std::pair<std::string, Buffer>> makeEffects();

}  // namespace soundgen
