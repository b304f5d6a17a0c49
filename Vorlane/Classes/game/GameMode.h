#pragma once

#include <string>

// How a level is played, chosen by the caller when the level starts. Other values may arrive
// (saved data, the server); they select no parameters and no waves.
enum class GameMode : int { normal = 1, hard = 2, survival = 3, multiplayer = 4 };

// The level file's element holding the mode's parameters ("normal", "hard", "survival"), or "".
const char* levelParamsElement(GameMode mode);
// The mode's waves element ("waves", "waves_hard", "waves_survival"), or "".
const char* levelWavesElement(GameMode mode);
// The word that ends the mode's event names ("normal", "hard", "survival", "multiplayer"), or "".
const char* gameModeWord(GameMode mode);
// Survival and online battles never run out of waves.
bool isEndlessMode(GameMode mode);
// The element whose "wave_cooldown" applies: "normal" in the normal mode, "hard" in every other.
const char* waveCooldownElement(GameMode mode);
// "map" + index + ".xml", or "online_" + index + ".xml" in the multiplayer mode, under "ini/maps/".
std::string levelFilePath(int levelIndex, GameMode mode);
