// The loading scene: which groups a level needs, the bar over the minimal duration, the battle
// scene it leads to, and the way back to the map.
#include "MapTest.h"

#include "engine/render/TextureCache.h"
#include "engine/scene/ProgressTimer.h"
#include "scenes/LoadLevelScene.h"
#include "scenes/gamegs/GameScene.h"
#include "sx/Text.h"

#include <vector>

namespace {

using gametest::MapTest;
using Names = std::vector<std::string>;

class LoadLevelSceneTest : public MapTest {
protected:
    // Lets the texture cache's pending loads answer, then runs a frame.
    void settle(float dt) {
        director()->getTextureCache()->waitForQueue();
        step(dt);
    }
};

TEST_F(LoadLevelSceneTest, TheUnitsOfTheModesWavesNameTheGroups) {
    const struct {
        int mode;
        Names names;
    } cases[] = {
        {LevelParams::Normal, {"creep_runner", "creep_grunt"}},
        {LevelParams::Multiplayer, {"creep_runner", "creep_grunt"}},
        {LevelParams::Hard, {"creep_runner"}},
        {LevelParams::Survival, {"creep_swarm", "creep_brute"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadLevelScene::unitNames("scenes/waves.xml", c.mode), c.names) << c.mode;
    EXPECT_TRUE(LoadLevelScene::unitNames("scenes/no_such_level.xml", 1).empty());
    EXPECT_TRUE(logged("level file [scenes/no_such_level.xml] cannot be read"));
    EXPECT_EQ(LoadLevelScene::levelFile(2, LevelParams::Normal), "ini/maps/map2.xml");
    EXPECT_EQ(LoadLevelScene::levelFile(2, LevelParams::Multiplayer), "ini/maps/online_2.xml");

    // The shipped first level, with two heroes chosen.
    UserData::shared().hero_writeArray({0, 2});
    auto scene = LoadLevelScene::create(0, LevelParams::Normal, false);
    Names groups = LoadLevelScene::unitNames("ini/maps/map0.xml", LevelParams::Normal);
    ASSERT_FALSE(groups.empty());
    for (const char* more : {"game", "hero1", "hero3"}) groups.push_back(more);
    EXPECT_EQ(scene->getGroups(), groups);
    // Each atlas once, though two groups name the same one.
    EXPECT_EQ(scene->getAtlases(),
              (Names{"images/showcase/showcase.atlas", "images/ui/ui.atlas", "images/map/flags.atlas"}));
}

TEST_F(LoadLevelSceneTest, TheBarFillsOverTheMinimalDurationThenTheBattleAndBackToTheMap) {
    auto map = MapLayer::create(kFixtureMap);
    scene = sx::SmartScene::create(map.ptr());
    director()->runWithScene(scene.ptr());
    step(0);
    map->runLevel(1, LevelParams::Hard);
    step(0);
    auto* loading = dynamic_cast<LoadLevelScene*>(director()->getRunningScene());
    ASSERT_NE(loading, nullptr);
    auto* bar = dynamic_cast<eng::ProgressTimer*>(loading->getLoader()->getChildByPath("barnode/timer"));
    ASSERT_NE(bar, nullptr);
    auto* title = dynamic_cast<sx::Text*>(loading->getLayer()->getChildByName("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Level 2");

    // The shipped loading screen waits 1.5 seconds: the bar moves with the time.
    for (int i = 0; i < 5; ++i) settle(0.1f);
    const float early = bar->getPercentage();
    EXPECT_GT(early, 20);
    EXPECT_LT(early, 45);
    settle(0.5f);
    EXPECT_GT(bar->getPercentage(), early);
    EXPECT_EQ(director()->getRunningScene(), loading);
    settle(0.6f);
    step(0);
    auto* battle = dynamic_cast<GameScene*>(director()->getRunningScene());
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->getLevelIndex(), 1);
    EXPECT_EQ(battle->getLevelMode(), LevelParams::Hard);
    EXPECT_EQ(battle->getGameBoard()->getCurrentLevelIndex(), 1);
    EXPECT_EQ(battle->getGameBoard()->getGameMode(), GameMode::hard);

    // Back: the loading scene again, which closes itself after two seconds.
    director()->getView()->keyPressed(eng::KeyCode::Back);
    director()->getView()->keyReleased(eng::KeyCode::Back);
    step(0);
    EXPECT_EQ(director()->getRunningScene(), loading);
    step(1.9f);
    EXPECT_EQ(director()->getRunningScene(), loading);
    step(0.2f);
    step(0);
    EXPECT_EQ(director()->getRunningScene(), scene.ptr());
}

}  // namespace
