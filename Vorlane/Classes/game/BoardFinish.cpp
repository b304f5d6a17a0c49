// The end of a battle: stars, saved progress, first-time achievements, the leaderboard and the
// analytics record.
#include <cstdio>

#include "game/gameboard.h"
#include "support/ScoreByTime.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"

// Closes a battle once: stops the units, works out stars, stores progress and sends out the
// reports. finishGame fills _finish first, because the field, the leaderboard and the analytics
// record all read it afterwards. Progress, first-time awards and the leaderboard are handled
// before _finished is set, and onFinishGame runs after it. The early return on _finished keeps a
// second call from paying anything twice.
void GameBoard::finishGame() {
    if (_finished) return;
    // While the lock is held, reviveUnit puts units into _pending, so _units keeps its size during
    // this walk.
    lockUnits();
    for (const UnitPtr& unit : _units) unit->push_event(MachineUnit::kEventStop);
    unlockUnits();
    if (!isOpponentBoard()) awardHeroExperience();

    // A counter below 0 (a creep that cost more lives than were left) is no life left.
    const int livesLeft = std::max(0, getLives());
    int stars = 0;
    if (livesLeft >= 1) {
        // The loop does not stop at the first match, so the highest threshold met decides. With
        // thresholds of 1, 10 and 18, 12 lives pass the first two and give 2 stars.
        for (int i = 0; i < 3; ++i)
            if (livesLeft >= _params.stars[i]) stars = i + 1;
    }
    _finish.livesLeft = livesLeft;
    _finish.stars = stars;

    // What outlasts the battle happens once, on the player's own board.
    const bool local = !isOpponentBoard();
    if (livesLeft < 1) {
        achievement("level_failed", 1);
    } else if (local) {
        if (_mode != GameMode::multiplayer) {
            UserData::shared().level_complite(_levelIndex);
            UserData::shared().level_setScoresByIndex(_levelIndex, stars);
        }
        const bool normal = _mode == GameMode::normal;
        // Every mode other than normal uses the hard keys here.
        awardFirstTime(normal ? "level_successfull" : "level_successfull_hard", 1);
        if (stars == 3) {
            awardFirstTime(normal ? "level_star3normal" : "level_star3hard", 1);
            awardFirstTime("level_3star", 1);
        }
    }
    if (local) {
        _leaderboardReported = true;
        // The cast comes before the multiplication, so the product is made in 64 bits. Survival
        // sends the bare score; elsewhere a lost battle sends 0, as 0 lives times any score is 0.
        const long long value =
            _mode == GameMode::survival ? _finish.score : static_cast<long long>(livesLeft) * _finish.score;
        _reports->leaderboard(_levelIndex, value);
        recheckUnlocks();
        UserData::shared().save();
    }
    if (_field) _field->onLevelFinished(_finish);

    _finished = true;
    onFinishGame(livesLeft > 0);
}

// The flag joins key and level index, so each level pays once per key: "level_3star" on index 4 is
// stored as "level_3star4".
void GameBoard::awardFirstTime(const std::string& key, int amount) {
    const std::string flag = key + std::to_string(_levelIndex);
    if (UserData::shared().get<bool>(flag, false)) return;
    UserData::shared().write<bool>(flag, true);
    achievement(key, amount);
}

void GameBoard::onFinishGame(bool) {
    if (_field) _field->onFinishGame(_finish);
    if (!isOpponentBoard()) event_levelFinished();
    _finishObserver.pushevent(_finish.stars > 0);
    online_onGameFinished();
}

void GameBoard::event_levelFinished() {
    // The same test as the battle's result: at least one life left is a win.
    const bool win = _finish.livesLeft >= 1;
    const std::string mode = _mode == GameMode::hard ? "hard" : "normal";
    const std::string gameTime = std::to_string(ScoreByTime::shared().getTotalGameTime());
    const std::string levelTime = std::to_string(static_cast<long long>(_battleTime));
    BattleReports::Record record = {
        {"event", win ? "LevelComplete" : "LevelFailed"},
        {"level", std::to_string(_levelIndex)},
        {"mode", mode},
        {"stars", std::to_string(_finish.stars)},
        {"health", std::to_string(_finish.livesLeft)},
        {"gear", std::to_string(ScoreCounter::shared().getMoney(ScoreCounter::Gears))},
        {"gametime", gameTime},
        {"leveltime", levelTime},
    };
    _reports->analytics("LevelFinished", record);
    char name[32];
    // Names count levels from 1, so a win on index 0 is "Level_win_1".
    std::snprintf(name, sizeof name, win ? "Level_win_%d" : "Level_lose_%d", _levelIndex + 1);
    _reports->analytics(name, {{"text", "m_" + mode + ";gt_" + gameTime + ";lt_" + levelTime}});
    if (win) _reports->analytics("LevelUp", {{"level", std::to_string(_levelIndex + 1)}});

    const std::string flag = "GameBoard_event_levelFinished_flurry" + std::to_string(_levelIndex) + "_mode_" +
                             (_mode == GameMode::normal ? "1" : "2");
    if (!UserData::shared().get<bool>(flag, false)) {
        UserData::shared().write<bool>(flag, true);
        // The same record goes out a second time with its event replaced and the result added. The
        // flag holds level and mode, so a first finish in normal does not use up the one in hard.
        record["event"] = "LevelFirstFinish";
        record["win"] = win ? "yes" : "no";
        _reports->analytics("LevelFinished", record);
    }
}
