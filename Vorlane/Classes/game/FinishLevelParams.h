#pragma once

// What a battle ends with, handed to the field and the battle scene at the finish.
struct FinishLevelParams {
    int reserved = 0;  // kept 0 by the board
    int score = 0;
    int towersSpent = 0;  // build and upgrade prices, less sale refunds
    int livesLeft = 0;
    int startLives = 0;
    int stars = 0;
    int wavesFinished = 0;
    int creepsKilled = 0;
};
