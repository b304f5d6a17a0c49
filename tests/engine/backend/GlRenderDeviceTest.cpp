#include <cstdlib>

#include "engine/backend/GlRenderDevice.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/sprite/Sprite.h"
#include "engine/text/Label.h"
#include "support/GlSceneTest.h"
#include "support/TestImages.h"

using namespace eng;

namespace {

class GlRenderDeviceTest : public test::GlSceneTest {
protected:
    // How many pixels of the rectangle (design units, y up) are mostly the given colour.
    int countColour(const Rect& r, Color4B want) {
        auto shot = director()->getRenderDevice()->readPixels();
        int n = 0;
        for (int y = static_cast<int>(r.getMinY()); y < static_cast<int>(r.getMaxY()); ++y)
            for (int x = static_cast<int>(r.getMinX()); x < static_cast<int>(r.getMaxX()); ++x) {
                if (x < 0 || y < 0 || x >= shot->getWidth() || y >= shot->getHeight()) continue;
                const std::uint8_t* p =
                    &shot->getPixels()[(static_cast<size_t>(shot->getHeight() - 1 - y) * shot->getWidth() +
                                        x) *
                                       4];
                if (std::abs(p[0] - want.r) < 40 && std::abs(p[1] - want.g) < 40 &&
                    std::abs(p[2] - want.b) < 40)
                    ++n;
            }
        return n;
    }
};

}  // namespace

TEST_F(GlRenderDeviceTest, SpriteIsDrawnWhereItStands) {
    Scene* scene = runScene();
    scene->addChild(LayerColor::create(Color4B{0, 0, 80, 255}).get(), -1);
    auto red = Sprite::createWithTexture(test::solidTexture("red", 20, 20, {255, 0, 0, 255}));
    red->setPosition(100, 50);
    scene->addChild(red.get());
    step();
    Color4B inside = pixelAt(100, 50);
    EXPECT_GT(inside.r, 240);
    EXPECT_LT(inside.g, 10);
    Color4B outside = pixelAt(150, 50);
    EXPECT_LT(outside.r, 10);
    EXPECT_GT(outside.b, 70);
}

TEST_F(GlRenderDeviceTest, SpritesOfOneTextureGoOutInOneDrawCall) {
    Scene* scene = runScene();
    Texture2D* tex = test::solidTexture("green", 8, 8, {0, 255, 0, 255});
    for (int i = 0; i < 50; ++i) {
        auto s = Sprite::createWithTexture(tex);
        s->setPosition(5.f + i * 6, 100);
        scene->addChild(s.get());
    }
    step();
    EXPECT_EQ(director()->getRenderer()->getLastFrameStats().drawCalls, 1u);
    EXPECT_GT(pixelAt(5, 100).g, 240);
}

TEST_F(GlRenderDeviceTest, TrueTypeTextIsDrawnInsideItsLabelWithItsOutline) {
    Scene* scene = runScene();
    scene->addChild(LayerColor::create(Color4B{0, 0, 0, 255}).get(), -1);
    auto label = Label::createWithTrueType("HHHH", "fonts/DejaVuSans.ttf", 40);
    ASSERT_TRUE(label);
    label->setColor({255, 255, 0});
    label->enableOutline({0, 0, 255, 255}, 3);
    label->setPosition(160, 100);
    scene->addChild(label.get());
    step();
    Rect box = label->getBoundingBox();
    EXPECT_GT(countColour(box, {255, 255, 0, 255}), 100);
    EXPECT_GT(countColour(box, {0, 0, 255, 255}), 50);
    // Nothing yellow outside the label.
    EXPECT_EQ(countColour({0, 0, box.getMinX() - 1, 200}, {255, 255, 0, 255}), 0);
    EXPECT_EQ(countColour({box.getMaxX() + 1, 0, 320 - box.getMaxX() - 1, 200}, {255, 255, 0, 255}), 0);
}
