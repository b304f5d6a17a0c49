#include <fstream>

#include "BattleTest.h"
#include "game/GameParams.h"
#include "game/WaveCallUp.h"

namespace {

TEST(WaveCallUpBonus, FallsFromTheMostToNothingOverTheDelay) {
    struct Row {
        int most;
        float seconds, delay;
        int bonus;
    };
    const Row rows[] = {
        {100, 5, 20, 75},    {100, 0, 20, 100},  {100, 20, 20, 0},
        {100, 25, 20, 0},    {100, -1, 20, 100}, {100, 4.25f, 20, 78},  // the integer part
        {100, 0, 0, 0},                                                 // the first wave pays nothing
        {100, 0, 0.001f, 0}, {0, 1, 20, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(IconCallUp::bonus(r.most, r.seconds, r.delay), r.bonus)
            << r.most << " after " << r.seconds << " s of " << r.delay;
}

class WaveCallUpTest : public gametest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        loadBattle();
    }
};

// One icon, stepped by a quarter second: when it shows, when the wave starts and what it pays.
TEST_F(WaveCallUpTest, AnIconShowsAfterItsCooldownAndStartsTheWaveByItselfOrWhenCalled) {
    struct Row {
        float delay, cooldown;
        float clearedAt, callAt;  // -1: never
        float shownAt, startedAt;
        int bonus;
    };
    const Row rows[] = {
        {20, 4, -1, 5, 4.25f, 5, 75},      // called 5 s after the icon was made
        {20, 4, -1, -1, 4.25f, 24, 0},     // its ring runs out: no bonus
        {20, 4, -1, 2, 4.25f, 4.25f, 78},  // a call before it shows waits for it
        {20, 20, -1, -1, 20.25f, 40, 0},   // the default cooldown: by itself 40 s on
        {20, 20, 2, -1, 2.25f, 22, 0},     // the field cleared: its count lifted to 20
        {20, 20, 2, 3, 2.25f, 3, 0},       // ... so no call pays
        {0, 20, -1, -1, 0.25f, -1, 0},     // the first wave waits for a call
        {0, 20, -1, 50, 0.25f, 50, 0},
    };
    const float dt = 0.25f;
    for (const Row& r : rows) {
        IconCallUp callUp(r.cooldown, 100);
        callUp.createIconForWave({}, WaveInfo(), kUnitLayerEarth, {}, r.delay);
        const int paidBefore = board->getCallBonusPaid();
        float shownAt = -1, startedAt = -1;
        for (int tick = 1; tick <= 400 && startedAt < 0; ++tick) {
            const float time = tick * dt;
            if (time == r.callAt) callUp.requestCall();
            callUp.update(*board, dt);
            if (shownAt < 0 && (callUp.isShown() || !callUp.isWaiting())) shownAt = time;
            if (!callUp.isWaiting()) startedAt = time;
            if (time == r.clearedAt) callUp.onFieldCleared();
        }
        const std::string row = "delay " + std::to_string(r.delay) + " cooldown " +
                                std::to_string(r.cooldown) + " cleared " + std::to_string(r.clearedAt) +
                                " called " + std::to_string(r.callAt);
        EXPECT_EQ(shownAt, r.shownAt) << row;
        EXPECT_EQ(startedAt, r.startedAt) << row;
        EXPECT_EQ(board->getCallBonusPaid() - paidBefore, r.bonus) << row;
    }
}

// On a level: the first wave waits for its call, the bonus of an early call is paid in battle
// money from "ini/gameparams.xml", and without a call-up the waves follow each other at once.
TEST_F(WaveCallUpTest, TheBoardHoldsItsWavesUntilTheyAreCalled) {
    std::ofstream(levelsDir + "/ini/gameparams.xml") << R"(<gameparams max_score_for_start_wave="100"/>)";
    eng::FileUtils::getInstance()->purgeCachedEntries();
    GameParams::shared().load();
    writeUnit("w", R"(<w template="ini/units/creep_base.xml" health="100"/>)");
    const std::string level = R"(<level><normal startscore="100" healths="10" wave_cooldown="4"/>
        <routes><route name="0"><main><p x="10" y="400"/><p x="1010" y="400"/></main></route></routes>
        <waves defaultdelayonewave="20"><wave><creep name="w" delay="0.5"/></wave>
               <wave><creep name="w" delay="0.5"/></wave><wave><creep name="w" delay="0.5"/></wave></waves></level>)";
    const auto secondsToStart = [&](int wave, int limit) {
        for (int step = 0; step < limit; ++step) {
            if (board->getWaveGenerator().getWaveIndex() >= wave) return step / 60.f;
            board->update(GameBoard::kStep);
        }
        return -1.f;
    };

    ScriptedCallUp scripted(4, 100, {0, 60 * 8});
    board->setWaveCallUp(&scripted);
    load(level);
    EXPECT_NEAR(secondsToStart(1, 600), 0, 0.1);
    const int money = ScoreCounter::shared().getMoney(ScoreCounter::Gears);
    // Called at 8 s: the icon was made about 0.5 s into the battle, so about 7.5 s of 20 passed.
    EXPECT_NEAR(secondsToStart(2, 60 * 60), 8, 0.1);
    EXPECT_NEAR(board->getCallBonusPaid(), 62, 1);
    EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::Gears) - money, board->getCallBonusPaid());
    // The third comes by itself: 4 s hidden and 20 s of its ring after its announcement.
    EXPECT_NEAR(secondsToStart(3, 60 * 60), 24.5, 0.2);

    board->clear();
    IconCallUp waiting(4, 100);
    board->setWaveCallUp(&waiting);
    load(level);
    EXPECT_LT(secondsToStart(1, 60 * 120), 0);  // nobody called

    board->clear();
    NoCallUp none;
    board->setWaveCallUp(&none);
    load(level);
    EXPECT_NEAR(secondsToStart(3, 60 * 10), 1.1, 0.1);
    board->setWaveCallUp(nullptr);
}

}  // namespace
