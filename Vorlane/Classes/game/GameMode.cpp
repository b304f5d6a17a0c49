/*
 * Maps a mode to its level file, to the elements read inside that file and to its word in event
 * names. The switches have no default label, so a value outside the enum falls past them to the
 * empty string.
 */
#include "game/GameMode.h"

const char* levelParamsElement(GameMode mode) {
    switch (mode) {
        case GameMode::normal:
        case GameMode::multiplayer:
            return "normal";
        case GameMode::hard:
            return "hard";
        case GameMode::survival:
            return "survival";
    }
    return "";
}

const char* levelWavesElement(GameMode mode) {
    switch (mode) {
        case GameMode::normal:
        case GameMode::multiplayer:
            return "waves";
        case GameMode::hard:
            return "waves_hard";
        case GameMode::survival:
            return "waves_survival";
    }
    return "";
}

const char* gameModeWord(GameMode mode) {
    switch (mode) {
        case GameMode::normal:
            return "normal";
        case GameMode::hard:
            return "hard";
        case GameMode::survival:
            return "survival";
        case GameMode::multiplayer:
            return "multiplayer";
    }
    return "";
}

bool isEndlessMode(GameMode mode) {
    return mode == GameMode::survival || mode == GameMode::multiplayer;
}

const char* waveCooldownElement(GameMode mode) {
    // Multiplayer takes "hard" here, although levelParamsElement() gives it "normal".
    return mode == GameMode::normal ? "normal" : "hard";
}

// The index is used as it stands: 3 gives "ini/maps/map3.xml", or "ini/maps/online_3.xml" in
// multiplayer.
std::string levelFilePath(int levelIndex, GameMode mode) {
    const char* prefix = mode == GameMode::multiplayer ? "online_" : "map";
    return "ini/maps/" + std::string(prefix) + std::to_string(levelIndex) + ".xml";
}
