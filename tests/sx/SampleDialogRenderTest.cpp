// The sample dialog drawn for real (offscreen): its images and texts show where its description
// puts them.
#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"
#include "support/GlSceneTest.h"
#include "sx/ImageManager.h"
#include "sx/LayerExt.h"
#include "sx/loadxml/xmlLoader.h"

namespace {

// The design area of the game (1366x768) on a window of half its size.
class SampleDialogRenderTest : public test::GlSceneTest {
protected:
    eng::Size frameSize() const override { return {683, 384}; }

    void SetUp() override {
        GlSceneTest::SetUp();
        director()->getView()->setDesignResolutionSize(1366, 768, eng::ResolutionPolicy::ShowAll);
        // Textures of an earlier test belong to another device.
        sx::ImageManager::shared().unload_plist("ui");
        sx::ImageManager::shared().load_plist("images/ui/ui.atlas", "ui");
    }
    void TearDown() override {
        sx::ImageManager::shared().unload_plist("ui");
        GlSceneTest::TearDown();
    }

    // The last frame, read once.
    void capture() { shot = director()->getRenderDevice()->readPixels(); }
    // The colour at a point of the panel (its bottom-left corner stands at (383, 194) of the design
    // area).
    eng::Color4B panel(float x, float y) const {
        const eng::Vec2 f = director()->getView()->designToFrame({383 + x, 194 + y});
        const int col = static_cast<int>(f.x), row = static_cast<int>(f.y);
        const std::uint8_t* p = &shot->getPixels()[(static_cast<size_t>(row) * shot->getWidth() + col) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // How many points of a panel rectangle (sampled every 2 design points) pass the test.
    template <class Test>
    int count(float x0, float y0, float x1, float y1, Test test) const {
        int n = 0;
        for (float y = y0; y <= y1; y += 2)
            for (float x = x0; x <= x1; x += 2) n += test(panel(x, y));
        return n;
    }

    eng::RefPtr<eng::Image> shot;
};

TEST_F(SampleDialogRenderTest, ImagesAndTextsStandWhereTheDescriptionSays) {
    auto dialog = sx::xmlLoader::load_node("ini/samples/dialog.xml");
    ASSERT_NE(dialog, nullptr);
    eng::Scene* scene = runScene();
    scene->addChild(dialog.ptr());
    step(kStep, 40);  // the window's opening animation
    capture();
    ASSERT_NE(shot, nullptr);

    auto isDark = [](eng::Color4B c) { return c.r < 60 && c.g < 70 && c.b > c.r && c.b < 110; };
    EXPECT_EQ(panel(-100, 100), eng::Color4B(0, 0, 0, 255)) << "outside the window";
    EXPECT_TRUE(isDark(panel(40, 140))) << "the window's body";
    EXPECT_TRUE(isDark(panel(560, 140)));

    const eng::Color4B green = panel(90, 80), blue = panel(350, 80), red = panel(566, 326);
    EXPECT_GT(green.g, green.r + 40) << "the Call button";
    EXPECT_GT(green.g, green.b + 40);
    EXPECT_GT(blue.b, blue.r + 60) << "the Later button";
    EXPECT_GT(red.r, red.g + 80) << "the close button";
    const eng::Color4B star = panel(96, 204);
    EXPECT_GT(star.r, 200) << "the icon";
    EXPECT_GT(star.g, 140);
    EXPECT_LT(star.b, 120);

    // Light glyphs on the title band and on the two buttons, none at the band's far end.
    auto light = [](eng::Color4B c) { return c.r > 200 && c.g > 200; };
    EXPECT_GT(count(200, 326, 400, 346, light), 10) << "the title";
    EXPECT_EQ(count(480, 326, 540, 346, light), 0);
    EXPECT_GT(count(140, 64, 200, 84, light), 5) << "the Call caption";
    EXPECT_GT(count(390, 64, 470, 84, light), 5) << "the Later caption";
    // The body text, pale blue on the dark body, beside the icon.
    auto text = [](eng::Color4B c) { return c.b > 170 && c.r > 150; };
    EXPECT_GT(count(160, 160, 560, 270, text), 40) << "the body text";
    EXPECT_EQ(count(20, 150, 56, 280, text), 0) << "nothing left of the icon";
}

}  // namespace
