#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Plot.h"
#include "game/BattleScenario.h"

// One battle played headless by the runner: the scenario (level, mode, seed, actions) with a
// player, and what a content designer wants to know of it.
namespace battlerun {

struct WaveRow {
    int wave = 0;  // 1-based
    double startSeconds = 0;
    int creeps = 0;   // made by the wave
    int through = 0;  // creeps that got through while it was the latest wave
    int livesLost = 0;
    int killed = 0;
    int moneyAtStart = 0;
};

struct Result {
    std::string level;
    std::string mode;
    std::uint64_t seed = 0;
    std::string result;  // "win", "lose", "unfinished"
    int stars = 0;
    int lives = 0;
    int startLives = 0;
    long long moneyEarned = 0;
    long long moneySpent = 0;
    int callBonus = 0;
    std::map<std::string, int> killsByKind;
    std::vector<WaveRow> waves;
    double simulatedSeconds = 0;
    double realSeconds = 0;
    long long steps = 0;
    std::uint64_t stateHash = 0;
    std::vector<std::string> failures;  // expectations of the script that did not hold
    Series money, lives_, alive;
};

struct Options {
    BattleScenario scenario;
    // "simple": the built-in player (SimplePlayer.h);
    // "script": only what the scenario says.
    std::string player = "simple";
    double maxSeconds = 1800;
    double sampleSeconds = 0.5;
};

// Plays the battle. The engine must be set up (resources on the search paths).
Result run(const Options& options);
// The summary as JSON text.
std::string toJson(const Result& result);
// The per-wave table, one line per wave.
std::string waveTable(const Result& result);

}  // namespace battlerun
