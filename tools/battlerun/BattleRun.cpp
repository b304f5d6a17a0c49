/*
 * Plays one scenario on a headless board and gathers what happened into a Result, which toJson and
 * waveTable turn into text. run builds the field and the board, hands the scenario a callback, and
 * copies the final figures out before the board is cleared. The callback works by differences,
 * comparing money, lives, kills and creeps through with the values stored at its previous call.
 * Money and lives come from the shared ScoreCounter, the other figures from the board and the
 * reports object.
 */
#include "BattleRun.h"

#include "SimplePlayer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "game/BattleReports.h"
#include "game/GameMode.h"
#include "game/HeadlessField.h"
#include "game/gameboard.h"
#include "support/ScoreCounter.h"

namespace battlerun {
namespace {

// Counts the creeps that got through; nothing else of a battle's reports leaves the runner.
class CountingReports : public BattleReports {
public:
    void achievement(const std::string& key, int amount) override {
        if (key == "skip_enemies") through += amount;
    }
    void analytics(const std::string&, const Record&) override {}
    void leaderboard(int, long long) override {}
    int through = 0;
};

}  // namespace

Result run(const Options& options) {
    const BattleScenario& scenario = options.scenario;
    Result out;
    out.level = std::to_string(scenario.level);
    out.mode = gameModeWord(scenario.mode);
    out.seed = scenario.seed;

    auto field = HeadlessField::create();
    auto board = GameBoard::create();
    board->setField(field.ptr());
    // The board gets a bare pointer to this local, so it has to stay in scope while the battle is
    // played.
    CountingReports reports;
    board->setReports(&reports);

    BattleScenario played = scenario;
    played.stepLimit = static_cast<long long>(options.maxSeconds / GameBoard::kStep);
    if (options.player == "simple" && played.callUp != "none") played.calls.push_back(0);

    ScoreCounter& counter = ScoreCounter::shared();
    int lastMoney = 0, lastLives = 0, lastKilled = 0, lastThrough = 0, lastWave = 0;
    bool first = true;
    // At least 1, since the step count is taken modulo this and a very short sample time would
    // otherwise give 0.
    const long long sampleEvery =
        std::max<long long>(1, static_cast<long long>(options.sampleSeconds / GameBoard::kStep));
    // The board's kills are keyed by id, so the names are collected while the units stand on the
    // field. A killer not seen at a sample is counted as "unknown".
    std::map<int, std::string> kinds;
    SimplePlayer player;
    const auto note = [&](GameBoard& b) {
        const int money = counter.getMoney(ScoreCounter::Gears);
        const int lives = counter.getMoney(ScoreCounter::Lives);
        // The first call sets the baseline: with 300 at the start, the money earned would
        // otherwise begin at 300.
        if (first) {
            lastMoney = money;
            lastLives = lives;
            out.startLives = b.getLevelParams().healths;
            first = false;
        }
        // The net change since the previous call is what shows: 50 earned and 70 spent in between
        // count as 20 spent.
        if (money > lastMoney) out.moneyEarned += money - lastMoney;
        if (money < lastMoney) out.moneySpent += lastMoney - money;
        const WaveGenerator& waves = b.getWaveGenerator();
        if (waves.getWaveIndex() > lastWave) {
            lastWave = waves.getWaveIndex();
            WaveRow row;
            row.wave = lastWave;
            row.startSeconds = b.getBattleTime();
            row.creeps = waves.getCurrentWave() ? static_cast<int>(waves.getCurrentWave()->size()) : 0;
            row.moneyAtStart = money;
            out.waves.push_back(row);
        }
        // Changes before the first wave belong to no row. Later ones go to the latest wave, even
        // for creeps left over from an earlier one. Lives gained do not lower the loss.
        if (!out.waves.empty()) {
            WaveRow& row = out.waves.back();
            row.livesLost += std::max(0, lastLives - lives);
            row.killed += b.getFinishParams().creepsKilled - lastKilled;
            row.through += reports.through - lastThrough;
        }
        lastMoney = money;
        lastLives = lives;
        lastKilled = b.getFinishParams().creepsKilled;
        lastThrough = reports.through;
        // The player moves after the last values are stored, so its spending shows as a drop at
        // the next call.
        if (options.player == "simple") player.act(b);
        // The finished battle is sampled whatever the step, so the curves reach its end.
        if (b.getStepCount() % sampleEvery == 0 || b.isGameFinished()) {
            int alive = 0;
            for (const auto& unit : b.getUnits()) {
                if (unit->getType() == kUnitCreep)
                    ++alive;
                else
                    kinds.emplace(unit->getId(), unit->getName());
            }
            const double t = b.getBattleTime();
            out.money.time.push_back(t);
            out.money.value.push_back(money);
            out.lives_.time.push_back(t);
            out.lives_.value.push_back(std::max(0, lives));
            out.alive.time.push_back(t);
            out.alive.value.push_back(alive);
        }
    };

    const auto started = std::chrono::steady_clock::now();
    out.failures = played.run(*board, note);
    out.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const FinishLevelParams& finish = board->getFinishParams();
    // A creep worth two lives may take the last one and one more: no fewer than 0 are left.
    out.lives = std::max(0, counter.getMoney(ScoreCounter::Lives));
    // Finished is asked first, because the lives left cannot tell a win from a battle stopped by
    // the step limit.
    out.result = !board->isGameFinished() ? "unfinished" : finish.livesLeft > 0 ? "win" : "lose";
    out.stars = board->isGameFinished() ? finish.stars : 0;
    out.callBonus = board->getCallBonusPaid();
    for (const auto& [killer, kills] : board->getKills()) {
        const auto kind = kinds.find(killer);
        out.killsByKind[kind == kinds.end() ? "unknown" : kind->second] += static_cast<int>(kills.size());
    }
    out.simulatedSeconds = board->getBattleTime();
    out.steps = board->getStepCount();
    out.stateHash = board->stateHash();
    // Comes last, as the figures above are read from the board.
    board->clear();
    return out;
}

std::string toJson(const Result& r) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    // The hash goes out as 16 hex digits in a string, as many JSON readers hold numbers as doubles
    // and lose digits above 2^53.
    char hash[24];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(r.stateHash));
    w.StartObject();
    w.Key("level"), w.String(r.level.c_str());
    w.Key("mode"), w.String(r.mode.c_str());
    w.Key("seed"), w.Uint64(r.seed);
    w.Key("result"), w.String(r.result.c_str());
    w.Key("stars"), w.Int(r.stars);
    w.Key("lives"), w.Int(r.lives);
    w.Key("start_lives"), w.Int(r.startLives);
    w.Key("money_earned"), w.Int64(r.moneyEarned);
    w.Key("money_spent"), w.Int64(r.moneySpent);
    w.Key("call_bonus"), w.Int(r.callBonus);
    w.Key("kills_by_kind"), w.StartObject();
    for (const auto& [kind, kills] : r.killsByKind) w.Key(kind.c_str()), w.Int(kills);
    w.EndObject();
    w.Key("through_by_wave"), w.StartArray();
    for (const WaveRow& row : r.waves) w.Int(row.through);
    w.EndArray();
    w.Key("waves"), w.Int(static_cast<int>(r.waves.size()));
    w.Key("simulated_seconds"), w.Double(r.simulatedSeconds);
    w.Key("real_seconds"), w.Double(r.realSeconds);
    w.Key("steps"), w.Int64(r.steps);
    w.Key("state_hash"), w.String(hash);
    w.Key("failures"), w.StartArray();
    for (const std::string& f : r.failures) w.String(f.c_str());
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString()) + "\n";
}

std::string waveTable(const Result& r) {
    std::string text = "wave  start(s)  creeps  killed  through  lives lost  money at start\n";
    // The column widths match the header's words, so a usual row takes 68 characters; snprintf
    // would cut one that outgrew the buffer.
    char line[128];
    for (const WaveRow& row : r.waves) {
        std::snprintf(line, sizeof line, "%4d  %8.1f  %6d  %6d  %7d  %10d  %14d\n", row.wave,
                      row.startSeconds, row.creeps, row.killed, row.through, row.livesLost, row.moneyAtStart);
        text += line;
    }
    return text;
}

}  // namespace battlerun
