#pragma once

#include "../StartupTest.h"

#include "AppDelegate.h"
#include "Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/View.h"
#include "scenes/map/MapLayer.h"
#include "support/LevelParams.h"
#include "support/ScoreByTime.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"
#include "sx/SmartScene.h"

#include <map>
#include <regex>
#include <string>

namespace gametest {

// The campaign map on a fresh player store, with the shipped configuration (some keys changed by
// the test) and content, in a 1366x768 design area.
class MapTest : public StartupTest {
protected:
    static constexpr const char* kFixtureMap = "scenes/maplayer.xml";

    void SetUp() override {
        StartupTest::SetUp();
        director()->getView()->setDesignResolutionSize(1366, 768, eng::ResolutionPolicy::ShowAll);
        configure({});
        AppDelegate().loadXmlValues();
        UserData::shared().reload();
        LevelParams::shared().load();
        ScoreCounter::shared();
        ScoreByTime::shared().stop();
        UserData::shared().clear();
        ScoreCounter::shared().reload();
        logLines.clear();
    }
    void TearDown() override {
        // The shipped screens and windows each test opened loaded without a data error.
        for (const std::string& line : logLines)
            EXPECT_EQ(line.find("xmlLoader:"), std::string::npos) << line;
        director()->reset();
        UserData::shared().clear();
        ScoreCounter::shared().reload();
        StartupTest::TearDown();
    }
    // The shipped configuration with these keys set to these values. The gift of the day stays
    // off unless a test turns it on, so that it covers no other window.
    static void configure(std::map<std::string, std::string> keys) {
        keys.try_emplace("useDailyReward", "no");
        std::string text = eng::FileUtils::getInstance()->getStringFromFile(Config::kFile);
        for (const auto& [key, value] : keys)
            text = std::regex_replace(text, std::regex("<" + key + ">[^<]*</" + key + ">"),
                                      "<" + key + ">" + value + "</" + key + ">");
        Config::shared().loadFromText(text);
        Config::shared().setDefaults();
    }
    static void setMoney(int kind, int value) { ScoreCounter::shared().setMoney(kind, value, true); }
    // A smart scene with a map of that description as its main layer, running.
    MapLayer* runMap(const std::string& description = kFixtureMap) {
        auto map = MapLayer::create(description);
        scene = sx::SmartScene::create(map.ptr());
        director()->runWithScene(scene.ptr());
        step(0);
        return map.ptr();
    }
    sx::IntrusivePtr<sx::SmartScene> scene;
};

}  // namespace gametest
