#pragma once

#include <string>
#include <vector>

#include "Synth.h"

namespace soundgen {

struct Track {
    std::string name;  // the file's base name, "mainmenu" is audio/music/mainmenu.mp3
    Buffer samples;
    bool loop;  // loops ring into their own start; the two endings play once
};

// The game's music: the main menu, the map, a level's peaceful and battle loops, victory and
// defeat.
std::vector<Track> makeMusic();

}  // namespace soundgen
