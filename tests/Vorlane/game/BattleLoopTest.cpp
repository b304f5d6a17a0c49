/*
 * Plays battles on a headless board and checks what they leave in the counters, the recorded
 * reports, the field's journal and the board's unit lists. A test loads a level, puts creeps and
 * towers on it, hits them directly or lets them walk, and steps the board until the deaths are
 * over. Money and lives sit in the shared ScoreCounter and get their starting values from loading
 * a level, so a level is loaded before anything is counted. Tests that replay the battle for
 * several cases clear the board and the reports in between.
 */
#include <cmath>

#include "BattleTest.h"
#include "support/UserData.h"

namespace {

// A shot in flight: its hits are credited to whoever fired it.
class Shell : public Unit {
public:
    Unit::Pointer shooter;
    // Until a test sets the shooter, the shell credits itself, so the result is never null.
    Unit* creditedUnit() override { return shooter ? shooter.ptr() : this; }
};

// Starts each test on the test level with 100 money and 10 lives. The "tower" hits for 1000,
// enough to kill the creeps used here at once; the "desant" has a cost and a life cost but is not
// a creep, which shows that the kind of unit decides and not its numbers.
class BattleLoopTest : public gametest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        writeUnit("tower", R"(<tower unittype="tower" damage="1000" lifecost="3"/>)");
        writeUnit("desant", R"(<desant unittype="desant" health="10" lifecost="2" cost="50"/>)");
        loadBattle();
    }
    // The runner is not described by these tests, so its values are the shipped ones; the tests
    // below count on a payment of 6 for it.
    Unit::Pointer runner() { return board->createCreep("creep_runner", kRouteMain, 0); }
    // Kills the unit by a direct hit of a strong tower of that level.
    Unit::Pointer killWith(const Unit::Pointer& victim, unsigned level = 1) {
        // Each call puts one more tower on the board and leaves it there. The tower is returned so
        // that a test can look up what was credited to its id.
        Unit::Pointer tower = place("tower", {500, 300});
        tower->setLevel(level);
        victim->applyDamage(tower.ptr(), 1);
        return tower;
    }
    // Steps until the dying units are gone (their death played).
    void settle() { steps(60); }
};

TEST_F(BattleLoopTest, AKillPaysItsCostAndScoresOnceForItsShooter) {
    struct Case {
        const char* what;
        float rate;
        unsigned level;
        bool byShell;
        int score;
    };
    // The scores all fit health / (level + 1) in whole numbers, times 3. Level 1 gives 50 x 3 =
    // 150, level 2 gives 33 x 3 = 99 because the remainder is dropped, and level 3 gives 25 x 3 =
    // 75.
    const Case cases[] = {
        {"level 1: one and a half times", 1, 1, false, 150},
        {"level 2: the base value", 1, 2, false, 99},  // (100 / 3) x 3
        {"level 3 through a shell", 1, 3, true, 75},   // (100 / 4) x 3: the shell's shooter
        {"rate 2 counts once", 2, 1, false, 300},      // health 200, not 400
    };
    writeUnit("hundred", R"(<hundred template="ini/units/creep_base.xml" health="100" cost="7"/>)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing and loading again puts the money back to 100, which is why every case can
        // expect 107 after a creep that costs 7.
        board->clear();
        loadBattle();
        reports.lines.clear();
        Unit::Pointer creep = board->createCreep("hundred", kRouteMain, 0);
        // The rate raises the health from 100 to 200, so the score is 200 / 2 x 3 = 300. Applied
        // twice it would be 400 health and a score of 600.
        creep->setRate(c.rate);
        Unit::Pointer tower = place("tower", {500, 300});
        tower->setLevel(c.level);
        Unit* damager = tower.ptr();
        sx::IntrusivePtr<Shell> shell;
        if (c.byShell) {
            // Built from the tower's description to hit as hard as the tower does. The level is
            // set on the tower alone, so a score of 75 can come only from the shooter's level and
            // not from the shell's own.
            shell =
                eng::createWithInit<Shell>(board.ptr(), std::string("ini/units"), std::string("tower.xml"));
            shell->shooter = tower;
            damager = shell.ptr();
        }
        creep->applyDamage(damager, 1);
        creep->applyDamage(damager, 1);  // dead already: no second kill
        settle();
        EXPECT_EQ(board->getFinishParams().score, c.score);
        EXPECT_EQ(board->getFinishParams().creepsKilled, 1);
        EXPECT_EQ(money(), 107);
        EXPECT_EQ(reports.count("kill_enemies 1"), 1u);
        EXPECT_EQ(reports.count("collect_gold 7"), 1u);
        // The record has to be under the tower's id even when the shell did the damage. ASSERT,
        // because at() below throws when the id is absent.
        ASSERT_EQ(board->getKills().count(tower->getId()), 1u);
        EXPECT_EQ(board->getKills().at(tower->getId()).size(), 1u);
        EXPECT_EQ(board->getDamageDealt().count(tower->getId()), 1u);
        // The shell was never added to the board, so clearing the board does not reach it and it
        // is cleared by hand.
        if (shell) shell->clear();
    }
}

TEST_F(BattleLoopTest, OnlyCreepsPayWhenTheyDie) {
    Unit::Pointer desant = place("desant", {500, 500});
    killWith(desant);
    settle();
    // The desant's cost is 50, so a payment would show as 150.
    EXPECT_EQ(money(), 100);
    EXPECT_EQ(board->getFinishParams().score, 0);
    EXPECT_EQ(board->getFinishParams().creepsKilled, 0);
    EXPECT_FALSE(reports.has("kill_enemies"));
    // The death itself is still played and noted, so the zeros above do not come from a unit that
    // never died.
    EXPECT_EQ(field->countJournal("death"), 1u);
}

TEST_F(BattleLoopTest, ARevivedCreepWalksOnAndPaysOnce) {
    Unit::Pointer creep = runner();
    steps(30);
    // Remembered just before the kill, to tell a creep that walks on from one that only stands up
    // again.
    const float x = creep->getPosition().x;
    killWith(creep);
    steps(2);  // "stop" and "die" are under way
    ASSERT_EQ(board->getDyingUnits().size(), 1u);
    creep->setCurrentHealth(30);  // a heal in time
    steps(1);
    EXPECT_EQ(field->countJournal("revive"), 1u);
    EXPECT_TRUE(board->getDyingUnits().empty());
    steps(30);
    EXPECT_EQ(creep->currentState(), MachineUnit::kStateMove);
    // The margin of 20 leaves no room for the few steps the creep may still have moved while
    // dying.
    EXPECT_GT(creep->getPosition().x, x + 20);
    killWith(creep);
    settle();
    // The creep was struck down twice but is paid for once: 100 + 6, where two payments would make
    // 112.
    EXPECT_EQ(money(), 106);
    EXPECT_EQ(reports.count("kill_enemies 1"), 1u);
    EXPECT_EQ(board->getFinishParams().creepsKilled, 1);
    EXPECT_TRUE(board->isGameFinished() == false);  // waves are not all out
}

TEST_F(BattleLoopTest, StarsComeFromTheLivesLeftAndADefeatHasNone) {
    struct Case {
        int thresholds[3];
        int livesLeft;
        int stars;
        const char* event;
    };
    // Each threshold that the lives left reach is worth a star, and equality counts: 5 lives
    // against 1, 10, 20 give one star, 9 lives against 1, 5, 9 give three. Below one life the
    // result is a defeat, whatever the thresholds say.
    const Case cases[] = {
        {{1, 10, 20}, 5, 1, "LevelComplete"}, {{1, 5, 9}, 9, 3, "LevelComplete"},
        {{1, 5, 9}, 1, 1, "LevelComplete"},  // one life left is a win, for the record too
        {{0, 0, 0}, 0, 0, "LevelFailed"},    // thresholds of 0 give no star to a defeat
        {{0, 0, 0}, -3, 0, "LevelFailed"},   // the counter below 0 is no life left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lives " << c.livesLeft);
        const std::string stars = std::to_string(c.thresholds[0]);
        load("<level><normal startscore=\"10\" healths=\"10\" star1=\"" + std::to_string(c.thresholds[0]) +
             "\" star2=\"" + std::to_string(c.thresholds[1]) + "\" star3=\"" +
             std::to_string(c.thresholds[2]) + "\"/></level>");
        reports.lines.clear();
        // Has to follow the load, which fills the counter from "healths" and would overwrite a
        // value set earlier.
        ScoreCounter::shared().setMoney(ScoreCounter::Lives, c.livesLeft, false);
        board->finishGame();
        EXPECT_EQ(board->getFinishParams().stars, c.stars);
        // The counter may run below 0, but the result does not show it: -3 is handed on as 0.
        EXPECT_EQ(board->getFinishParams().livesLeft, std::max(0, c.livesLeft));
        EXPECT_TRUE(reports.has("analytics LevelFinished event=" + std::string(c.event)));
        EXPECT_EQ(reports.has("level_failed"), c.livesLeft < 1);
        // The field receives the result as well, and it must agree with the board's. The pointer
        // is checked first because the next line follows it.
        ASSERT_NE(field->finishRecord(), nullptr);
        EXPECT_EQ(field->finishRecord()->stars, c.stars);
        board->clear();
    }
}

TEST_F(BattleLoopTest, AWonBattleSavesItsBestStarsAndFirstTimeAchievementsOnce) {
    struct Case {
        GameMode mode;
        int lives;
        std::vector<std::string> firstTime;
    };
    // The order matters: all three battles are on level 4 and share the saved user data, so the
    // second finds the achievements of the first already given. Hard mode has its own first-time
    // achievement.
    const Case cases[] = {
        {GameMode::normal, 10, {"level_successfull 1", "level_star3normal 1", "level_3star 1"}},
        {GameMode::normal, 10, {}},  // the second time: nothing new
        {GameMode::hard, 3, {"level_successfull_hard 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        load(
            R"(<level><normal healths="10" star1="1" star2="5" star3="9"/><hard healths="10" star1="1" star2="5" star3="9"/></level>)",
            c.mode, 4);
        reports.lines.clear();
        ScoreCounter::shared().setMoney(ScoreCounter::Lives, c.lives, false);
        board->finishGame();
        std::vector<std::string> achievements;
        // Only lines that start with "level_" are kept. The analytics and leaderboard lines start
        // with their own words and drop out.
        for (const std::string& line : reports.lines)
            if (line.rfind("level_", 0) == 0) achievements.push_back(line);
        EXPECT_EQ(achievements, c.firstTime);
        // The hard battle ends with 3 lives, which reaches only the threshold of 1 and earns one
        // star, yet the saved value stays 3.
        EXPECT_EQ(UserData::shared().level_getScoresByIndex(4), 3);  // the best is kept
        // The value is 0 because nothing was killed. Clearing the finished board below must not
        // send it a second time.
        EXPECT_EQ(reports.count("leaderboard 4 0"), 1u);
        board->clear();
        EXPECT_EQ(reports.count("leaderboard 4 0"), 1u);  // reported once
    }
}

TEST_F(BattleLoopTest, TheOpponentsMirrorChangesNothingThatOutlastsTheBattle) {
    // Set before the load, so the board already counts as the opponent's while the level is being
    // set up.
    board->opponent = true;
    load(R"(<level><normal healths="10" star1="1" star2="5" star3="9"/></level>)", GameMode::multiplayer, 6);
    ScoreCounter::shared().setMoney(ScoreCounter::Lives, 10, false);
    Unit::Pointer creep = board->createCreep("creep_runner", kRouteMain, 0);
    board->finishGame();
    board->clear();
    // The message part runs only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(reports.lines.empty()) << reports.lines.front();
    EXPECT_EQ(UserData::shared().level_getScoresByIndex(6), 0);
    EXPECT_FALSE(UserData::shared().get<bool>("level_successfull_hard6", false));
}

TEST_F(BattleLoopTest, OnlyACreepThatWalkedItsRouteCostsLives) {
    struct Case {
        const char* what;
        bool creep, walkedThrough;
        int lives;
    };
    // The tank costs 2 lives, hence 8. The troop has a life cost of 2 as well, yet it leaves all
    // 10 because it is not a creep on a route.
    const Case cases[] = {
        {"a tank through", true, true, 8},
        {"a tank taken off on its way", true, false, 10},
        {"a landing troop whose time is up", false, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board->clear();
        loadBattle();
        reports.lines.clear();
        if (c.creep) {
            Unit::Pointer tank = board->createCreep("creep_tank", kRouteMain, 0);
            if (c.walkedThrough) {
                // Enough steps for the tank to walk the whole road and leave at its end.
                steps(2200);
            } else {
                steps(10);
                board->remove(tank);
            }
        } else {
            Unit::Pointer troop = Unit::create(board.ptr(), "ini/units", "desant.xml");
            // The time of 0.5 runs out within the 40 steps below, so the board takes the troop off
            // by itself.
            board->addTimedUnit(troop, 0.5f);
            steps(40);
            EXPECT_TRUE(board->getUnits().empty());
        }
        EXPECT_EQ(lives(), c.lives);
        EXPECT_EQ(reports.has("skip_enemies"), c.lives < 10);
    }
}

TEST_F(BattleLoopTest, AfterTheFinishNothingChangesTheCounters) {
    Unit::Pointer creep = runner();
    board->finishGame();
    const int before = board->getFinishParams().score;
    // Finishing sends reports of its own. They are dropped here, so that a line found at the end
    // can only come from the kill or from the late creep.
    reports.lines.clear();
    killWith(creep);
    settle();
    Unit::Pointer late = runner();
    steps(1000);  // it walks through after the end
    EXPECT_EQ(money(), 100);
    EXPECT_EQ(lives(), 10);
    EXPECT_EQ(board->getFinishParams().score, before);
    EXPECT_TRUE(reports.lines.empty()) << reports.lines.front();
}

TEST_F(BattleLoopTest, ABattleEndsWhenTheLivesRunOutEvenWithCreepsLeft) {
    // The road is only 20 long and there is a single life, so the first runner ends the battle
    // within the 60 steps.
    load(R"(<level><normal healths="1" star1="1"/><routes><route name="0">
        <main><p x="40" y="400"/><p x="60" y="400"/></main></route></routes></level>)");
    Unit::Pointer first = runner();
    Unit::Pointer second = board->createCreep("creep_tank", kRouteMain, 0);
    // Both the current and the default velocity are zeroed, so the tank stands still and is left
    // on the road when the lives run out.
    second->getMover().setVelocity(0);
    second->getMover().setDefaultVelocity(0);
    steps(60);
    EXPECT_TRUE(board->isGameFinished());
    EXPECT_EQ(board->getFinishParams().stars, 0);
    // The stepping goes on after the end, and still the finish is noted once.
    EXPECT_EQ(field->countJournal("finish"), 1u);
}

TEST_F(BattleLoopTest, UnitsMadeDuringTheLoopJoinAtItsEnd) {
    // A creep whose walk starts a second one: the second waits for the loop's end.
    Unit::Pointer creep = runner();
    int during = -1;
    creep->observerHealth().add(1, [&](float, float) {
        // The first health change is enough; without this guard a later one would make another
        // runner and spoil the counts.
        if (during >= 0) return;
        during = static_cast<int>(board->getUnits().size());
        runner();
        EXPECT_EQ(board->getPendingUnits().size(), 1u);
    });
    Unit::Pointer tower = place("tower", {500, 300});
    // Lowered from 1000 so that the creep survives the hit and its death does not change the lists
    // being counted.
    tower->getEffect().damage = 1;
    // Takes the part of the board's own loop over its units: while the lock holds, the list must
    // not grow, so the runner made by the hit goes to the pending units. Unlocking moves it over,
    // from N units to N + 1.
    board->lockUnits();
    creep->applyDamage(tower.ptr(), 1);
    EXPECT_EQ(board->getUnits().size(), static_cast<size_t>(during));
    board->unlockUnits();
    EXPECT_EQ(board->getUnits().size(), static_cast<size_t>(during) + 1);
    EXPECT_TRUE(board->getPendingUnits().empty());
}

TEST_F(BattleLoopTest, ACreepThatCannotBeMadeChangesNothing) {
    struct Case {
        const char* what;
        std::string name;
        int line, route;
    };
    // Each case fails for a reason of its own: the description, the form of the name, the layer,
    // the route index. The second name would lead out of the units folder to a map file.
    const Case cases[] = {
        {"an unknown name", "creep_nobody", kRouteMain, 0},
        {"a name that is a path", "../maps/map0", kRouteMain, 0},
        {"a layer without a route", "creep_raft_dry", kRouteMain, 0},
        {"a route index below 0", "creep_runner", kRouteMain, -1},
    };
    writeUnit("creep_raft_dry", R"(<creep_raft_dry unitlayer="any"/>)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        field->clearJournal();
        EXPECT_FALSE(board->createCreep(c.name, c.line, c.route));
        EXPECT_TRUE(board->getUnits().empty());
        EXPECT_TRUE(field->journal().empty());
    }
    // Here the route is given as points. An empty one is refused, and so is one with a coordinate
    // that is not a number.
    EXPECT_FALSE(board->createCreep("creep_runner", {}, {50, 50}));
    EXPECT_FALSE(board->createCreep("creep_runner", {{std::nanf(""), 4}}, {50, 50}));
    // The failed attempt must not leave an entry that makes the name look known.
    EXPECT_FALSE(sxUnitInfo::shared().isUnitExist("creep_nobody"));
    // Ids start at 1, so this first success shows that none of the refused creeps took one.
    EXPECT_EQ(board->createCreep("creep_runner", kRouteMain, 0)->getId(), 1);  // no number was used up
}

TEST_F(BattleLoopTest, BonusItemsArePlacedOnlyAtFinitePointsNearARouteOfTheirLayer) {
    // The new distance reaches only a board created after the file is written and the cache
    // purged. The fixture's board is therefore replaced, and the new one needs its field and its
    // level again.
    std::ofstream(levelsDir + "/ini/skills.xml") << R"(<skills distance_to_road="40"/>)";
    eng::FileUtils::getInstance()->purgeCachedEntries();
    board = gametest::RecordingBoard::create();
    board->setField(field.ptr());
    loadBattle();
    writeUnit("mine", R"(<mine unittype="other"/>)");
    struct Case {
        eng::Vec2 at;
        std::string name;
        bool placed;
    };
    // The road runs at y 400 and the limit is 40: y 410 is 10 away and accepted, y 500 is 100 away
    // and refused. NaN compares false with every distance, so it has a case of its own, and a name
    // with a path is refused even at a good point.
    const Case cases[] = {
        {{300, 410}, "mine", true},
        {{300, 500}, "mine", false},  // 100 from the road
        {{std::nanf(""), 400}, "mine", false},
        {{300, 1e9f}, "mine", false},
        {{300, 410}, "../mine", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << " " << c.name);
        const Unit::Pointer item = board->createBonusItem(c.at, c.name);
        EXPECT_EQ(static_cast<bool>(item), c.placed);
        if (item) {
            EXPECT_EQ(item->getPosition(), c.at);
        }
    }
}

TEST_F(BattleLoopTest, JoiningARouteStartsFromTheNearestPointWhereverTheUnitIs) {
    Unit::Pointer unit = place("desant", {200000, 0});
    // The distances are 200000, 100000, 50000 and 100000, so the third point is nearest. The
    // unit's own place takes the position of that point and the route goes on to 300000. Values
    // this large would defeat a search that starts from too small a "farthest" distance.
    unit->moveByRoute({{0, 0}, {100000, 0}, {150000, 0}, {300000, 0}});
    EXPECT_EQ(unit->getMover().getRoute(), (std::vector<eng::Vec2>{{200000, 0}, {300000, 0}}));
    // An empty route is ignored: the unit neither moves nor loses the route it has.
    unit->moveByRoute({});
    EXPECT_EQ(unit->getPosition(), eng::Vec2(200000, 0));
    EXPECT_EQ(unit->getMover().getRoute().size(), 2u);
}

TEST_F(BattleLoopTest, EveryWayOutClearsAndNoUnitOutlivesItsBattle) {
    {
        // The pointers live in this inner block, because a unit still held by one would be counted
        // as alive by the last check.
        Unit::Pointer killed = runner();
        // Starts 5 before the end of its route, so it walks out during settle().
        Unit::Pointer through = board->createCreep("creep_runner", {{990, 400}, {1000, 400}}, {995, 400});
        Unit::Pointer removed = runner();
        Unit::Pointer tower = place("tower", {500, 300});
        // Gives the tower a link to a unit that is about to be taken off; the removal has to cut
        // it.
        tower->capture_targets({removed});
        killWith(killed);
        board->remove(removed);
        EXPECT_TRUE(tower->targets().empty());
        EXPECT_EQ(removed->getGameBoard(), nullptr);
        settle();
        EXPECT_EQ(killed->getGameBoard(), nullptr);
        EXPECT_EQ(through->getGameBoard(), nullptr);
        // One unit is left standing for clear(), the fourth way out after a kill, a walk to the
        // end and a removal.
        runner();
        board->clear();
        EXPECT_TRUE(board->getUnits().empty());
        EXPECT_TRUE(board->getDyingUnits().empty());
        EXPECT_TRUE(board->getKills().empty());
        EXPECT_TRUE(board->getDamageDealt().empty());
    }
    EXPECT_EQ(Unit::liveCount(), 0);
}

TEST_F(BattleLoopTest, AUnitOutlivingItsBoardHoldsNoLinkToIt) {
    Unit::Pointer creep = runner();
    Unit::Pointer tower = place("tower", {500, 300});
    tower->capture_targets({creep});
    // Lets go of the board while the creep and the tower are still held here, so both outlive it.
    board = nullptr;
    EXPECT_EQ(creep->getGameBoard(), nullptr);
    EXPECT_TRUE(tower->targets().empty());
    creep->update(GameBoard::kStep);  // nothing to reach
    // A hit still lowers the health without a board, though there is none to take the kill.
    creep->applyDamage(tower.ptr(), 1);
    EXPECT_LE(creep->getCurrentHealth(), 0);
}

}  // namespace
