#include <filesystem>

#include "BattleTest.h"
#include "game/BattleScenario.h"

namespace {

using gametest::BattleTest;

// Every scenario of tests/data/scenarios plays as its table of rows says.
TEST_F(BattleTest, ScenariosPlayAsTheirRowsSay) {
    std::vector<std::string> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VORLANE_TEST_DATA_DIR) + "/scenarios"))
        files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    // The shipped heroes, as the game knows them.
    Config::shared().loadFromText("<config><heroesCount>3</heroesCount></config>");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        field = HeadlessField::create();
        board = gametest::RecordingBoard::create();
        board->setField(field.ptr());
        board->setReports(&reports);
        BattleScenario scenario;
        ASSERT_TRUE(scenario.load(file));
        ASSERT_FALSE(scenario.expects.empty());
        for (const std::string& failure : scenario.run(*board)) ADD_FAILURE() << failure;
        board->clear();
    }
    EXPECT_EQ(Unit::liveCount(), 0);
}

TEST_F(BattleTest, AScenarioRowThatDoesNotHoldSaysWhereAndWhat) {
    BattleScenario scenario;
    ASSERT_TRUE(scenario.loadFromText(R"(<scenario level="90">
        <spawn step="0" creep="creep_runner" route="0" line="main"/>
        <expect step="5" alive="2" lives="10"/>
    </scenario>)",
                                      "inline.xml"));
    const auto failures = scenario.run(*board);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "inline.xml:3: after step 5: alive is 1, expected 2");
}

}  // namespace

namespace {

// A player's script: calls and tower actions by step, read as written and played on the board's
// tower places: 100 to start on the test level; an anti-air gun costs 80, its upgrade 120, and
// sells for 48.
TEST_F(BattleTest, AScriptCallsWavesAndActsOnTowerPlaces) {
    BattleScenario scenario;
    ASSERT_TRUE(scenario.loadFromText(R"(<scenario level="91" callup="icons">
        <call step="0"/><build step="10" place="0" kind="ackack"/><upgrade step="20" place="0"/>
        <dig step="30" place="7"/><build step="35" place="0" kind="ackack"/>
        <sell step="40" place="0"/><call step="50"/>
        <expect step="30" money="20"/>
        <expect step="60" wave="1" money="68"/>
    </scenario>)",
                                      "script.xml"));
    EXPECT_EQ(scenario.calls, (std::vector<long>{0, 50}));
    ASSERT_EQ(scenario.actions.size(), 5u);
    EXPECT_EQ(scenario.actions[0].what, "build");
    EXPECT_EQ(scenario.actions[0].kind, "ackack");
    EXPECT_EQ(scenario.actions[2].what, "dig");
    EXPECT_EQ(scenario.actions[2].place, 7);
    EXPECT_TRUE(scenario.playsWaves());
    // Refused: the upgrade it cannot pay, a place that does not exist, a place already built on.
    EXPECT_EQ(scenario.run(*board),
              (std::vector<std::string>{"script.xml: step 20: upgrade at place 0 was refused",
                                        "script.xml: step 30: dig at place 7 was refused",
                                        "script.xml: step 35: build at place 0 was refused"}));
    board->clear();

    // A place below 0: logged, and the row reads the default.
    logLines.clear();
    ASSERT_TRUE(scenario.loadFromText(R"(<scenario><build step="1" place="-1" kind="ackack"/></scenario>)",
                                      "bad.xml"));
    EXPECT_TRUE(logged("[bad.xml] attribute [place]"));
    ASSERT_EQ(scenario.actions.size(), 1u);
    EXPECT_EQ(scenario.actions[0].place, 0);
}

}  // namespace
