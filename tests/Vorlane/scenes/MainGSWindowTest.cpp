// The main menu in the real window (offscreen), judged by what the screen shows.
#include "scenes/MainGS.h"

#include "../StartupTest.h"

#include "AppDelegate.h"
#include "engine/platform/View.h"
#include "support/GlSceneTest.h"
#include "sx/ImageManager.h"

namespace {

class MainGSWindowTest : public test::GlSceneTest {
protected:
    eng::Size frameSize() const override { return {1366, 768}; }
    // The image manager outlives engine resets: frames an earlier test loaded hold textures of
    // another device.
    void SetUp() override {
        GlSceneTest::SetUp();
        sx::ImageManager::shared().unload_plist("ui");
        gametest::restoreGameServices();
        AppDelegate().loadXmlValues();
    }
    void TearDown() override {
        sx::ImageManager::shared().unload_plist("ui");
        gametest::restoreGameServices();
        GlSceneTest::TearDown();
    }
    // Mostly green: the question's Quit button.
    bool greenAt(int x, int y) {
        const eng::Color4B c = pixelAt(x, y);
        return c.g > 120 && c.g > c.r + 40 && c.g > c.b + 40;
    }
};

TEST_F(MainGSWindowTest, TheBackKeyShowsTheQuitQuestionAndTakesItAwayAgain) {
    director()->runWithScene(MainGS::create().ptr());
    step(kStep, 30);
    // The Quit button of the question stands left of the middle, where the menu shows its backdrop.
    const int x = 553, y = 268;
    EXPECT_FALSE(greenAt(x, y));
    auto back = [&] {
        director()->getView()->keyPressed(eng::KeyCode::Back);
        director()->getView()->keyReleased(eng::KeyCode::Back);
        step(kStep, 30);
    };
    back();
    EXPECT_TRUE(greenAt(x, y)) << "the question is shown";
    back();
    EXPECT_FALSE(greenAt(x, y)) << "the question is gone";
}

}  // namespace
