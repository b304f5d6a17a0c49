/*
 * Drives the splash, the menu, the map pushed from it and the quit question through the test
 * director. Each test starts a scene, steps the director so that the scene change takes effect,
 * and then reads the running scene, the node tree, the audio device or the log. Buttons are
 * reached through the menu's named callbacks, by activating an item, or by feeding keys and
 * touches to the view. The tests share no state of their own beyond the fixture, but the language
 * and the audio engine are process-wide.
 */
#include "scenes/MainGS.h"
#include "scenes/SplashScene.h"
#include "scenes/map/MapLayer.h"
#include "sx/SmartScene.h"

#include "../StartupTest.h"

#include "AppDelegate.h"
#include "engine/platform/View.h"
#include "engine/ui/MenuItem.h"
#include "sx/NodeExt.h"
#include "sx/Text.h"
#include "sx/common/NodePath.h"

namespace {

class MainGSTest : public gametest::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        AppDelegate().loadXmlValues();  // the music and sound macros
    }
    std::string text(eng::Node* root, const std::string& path) {
        auto* label = dynamic_cast<sx::Text*>(sx::getNodeByPath(root, path));
        return label ? label->getString() : "<none>";
    }
    // The pointer is borrowed from the director, which keeps the scene alive. It is null when
    // another scene is running, so callers assert it before use.
    MainGS* runMenu() {
        director()->runWithScene(MainGS::create().ptr());
        step();
        return dynamic_cast<MainGS*>(director()->getRunningScene());
    }
};

TEST_F(MainGSTest, TheMenuShowsTheTextsOfTheLanguageAndPlaysItsMusic) {
    for (const auto& [code, play] : {std::pair{"en", "Play"}, std::pair{"ru", "Играть"}}) {
        // The language is set before the menu is built, and the audio engine is reset so that the
        // music number read below comes from this pass's menu.
        sx::Language::shared().set(code);
        sx::AudioEngine::shared().reset();
        MainGS* menu = runMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(text(menu->getMenu(), "menu/play/caption"), play) << code;
        EXPECT_EQ(text(menu->getMenu(), "title"), "VORLANE");
        const int music = sx::AudioEngine::shared().musicNumber();
        // -1 stands for no music, and the device is asked about the number next, so the test stops
        // here.
        ASSERT_NE(music, -1) << code;
        EXPECT_NE(device()->getFile(music).find("audio/music/mainmenu.mp3"), std::string::npos);
        EXPECT_TRUE(device()->isLooping(music));
        director()->reset();
    }
}

TEST_F(MainGSTest, PlayPushesTheMapWithItsMusicAndExitEndsTheGame) {
    MainGS* menu = runMenu();
    ASSERT_NE(menu, nullptr);
    menu->getMenu()->get_callback_by_description("pushGame")(nullptr);
    step();
    auto* map = dynamic_cast<sx::SmartScene*>(director()->getRunningScene());
    ASSERT_NE(map, nullptr);
    EXPECT_NE(dynamic_cast<MapLayer*>(map->getMainLayer()), nullptr);
    const int music = sx::AudioEngine::shared().musicNumber();
    ASSERT_NE(music, -1);
    EXPECT_NE(device()->getFile(music).find("audio/music/map.mp3"), std::string::npos);
    // The back key closes the map: the menu again.
    director()->getView()->keyPressed(eng::KeyCode::Back);
    director()->getView()->keyReleased(eng::KeyCode::Back);
    step();
    // The same pointer, not just the same type: the menu waited under the pushed map and was not
    // built anew.
    EXPECT_EQ(director()->getRunningScene(), menu);

    // Each of these buttons must have a callback and must leave the game running; the ending is
    // checked for after the loop.
    for (const char* name : {"settings", "about", "moreApps", "showvideo"}) {
        auto callback = menu->getMenu()->get_callback_by_description(name);
        ASSERT_TRUE(callback) << name;
        callback(nullptr);
    }
    EXPECT_TRUE(logged("the screen [settings] does not exist yet"));
    EXPECT_FALSE(director()->isEnding());
    menu->getMenu()->get_callback_by_description("exit")(nullptr);
    EXPECT_TRUE(director()->isEnding());
}

TEST_F(MainGSTest, TheSplashLeadsToTheMenuAfterItsTimeOrATap) {
    director()->runWithScene(SplashScene::create().ptr());
    step();
    ASSERT_NE(dynamic_cast<SplashScene*>(director()->getRunningScene()), nullptr);
    // After 110 further steps the splash still stands; 12 more, 122 in all, must have passed its
    // time.
    step(kStep, 110);
    EXPECT_NE(dynamic_cast<SplashScene*>(director()->getRunningScene()), nullptr);
    step(kStep, 12);
    EXPECT_NE(dynamic_cast<MainGS*>(director()->getRunningScene()), nullptr);

    director()->reset();
    director()->runWithScene(SplashScene::create().ptr());
    step();
    director()->getView()->touchBegan(0, 600, 300);
    director()->getView()->touchEnded(0, 600, 300);
    step();
    EXPECT_NE(dynamic_cast<MainGS*>(director()->getRunningScene()), nullptr);
}

TEST_F(MainGSTest, TheBackKeyAsksWhetherToQuitAndClosesTheQuestionAgain) {
    MainGS* menu = runMenu();
    ASSERT_NE(menu, nullptr);
    auto back = [&] {
        director()->getView()->keyPressed(eng::KeyCode::Back);
        director()->getView()->keyReleased(eng::KeyCode::Back);
        step(kStep, 30);
    };
    back();
    eng::Node* question = menu->getMenu()->getChildByName("quit");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(text(question, "panel/question"), "Quit the game?");
    // A tap on the question where the menu's Play lies underneath reaches nothing below.
    auto* play = sx::getNodeByPath(menu->getMenu(), "menu/play");
    ASSERT_NE(play, nullptr);
    eng::View* view = director()->getView();
    // The button's position is relative to its parent, so the parent converts it to world space;
    // the view takes touches in frame coordinates.
    const eng::Vec2 under = view->designToFrame(play->getParent()->convertToWorldSpace(play->getPosition()));
    view->touchBegan(0, under.x, under.y);
    view->touchEnded(0, under.x, under.y);
    step(kStep, 30);
    EXPECT_EQ(director()->getRunningScene(), menu) << "the map was pushed through the question";
    back();
    EXPECT_EQ(menu->getMenu()->getChildByName("quit"), nullptr);

    // Stay closes the question; Quit ends the game.
    for (const char* button : {"stay", "quit"}) {
        // "stay" has to come first. Had it left the question open, this key press would close it
        // in the second pass and the assertion below would fail.
        back();
        question = menu->getMenu()->getChildByName("quit");
        ASSERT_NE(question, nullptr) << button;
        auto* item =
            dynamic_cast<eng::MenuItem*>(sx::getNodeByPath(question, std::string("panel/menu/") + button));
        ASSERT_NE(item, nullptr) << button;
        item->activate();
        step(kStep, 30);
    }
    EXPECT_TRUE(director()->isEnding());
    EXPECT_FALSE(logged("not found")) << "every picture of the question is in the atlases";
}

}  // namespace
