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
