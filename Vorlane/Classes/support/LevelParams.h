#pragma once

#include "sx/Singlton.h"

#include <algorithm>
#include <string>
#include <vector>

// The per-level economy, "ini/levels.xml": under the first element one "level_" + N per level
// (N from 1; reading stops at the first missing number), and "multiplayer_bets" with the bets of
// the online duel. Levels are queried by index from 0; modes are GameMode numbers.
//
// What a level costs to start, what it pays for a result, and the stars it records. A query for a
// level that is not in the file shows an "Error" message box and answers 0.
class LevelParams : public sx::Singlton<LevelParams> {
public:
    static constexpr const char* kFile = "ini/levels.xml";
    static constexpr const char* kStartingGoldFile = "ini/realgold.xml";
    // More hard-mode stars ("starshard") than a level may give; a larger number is a data error.
    static constexpr int kMaxHardStars = 100;

    // GameMode.
    enum Mode : int { Normal = 1, Hard = 2, Survival = 3, Multiplayer = 4 };

    struct Level {
        int star1 = 1, star2 = 1, star3 = 1;
        int starhard = 0;
        int starshard = 0;
        int tickets = 0;
        int ticketshard = 0;
        int fuel = 1;
        int fuelhard = 1;
        int gold = 0;
    };
    struct Bet {
        int kind = 0;  // ScoreCounter kind
        int cost = 0;
        int award = 0;
    };
    // A finished battle as the board reports it (its finish record): the stars its thresholds
    // gave and the lives left. Fewer than 1 life left is a loss, whatever the stars say: the board
    // counts the stars before it looks at the lives.
    struct Result {
        int stars = 0;
        int livesLeft = 0;
        bool isLoss() const { return livesLeft < 1; }
        // The stars a result is paid and recorded for: none for a loss.
        int paidStars() const { return isLoss() ? 0 : std::max(0, stars); }
    };

    void onCreate() override;
    // Replaces levels and bets by the file's; nothing for a missing file.
    void load(const std::string& file = kFile);
    // Once per installation: the "default" gold of kStartingGoldFile.
    void grantStartingGold(const std::string& file = kStartingGoldFile);

    int getLevelCount() const { return static_cast<int>(_levels.size()); }

    int getMaxStars(int level, int mode) const;
    int getAwardGold(int level, int stars, int mode) const;
    int getTickets(int level, int mode) const;
    // The fee to start a level: kind -1 and amount 0 when it is free.
    void getPayForLevel(int level, int mode, int& kind, int& amount) const;

    int getMultiplayerCount() const { return static_cast<int>(_bets.size()); }
    Bet getMultiplayerBet(int index) const;
    void setPayForMultiplayer(int index);
    int getCurrentMultiplayerBet() const { return _currentBet; }

    // Takes the fee and saves.
    void onLevelStarted(int level, int mode);
    // Pays the result (gold for its stars, tickets; the bet's award online), records its stars
    // and saves. A loss pays nothing and records nothing.
    void onLevelFinished(int level, const Result& result, int mode);
    // Survival pays per finished wave, and saves.
    void onLevelFinishedSurvival(int level, int wavesPassed, int mode);

private:
    friend class sx::Singlton<LevelParams>;
    LevelParams() = default;

    // Null (after the message box "Sorry, I have not <what> for level [level]") when missing.
    const Level* find(int level, const char* what) const;
    const Bet* currentBet() const;
    void payWin(int level, int stars, int mode);

    std::vector<Level> _levels;
    std::vector<Bet> _bets;
    int _currentBet = 0;
};
