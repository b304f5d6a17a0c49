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

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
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
