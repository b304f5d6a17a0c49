#pragma once

// The two boards of a duel: the one the player plays on, and the mirror of the opponent's.
enum class GameBoardType : int {
    local = 0,
    opponent = 1,
};
