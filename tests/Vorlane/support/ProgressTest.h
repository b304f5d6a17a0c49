#pragma once

#include "support/EngineTest.h"

#include "Config.h"
#include "engine/base/Clock.h"
#include "support/LevelParams.h"
#include "support/ScoreByTime.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"

#include <fstream>
#include <string>

namespace test {

// The player-data singletons on a fresh, empty store in the test's own writable directory, with a
// known configuration and the engine's manual clock. Fixture files are written into the writable
// directory and named by their full path (the file lookup accepts that directory).
class ProgressTest : public EngineTest {
protected:
    static constexpr const char* kConfig =
        "<config><useFuel>yes</useFuel><useStatistic>yes</useStatistic>"
        "<heroesCountSelectMin>1</heroesCountSelectMin><heroesCountSelectMax>3</heroesCountSelectMax></"
        "config>";

    void SetUp() override {
        EngineTest::SetUp();
        Config::shared().loadFromText(kConfig);
        UserData::shared().reload();
        // The first use of each makes its start-up grants; the store is emptied after.
        LevelParams::shared();
        ScoreCounter::shared();
        ScoreByTime::shared().stop();
        UserData::shared().clear();
        UserData::shared().hero_setActiveSlot(-1);
        ScoreCounter::shared().reload();
        logLines.clear();
    }

    UserData& data() const { return UserData::shared(); }
    ScoreCounter& counter() const { return ScoreCounter::shared(); }
    eng::ManualClock& clock() const { return static_cast<eng::ManualClock&>(director()->getClock()); }

    // Writes a file into the writable directory; returns its full path.
    std::string writeFile(const std::string& name, const std::string& text) const {
        const std::string path = writablePath() + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string writablePath() const { return eng::FileUtils::getInstance()->getWritablePath(); }
};

}  // namespace test
