#pragma once

#include <cstdint>
#include <string>

namespace app {

// Command line of the desktop host.
struct Options {
    std::uint64_t frames = 0;  // 0: until the window closes (headless: kHeadlessFrames)
    std::string screenshot;    // write the last frame here (needs frames)
    bool headless = false;
    bool fullscreen = false;
    std::string resources;  // folder of the game's content
    std::string lang;       // device language; empty: the desktop locale's
    bool showcase = false;  // the engine showcase instead of the game
    std::string screen;     // a node description to open as the running scene
    std::string input;      // a script of timed input (ScriptedInput.h)
    bool help = false;
    std::string error;  // set when the command line is wrong
};

// A run with --headless and no --frames.
inline constexpr std::uint64_t kHeadlessFrames = 120;

// Reads the command line; error says what is wrong with it, flags that cannot go together
// included.
Options parseOptions(int argc, char** argv);
std::string usage(const char* program);

}  // namespace app
