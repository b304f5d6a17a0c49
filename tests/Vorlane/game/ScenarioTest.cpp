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

// A player's script: calls and tower actions by step, read as written; the tower actions are
// refused, and say so, while the board has no tower operations.
TEST_F(BattleTest, AScriptReadsCallsAndTowerActions) {
    BattleScenario scenario;
    ASSERT_TRUE(scenario.loadFromText(R"(<scenario level="91" callup="icons">
        <call step="0"/><build step="10" place="0" kind="gun"/><upgrade step="20" place="0"/>
        <dig step="30" place="3"/><sell step="40" place="0"/><call step="50"/>
        <expect step="60" wave="1"/>
    </scenario>)",
                                      "script.xml"));
    EXPECT_EQ(scenario.calls, (std::vector<long>{0, 50}));
    ASSERT_EQ(scenario.actions.size(), 4u);
    const struct {
        long step;
        const char* what;
        int place;
        const char* kind;
    } rows[] = {{10, "build", 0, "gun"}, {20, "upgrade", 0, ""}, {30, "dig", 3, ""}, {40, "sell", 0, ""}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(scenario.actions[i].step, rows[i].step) << i;
        EXPECT_EQ(scenario.actions[i].what, rows[i].what) << i;
        EXPECT_EQ(scenario.actions[i].place, rows[i].place) << i;
        EXPECT_EQ(scenario.actions[i].kind, rows[i].kind) << i;
    }
    EXPECT_TRUE(scenario.playsWaves());
    const auto failures = scenario.run(*board);
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_EQ(failures[0], "script.xml: step 10: build at place 0 was refused");

    // A place below 0: logged, and the row reads the default.
    logLines.clear();
    ASSERT_TRUE(scenario.loadFromText(R"(<scenario><build step="1" place="-1"/></scenario>)", "bad.xml"));
    EXPECT_TRUE(logged("[bad.xml] attribute [place]"));
    ASSERT_EQ(scenario.actions.size(), 1u);
    EXPECT_EQ(scenario.actions[0].place, 0);
}

}  // namespace
