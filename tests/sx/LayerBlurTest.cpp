/*
 * Tests a blur that is built up over several frames while a layer is covered. The test layer sends
 * its drawing through visitWithBlur, which relies on two overrides: one says whether the layer is
 * covered, the other draws the content. The first test follows the count of passes as the cover
 * comes and goes. The second reads pixels back to see a hard edge turn into a ramp.
 */
#include "sx/LayerBlur.h"

#include <gtest/gtest.h>

#include "engine/scene/Layer.h"
#include "engine/sprite/Sprite.h"
#include "support/GlSceneTest.h"
#include "sx/loadxml/xmlProperties.h"

namespace {

// A layer that blurs while a flag says it is covered, as the game's windows do.
class BlurLayer : public eng::Layer, public sx::LayerBlur {
public:
    // Set by the tests and read through isBlurActive; changing it takes effect when the next frame
    // is drawn.
    bool covered = false;

    void visit(eng::Renderer& renderer, const eng::AffineTransform& parentWorld, bool parentDirty) override {
        if (isUseBlur()) {
            visitWithBlur(renderer, parentWorld, parentDirty);
        } else {
            Layer::visit(renderer, parentWorld, parentDirty);
        }
    }

protected:
    bool isBlurActive() const override { return covered; }
    void visitContent(eng::Renderer& renderer, const eng::AffineTransform& parentWorld,
                      bool parentDirty) override {
        // This names the base class's visit on purpose. The layer's own visit would go into
        // visitWithBlur again and never end.
        Layer::visit(renderer, parentWorld, parentDirty);
    }
};

class LayerBlurTest : public test::EngineTest {};

TEST_F(LayerBlurTest, PassesStopAfterTheCountAndStartAgainWhenUncovered) {
    auto layer = eng::createWithInit<BlurLayer>();
    runScene()->addChild(layer.get());
    EXPECT_TRUE(sx::xmlLoader::setProperty(layer.get(), "useblur", "yes"));
    ASSERT_TRUE(layer->isUseBlur());
    step(kStep, 3);
    EXPECT_EQ(layer->getBlurFrame(), 0);  // not covered: drawn as usual
    layer->covered = true;
    step(kStep, 4);
    // One pass is made per frame, so four covered frames give four. The twenty after them stop at
    // kBlurPasses.
    EXPECT_EQ(layer->getBlurFrame(), 4);
    step(kStep, 20);
    EXPECT_EQ(layer->getBlurFrame(), sx::LayerBlur::kBlurPasses);
    layer->covered = false;
    step();
    // A single uncovered frame sets the count back to 0, so the next cover starts from a sharp
    // picture.
    EXPECT_EQ(layer->getBlurFrame(), 0);
    layer->setIsUseBlur(false);
    EXPECT_FALSE(layer->isUseBlur());
    step();
}

class LayerBlurGlTest : public test::GlSceneTest {};

// White on the left half, black on the right: after the passes the edge is a ramp.
TEST_F(LayerBlurGlTest, SharpEdgeBecomesAGradient) {
    auto layer = eng::createWithInit<BlurLayer>();
    layer->addChild(eng::LayerColor::create(eng::Color4B{0, 0, 0, 255}).get());
    // The sprite is 160 wide and centred on x = 80, so it covers 0 to 160 and puts the edge at x =
    // 160.
    auto white = eng::Sprite::createWithTexture(test::solidTexture("white", 160, 200, {255, 255, 255, 255}));
    white->setPosition({80, 100});
    layer->addChild(white.get());
    runScene()->addChild(layer.get());
    layer->setIsUseBlur(true);
    ASSERT_TRUE(layer->isUseBlur());

    step();
    EXPECT_GT(pixelAt(158, 100).r, 250);
    EXPECT_LT(pixelAt(161, 100).r, 5);

    layer->covered = true;
    // Two frames more than there are passes, so the picture has settled before it is read.
    step(kStep, sx::LayerBlur::kBlurPasses + 2);
    EXPECT_FALSE(logged("[shaders/bloor]"));
    // Starting at 256, above any channel value, lets the first column pass. From left to right the
    // brightness may only fall or stay equal. The second counter takes the columns that are
    // clearly neither white nor black, which a hard edge would hardly have.
    int previous = 256, between = 0;
    for (int x = 150; x <= 170; ++x) {
        const int r = pixelAt(x, 100).r;
        EXPECT_LE(r, previous) << x;
        previous = r;
        between += r > 20 && r < 235;
    }
    EXPECT_GE(between, 6);
    EXPECT_GT(pixelAt(100, 100).r, 250);  // far from the edge nothing changes
    EXPECT_LT(pixelAt(220, 100).r, 5);
}

}  // namespace
