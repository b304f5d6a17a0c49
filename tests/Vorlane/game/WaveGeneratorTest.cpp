/*
 * Plays short waves on a one-road level and checks when creeps appear, what values they carry and
 * how the list of waves changes. Waves come either from level text, through the fixture's loader,
 * or are built in code and added before the generator is started by hand. Most tests step the
 * generator directly with a chosen time step, which leaves the rest of the board still; a few call
 * the board's own update to see how it reacts. One update announces a wave and the next starts it,
 * so tick counts begin after those two.
 */
#include <numeric>
#include <sstream>

#include "BattleTest.h"
#include "game/WaveCallUp.h"

namespace {

// Puts a space after each value, so a failure message reads "delays 1 2 0.5 dt 0.5".
std::string join(const std::vector<float>& values) {
    std::ostringstream out;
    for (float v : values) out << v << ' ';
    return out.str();
}

// Waves on the test road, driven through the generator with no call-up between waves.
class WaveGeneratorTest : public gametest::BattleTest {
protected:
    // The base set-up runs first because the lines after it use what it prepares, the board among
    // them. The unit file defines the creep "w" that the levels and the built waves below refer
    // to.
    void SetUp() override {
        BattleTest::SetUp();
        writeUnit("w", R"(<w template="ini/units/creep_base.xml" health="100"/>)");
        board->setWaveCallUp(&noCallUp);
    }
    // A level on the test map's road with that waves element, loaded in the mode.
    void loadWaves(const std::string& waves, GameMode mode = GameMode::normal) {
        // Tests write their waves as <waves>; for survival the outer element is renamed here, so
        // one text can serve both modes.
        const std::string element = mode == GameMode::survival ? "waves_survival" : "waves";
        std::string waveText = waves;
        // The opening is matched without its ">" so that attributes survive: <waves rate="1.5">
        // becomes <waves_survival rate="1.5">.
        const std::string open = "<waves", close = "</waves>";
        if (waveText.rfind(open, 0) == 0) waveText = "<" + element + waveText.substr(open.size());
        // The length is compared first, since the subtraction below it would wrap for a shorter
        // text. A self-closed <waves/> has no closing tag and passes through here unchanged.
        if (waveText.size() >= close.size() &&
            waveText.compare(waveText.size() - close.size(), close.size(), close) == 0)
            waveText = waveText.substr(0, waveText.size() - close.size()) + "</" + element + ">";
        load(R"(<level><normal startscore="100" healths="10"/><survival startscore="100" healths="10"/>
                <routes><route name="0"><main><p x="10" y="400"/><p x="1010" y="400"/></main></route></routes>
                <towerplaces/>)" +
                 waveText + "</level>",
             mode);
    }
    WaveGenerator& gen() { return board->getWaveGenerator(); }
    size_t creeps() const { return board->getUnits().size(); }
    // Updates the generator by dt until `count` creeps are made; the tick of each, counted from
    // the wave's start.
    std::vector<int> spawnTicks(float dt, size_t count, int limit = 1000) {
        // Needs a started generator whose next wave is not yet announced. Two creeps made in one
        // update would give one entry, and a wave that stalls gives a short list after `limit`
        // updates, so the caller's comparison fails instead of the loop hanging.
        std::vector<int> ticks;
        gen().update(dt);  // announced
        gen().update(dt);  // started
        for (int tick = 1; tick <= limit && ticks.size() < count; ++tick) {
            const size_t before = creeps();
            gen().update(dt);
            if (creeps() > before) ticks.push_back(tick);
        }
        return ticks;
    }
    // One "w" per delay, all on the main route. The vector's length therefore sets the size of the
    // wave, which the survival test uses to build waves of 10 or 12.
    static WaveInfo wave(const std::vector<float>& delays, float healthRate = 1) {
        WaveInfo info;
        for (size_t i = 0; i < delays.size(); ++i) info.push("w", delays[i], 5, kRouteMain, 0, healthRate);
        info.index = 0;
        return info;
    }
    // Lives in the fixture because the board is given its address in SetUp and uses it throughout
    // the test body.
    NoCallUp noCallUp;
};

// The second row shows the dropped overshoot. With a step of 0.4 s the 0.5 s delay ends at tick 2,
// at 0.8 s. The next full second then takes three ticks, ending at tick 5; had the extra 0.3 s
// counted, two ticks would do and the creep would come at tick 4.
TEST_F(WaveGeneratorTest, CreepsFollowTheirDelaysAndOvershootIsDropped) {
    struct Row {
        std::vector<float> delays;
        float dt;
        std::vector<int> ticks;
    };
    const Row rows[] = {
        {{1, 2, 0.5f}, 0.5f, {2, 6, 7}},  // 1 s after the start, 2 s after the first, 0.5 s after
        {{0.5f, 1}, 0.4f, {2, 5}},        // 0.3 s of overshoot does not shorten the next second
        {{1, 2, 0.5f}, 0.25f, {4, 12, 14}},
        {{0, 0, 1}, 0.5f, {1, 2, 4}},  // no delay: one creep per update
    };
    for (const Row& row : rows) {
        loadWaves("<waves/>");
        // The level was loaded without waves, and such a level does not start its generator, so
        // the test starts it after adding the wave.
        gen().addWave(wave(row.delays));
        ASSERT_TRUE(gen().start());
        EXPECT_EQ(spawnTicks(row.dt, row.delays.size()), row.ticks)
            << "delays " << join(row.delays) << "dt " << row.dt;
        board->clear();
    }
}

TEST_F(WaveGeneratorTest, ACountedWaveMakesThatManyDefaultCreeps) {
    loadWaves(R"(<waves><wave count="5" defaultname="w" defaulthealthrate="1" defaultscore="10"
                            defaultdelay="2"/></waves>)");
    ASSERT_EQ(gen().getWavesCount(), 1);
    // The first creep waits for its delay too: 2 s at 0.5 s a step is 4 ticks, then 4 more for
    // each of the others.
    EXPECT_EQ(spawnTicks(0.5f, 5), (std::vector<int>{4, 8, 12, 16, 20}));
    ASSERT_EQ(creeps(), 5u);
    for (const auto& creep : board->getUnits()) {
        EXPECT_EQ(creep->getName(), "w");
        EXPECT_EQ(creep->getCost(), 10u);
    }
}

// The first child gives nothing and takes the wave's name, score, delay and health rate. The
// second gives three values of its own and takes just the name.
TEST_F(WaveGeneratorTest, ChildrenTakeTheWaveDefaultsForZeroValues) {
    loadWaves(R"(<waves><wave defaultname="w" defaulthealthrate="2" defaultscore="7" defaultdelay="1">
                   <creep/><creep score="3" delay="0.5" healthrate="0.5"/></wave></waves>)");
    const WaveInfo& w = gen().getWaves().front();
    EXPECT_EQ(w.names, (std::vector<std::string>{"w", "w"}));
    EXPECT_EQ(w.scores, (std::vector<unsigned>{7, 3}));
    EXPECT_EQ(w.delays, (std::vector<float>{1, 0.5f}));
    EXPECT_EQ(w.healthRates, (std::vector<float>{2, 0.5f}));
}

// Growth multiplies rather than adds: 1.5, then 1.5 * 1.1 = 1.65, then 1.65 * 1.1 = 1.815. Adding
// 0.1 would give 1.6 and 1.7. The creep's own health rate is applied on top, so the last one
// reaches 3.63.
TEST_F(WaveGeneratorTest, TheUnitsRateGrowsAfterEachWave) {
    loadWaves(R"(<waves rate="1.5" rateinc="0.1">
                   <wave><creep name="w" healthrate="1" delay="0.1"/></wave>
                   <wave><creep name="w" healthrate="1" delay="0.1"/></wave>
                   <wave><creep name="w" healthrate="2" delay="0.1"/></wave></waves>)");
    std::vector<float> rates;
    for (int i = 0; i < 100 && rates.size() < 3; ++i) {
        // With one creep in each wave, a rise in the count means that the newest unit belongs to
        // the next wave, so its rate can be read from the back of the list.
        const size_t before = creeps();
        gen().update(0.1f);
        if (creeps() > before) rates.push_back(board->getUnits().back()->getRate());
    }
    ASSERT_EQ(rates.size(), 3u);
    EXPECT_FLOAT_EQ(rates[0], 1.5f);
    EXPECT_FLOAT_EQ(rates[1], 1.65f);
    EXPECT_FLOAT_EQ(rates[2], 1.815f * 2);
}

// Bad values: a message naming the level and the wave, and a value that plays.
TEST_F(WaveGeneratorTest, BadWaveValuesAreLoggedAndReadSafely) {
    // `logged` is a piece of the expected message and `waves` the number of waves kept. The last
    // two fields are checked just for rows that keep a wave.
    struct Row {
        const char* wave;
        const char* logged;
        size_t waves;
        float healthRate;
        unsigned score;
    };
    const Row rows[] = {
        // A health rate of 0 would make creeps die at spawn and pay.
        {R"(<wave count="2" defaultname="w" defaultscore="4" defaultdelay="1"/>)",
         "health rate [0] is not above 0", 1, 1, 4},
        {R"(<wave><creep name="w" healthrate="-2" score="4"/></wave>)", "health rate [-2] is not above 0", 1,
         1, 4},
        // A negative reward would wrap to about 4e9.
        {R"(<wave><creep name="w" score="-5" healthrate="1"/></wave>)", "score", 1, 1, 0},
        {R"(<wave count="1" defaultname="w" defaultscore="-5" defaulthealthrate="1" defaultdelay="1"/>)",
         "defaultscore", 1, 1, 0},
        // No creep: the wave is dropped.
        {R"(<wave/>)", "wave 0] makes no creep; it is dropped", 0, 0, 0},
        {R"(<wave defaultname="w"></wave>)", "makes no creep", 0, 0, 0},
    };
    for (const Row& row : rows) {
        // Without this a message logged by an earlier row could satisfy a later one.
        logLines.clear();
        loadWaves(std::string("<waves>") + row.wave + "</waves>");
        EXPECT_TRUE(logged(row.logged)) << row.wave;
        ASSERT_EQ(gen().getWaves().size(), row.waves) << row.wave;
        // A dropped wave leaves the list empty, and front() on an empty list is undefined.
        if (!row.waves) continue;
        const WaveInfo& w = gen().getWaves().front();
        EXPECT_EQ(w.healthRates.front(), row.healthRate) << row.wave;
        EXPECT_EQ(w.scores.front(), row.score) << row.wave;
    }
}

TEST_F(WaveGeneratorTest, ALevelWithoutAValidWaveDoesNotStart) {
    for (GameMode mode : {GameMode::normal, GameMode::survival}) {
        logLines.clear();
        loadWaves("<waves><wave/></waves>", mode);
        EXPECT_TRUE(logged("has no valid wave"));
        EXPECT_FALSE(gen().isRunning());
        // A step of the whole board must not start the game either, even though the level itself
        // has been loaded.
        board->update(GameBoard::kStep);
        EXPECT_FALSE(board->isGameStarted());
        EXPECT_EQ(gen().getWaveIndex(), 0);
    }
}

// The kept wave is recognised by its score of 2. Its index is 0 although it stands second in the
// text, so numbers are given after the dev waves are left out.
TEST_F(WaveGeneratorTest, DevWavesAreSkippedAndTakeNoNumber) {
    loadWaves(
        R"(<waves><wave dev="yes"><creep name="w"/></wave><wave><creep name="w" score="2"/></wave></waves>)");
    ASSERT_EQ(gen().getWaves().size(), 1u);
    EXPECT_EQ(gen().getWaves().front().index, 0);
    EXPECT_EQ(gen().getWaves().front().scores.front(), 2u);
}

// Endless mode never runs dry: a copy of the last wave is appended while two or fewer remain,
// for a level of one or two waves too.
TEST_F(WaveGeneratorTest, SurvivalAppendsWhileTwoOrFewerRemain) {
    for (int loaded : {1, 2, 3, 4}) {
        std::string waves = "<waves>";
        for (int i = 0; i < loaded; ++i) waves += R"(<wave><creep name="w" delay="0.1"/></wave>)";
        loadWaves(waves + "</waves>", GameMode::survival);
        ASSERT_TRUE(gen().isInfinityMode());
        // This is 40 s of waves with a 0.1 s delay each. An index more than 5 above the loaded
        // number can be reached just by playing appended copies.
        for (int i = 0; i < 400; ++i) board->getWaveGenerator().update(0.1f);
        EXPECT_GT(gen().getWaveIndex(), loaded + 5) << loaded << " waves";
        EXPECT_FALSE(gen().getWaves().empty()) << loaded << " waves";
        EXPECT_GT(board->getFinishParams().wavesFinished, loaded + 5) << loaded << " waves";
        // The loop above steps the generator alone; this step lets the board itself decide whether
        // the game is over.
        board->update(GameBoard::kStep);
        EXPECT_FALSE(board->isGameFinished()) << loaded << " waves";
    }
    // The normal mode ends with its last wave.
    loadWaves(R"(<waves><wave><creep name="w" delay="0.1"/></wave></waves>)");
    for (int i = 0; i < 10; ++i) gen().update(0.1f);
    // Finished waves leave the list, so here it ends empty, while the index stays at the number of
    // waves played.
    EXPECT_TRUE(gen().getWaves().empty());
    EXPECT_EQ(gen().getWaveIndex(), 1);
}

// Three waves of 10, 10 and 12: finishing the first appends a copy of the third in which each
// creep is doubled with probability max(12 / 10, 1.1) - 1 = 0.2, in its place.
TEST_F(WaveGeneratorTest, TheAppendedCopyIsStretchedByTheGrowthOfTheLastWave) {
    struct Row {
        int first, last;
        double probability;
    };
    // Ratios below 1.1 are raised to it: 10 / 10 and 10 / 12 both give 0.1. A doubling from 5 to
    // 10 gives probability 1, so each creep must appear twice.
    const Row rows[] = {{10, 12, 0.2}, {10, 10, 0.1}, {12, 10, 0.1}, {5, 10, 1.0}};
    for (const Row& row : rows) {
        int doubled = 0, entries = 0;
        // A hundred seeds give 1000 to 1200 creeps a row. At probability 0.2 the share then has a
        // standard deviation of about 0.012, well inside the 0.05 allowed, and fixed seeds make
        // the result repeatable.
        for (std::uint64_t seed = 1; seed <= 100; ++seed) {
            board->setSeed(seed);
            loadWaves("<waves/>", GameMode::survival);
            gen().addWave(wave(std::vector<float>(row.first, 0.1f)));
            gen().addWave(wave(std::vector<float>(row.first, 0.1f)));
            WaveInfo last;
            // Distinct names let a doubled creep be told from its neighbour in the copy. The loop
            // below stops before this wave is played.
            for (int i = 0; i < row.last; ++i) last.push("c" + std::to_string(i), 0.1f, 1, kRouteMain, 0, 1);
            gen().addWave(last);
            ASSERT_TRUE(gen().start());
            // Stops as soon as the first wave is finished, before a second copy can be added:
            // three waves, less one, plus one copy is three.
            for (int i = 0; i < 1000 && board->getFinishParams().wavesFinished == 0; ++i) gen().update(0.1f);
            ASSERT_EQ(gen().getWaves().size(), 3u);  // the first wave finished, a copy appended
            const WaveInfo& copy = gen().getWaves().back();
            // Each creep once or twice, in order.
            size_t at = 0;
            // For a copy c0 c0 c1 the first pass moves two places and counts one doubling, the
            // second moves one. A third c0 would fail the name check of the next pass, or the
            // final size check if it were the last creep.
            for (int i = 0; i < row.last; ++i) {
                const std::string name = "c" + std::to_string(i);
                ASSERT_LT(at, copy.size());
                ASSERT_EQ(copy.names[at], name);
                ++at;
                if (at < copy.size() && copy.names[at] == name) {
                    ++at;
                    ++doubled;
                }
                ++entries;
            }
            EXPECT_EQ(at, copy.size());
        }
        EXPECT_NEAR(static_cast<double>(doubled) / entries, row.probability, 0.05)
            << row.first << " then " << row.last;
    }
}

TEST_F(WaveGeneratorTest, ObserversHearEachAnnouncementAndStart) {
    loadWaves(
        R"(<waves><wave><creep name="w" delay="0.1"/></wave><wave><creep name="w" delay="0.1"/></wave></waves>)");
    std::vector<std::pair<int, int>> heard;
    gen().getObserverWaveCounter().add(1, [&](int index, int count) { heard.emplace_back(index, count); });
    gen().start();
    for (int i = 0; i < 20; ++i) gen().update(0.1f);
    // Each wave is heard twice under its own index, at its announcement and at its start. The
    // closing {2, 2} comes after the last wave, when the index equals the count.
    const std::vector<std::pair<int, int>> expected = {{0, 2}, {0, 2}, {1, 2}, {1, 2}, {2, 2}};
    EXPECT_EQ(heard, expected);
}

// The board's side of a wave start: events by number and by mode, the field, the report.
TEST_F(WaveGeneratorTest, AStartedWaveRunsItsEventsAndReports) {
    load(
        R"(<level><routes><route name="0"><main><p x="10" y="400"/><p x="1010" y="400"/></main></route></routes>
            <events><list name="startwave0"><note mark="any"/></list>
                    <list name="startwave0normal"><note mark="normal"/></list>
                    <list name="startwave0hard"><note mark="hard"/></list></events>
            <waves><wave><creep name="w" delay="0.1"/></wave></waves></level>)");
    // Three steps cover the announcement and the start, and the counts of 1 below show that the
    // start is not repeated by the further step.
    for (int i = 0; i < 3; ++i) board->update(GameBoard::kStep);
    // The order matters as well: the list for any mode runs before the one for the mode played,
    // and the "hard" list must not run at all.
    EXPECT_EQ(gametest::eventJournal(), (std::vector<std::string>{"any@field", "normal@field"}));
    EXPECT_TRUE(board->isGameStarted());
    EXPECT_EQ(field->countJournal("startwave 0"), 1u);
    EXPECT_EQ(field->countJournal("firstwave"), 1u);
    EXPECT_TRUE(reports.has("analytics WaveStart level=7 mode=normal waveindex=0"));
}

}  // namespace
