/*
 * One shipped level is fought from start to finish without a screen, first to check how the battle
 * ends and then to check that a seed fully determines it. A single helper builds field and board,
 * seeds and loads them, feeds in creeps and guns by step number, and records a state hash after
 * each update. The fixture's board and field remain those of the latest run, so a test can still
 * question them afterwards.
 */
#include "BattleTest.h"
#include "support/UserData.h"

namespace {

// The largest shipped level played headless: every creep kind the waves name walks its routes,
// guns shoot them, some die and some get through, and the battle ends with its record saved.
class ShippedBattleTest : public gametest::BattleTest {
protected:
    struct Run {
        std::vector<std::uint64_t> hashes;
        FinishLevelParams finish;
        std::vector<std::string> journal;
    };
    Run play(std::uint64_t seed) {
        field = HeadlessField::create();
        board = gametest::RecordingBoard::create();
        board->setField(field.ptr());
        board->setReports(&reports);
        // Seeded before the load, so that loading and playing both run on the same stream.
        board->setSeed(seed);
        board->loadLevel(2, GameMode::normal);
        const char* kinds[] = {"creep_runner", "creep_grunt", "creep_tank",
                               "creep_boss",   "creep_flyer", "creep_raft"};
        // Matches kinds by position: the flyer walks route 3 and the raft route 2, while the
        // others share routes 0 and 1.
        const int routeOf[] = {0, 1, 0, 1, 3, 2};
        Run run;
        bool gunsPlaced = false;
        // The limit of 9000 steps ends the loop even if the battle never finishes.
        for (int step = 0; step < 60 * 150 && !board->isGameFinished(); ++step) {
            // One creep every 40 steps during the first 1800 makes 45 in all, cycling through the
            // six kinds: step 240 gives 6 mod 6 and starts again with the first.
            if (step < 60 * 30 && step % 40 == 0) {
                const int kind = (step / 40) % 6;
                board->createCreep(kinds[kind], kRouteRandom, routeOf[kind]);
            }
            if (step == 60 * 30) board->setAllWavesGenerated(true);
            if (!gunsPlaced) {
                // Guns on the first route's line, every eighth point.
                const Route& road = board->getCreepsRoutes()[0].main;
                for (size_t i = 4; i < road.size(); i += 8) place("test_gun", road[i] + eng::Vec2(0, 60));
                gunsPlaced = true;
            }
            board->update(GameBoard::kStep);
            // Taken after the update, so entry i describes the board after step i + 1.
            run.hashes.push_back(board->stateHash());
        }
        run.finish = board->getFinishParams();
        run.journal = field->journal();
        return run;
    }
};

TEST_F(ShippedBattleTest, CreepsWalkDieOrGetThroughAndTheBattleEndsSaved) {
    const Run run = play(7);
    ASSERT_TRUE(board->isGameFinished()) << board->stateText();
    EXPECT_GT(run.finish.creepsKilled, 0);
    EXPECT_GT(run.finish.score, 0);
    EXPECT_LT(run.finish.livesLeft, run.finish.startLives);  // the flyers and rafts get through
    EXPECT_EQ(field->countJournal("finish"), 1u);
    int stars = 0;
    // The expected stars are worked out independently: the highest threshold that the remaining
    // lives reach, or 0 when no life is left.
    for (int i = 0; i < 3 && run.finish.livesLeft >= 1; ++i)
        if (run.finish.livesLeft >= board->getLevelParams().stars[i]) stars = i + 1;
    EXPECT_EQ(run.finish.stars, stars);
    EXPECT_EQ(board->getFinishParams().score, ScoreCounter::shared().getMoney(ScoreCounter::GameScore));
    // The saved record is checked only for a battle that was won.
    if (run.finish.livesLeft >= 1) {
        EXPECT_EQ(UserData::shared().level_getScoresByIndex(2), run.finish.stars);
        EXPECT_GT(UserData::shared().level_getCountPassed(), 0);
    }
    // The board is cleared first, so that units it still holds do not count as leaked.
    board->clear();
    EXPECT_EQ(Unit::liveCount(), 0);
}

TEST_F(ShippedBattleTest, OneSeedGivesOneBattleStepByStep) {
    const Run first = play(11);
    const Run second = play(11);
    // Equal lengths come first, since the loop indexes both runs. Comparing step by step then
    // names the first step at which they part, which a comparison of whole lists would not.
    ASSERT_EQ(first.hashes.size(), second.hashes.size());
    for (size_t i = 0; i < first.hashes.size(); ++i)
        ASSERT_EQ(first.hashes[i], second.hashes[i]) << "step " << i + 1;
    EXPECT_EQ(first.journal, second.journal);
    const Run other = play(12);
    EXPECT_NE(first.hashes, other.hashes);  // the creeps' lines are drawn from the stream
}

}  // namespace
