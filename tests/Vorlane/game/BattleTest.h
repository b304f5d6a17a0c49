#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "BoardTest.h"
#include "game/BattleReports.h"
#include "game/unit/Unit.h"
#include "game/unit/UnitInfo.h"
#include "support/ScoreCounter.h"

namespace gametest {

// Reports noted as "key amount" / "analytics NAME k=v,..." / "leaderboard LEVEL VALUE".
class RecordingReports : public BattleReports {
public:
    void achievement(const std::string& key, int amount) override {
        lines.push_back(key + " " + std::to_string(amount));
    }
    void analytics(const std::string& name, const Record& record) override {
        std::string text = "analytics " + name;
        for (const auto& [k, v] : record) text += " " + k + "=" + v;
        lines.push_back(text);
    }
    void leaderboard(int level, long long value) override {
        lines.push_back("leaderboard " + std::to_string(level) + " " + std::to_string(value));
    }
    size_t count(const std::string& line) const {
        size_t n = 0;
        for (const std::string& l : lines) n += l == line;
        return n;
    }
    bool has(const std::string& prefix) const {
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// A board on the test level "map90" (a straight road at y 400 from x 10 to 1010, a sky route
// at y 600, a sea route at y 100; 10 lives, stars at 1, 5 and 9) with recorded reports, and
// unit descriptions written by the test.
class BattleTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        std::filesystem::create_directories(levelsDir + "/ini/units");
        sxUnitInfo::shared().clear();
        board->setReports(&reports);
    }
    void TearDown() override {
        sxUnitInfo::shared().clear();
        BoardTest::TearDown();
    }
    void loadBattle(GameMode mode = GameMode::normal) { board->loadLevel(90, mode); }
    // ini/units/NAME.xml with the text.
    void writeUnit(const std::string& name, const std::string& text) {
        std::ofstream(levelsDir + "/ini/units/" + name + ".xml") << text;
        eng::FileUtils::getInstance()->purgeCachedEntries();
    }
    // A unit of that description standing at the point, on the board.
    Unit::Pointer place(const std::string& name, const eng::Vec2& at) {
        Unit::Pointer unit = Unit::create(board.ptr(), "ini/units", name + ".xml");
        unit->setName(name);
        unit->getMover().setLocation(at);
        board->addUnit(unit);
        return unit;
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) board->update(GameBoard::kStep);
    }
    int lives() const { return ScoreCounter::shared().getMoney(ScoreCounter::Lives); }
    int money() const { return ScoreCounter::shared().getMoney(ScoreCounter::Gears); }

    RecordingReports reports;
};

}  // namespace gametest
