#pragma once

// What a battle ends with: lives left, the lives it started with, stars won, waves finished.
struct FinishLevelParams {
    int livesLeft = 0;
    int startLives = 0;
    int stars = 0;
    int wavesFinished = 0;
};
