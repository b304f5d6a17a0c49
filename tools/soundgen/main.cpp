// Writes the game's sound effects and music as WAV files, for tools/generate-sounds.sh to finish
// (reverb, loudness) and encode:
//
//   soundgen OUT_DIR
//
// writes OUT_DIR/sound/NAME.wav and OUT_DIR/music/NAME.wav (loops as NAME.loop.wav).
#include <cstdio>
#include <filesystem>

#include "Effects.h"
#include "Music.h"
#include "tools/common/ToolArgs.h"

int main(int argc, char** argv) {
    const auto args = tools::positionalArgs(
        argc, argv, "soundgen", "OUT_DIR",
        "Writes the sound effects to OUT_DIR/sound/ and the music to OUT_DIR/music/ as WAV files.\n", 1, 1);
    const std::filesystem::path out = args[0];
    std::filesystem::create_directories(out / "sound");
    std::filesystem::create_directories(out / "music");
    int written = 0;
    for (auto& [name, buffer] : soundgen::makeEffects()) {
        soundgen::normalise(buffer, 0.8f);
        soundgen::fadeOut(buffer, 0.01);
        if (!soundgen::writeWav((out / "sound" / (name + ".wav")).string(), buffer)) return 1;
        ++written;
    }
    for (const auto& track : soundgen::makeMusic()) {
        const std::string file = track.name + (track.loop ? ".loop.wav" : ".wav");
        if (!soundgen::writeWav((out / "music" / file).string(), track.samples)) return 1;
        ++written;
    }
    std::printf("soundgen: %d files in %s\n", written, out.string().c_str());
    return 0;
}
