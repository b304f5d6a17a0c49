/*
 * Checks a layer that clips its children to a rectangle, judged by the draw records of a headless
 * render device. Ordinary children go into an inner container that is clipped, while children
 * added through the separate call hang on the layer itself and are not. Sprites are recognised in
 * the records by their texture.
 */
#include "sx/Scissor.h"

#include <gtest/gtest.h>

#include "engine/backend/HeadlessBackend.h"
#include "engine/scene/Layer.h"
#include "engine/sprite/Sprite.h"
#include "support/EngineTest.h"
#include "support/TestImages.h"

namespace {

using ClippedLayer = sx::Scissor<eng::Layer>;

class ScissorTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        device = recordDraws();
        ASSERT_NE(device, nullptr);
        layer = eng::createWithInit<ClippedLayer>();
        layer->setPosition({0, 0});
        runScene()->addChild(layer.get());
    }
    // Every sprite in a test needs its own key, because a shared texture would make their draw
    // records indistinguishable.
    eng::RefPtr<eng::Sprite> sprite(const std::string& key) {
        auto s = eng::Sprite::createWithTexture(test::solidTexture(key, 10, 10));
        s->setPosition({20, 20});
        return s;
    }
    // Draws one fresh frame and returns the first record with the sprite's texture, or null if it
    // was not drawn. The pointer leads into the device's own list, which the next call clears, so
    // finish with one result before asking for another.
    const eng::HeadlessRenderDevice::DrawRecord* recordOf(const eng::Sprite* s) {
        device->records().clear();
        step();
        for (const auto& r : device->records())
            if (r.state.texture == s->getTexture()) return &r;
        return nullptr;
    }

    eng::HeadlessRenderDevice* device = nullptr;
    eng::RefPtr<ClippedLayer> layer;
};

TEST_F(ScissorTest, OrdinaryChildrenAreClippedOnlyWhileEnabled) {
    auto inside = sprite("inside");
    auto outside = sprite("outside");
    layer->addChild(inside.get());
    layer->addChildNotScissor(outside.get());
    EXPECT_EQ(inside->getParent(), layer->getScissorContainer());
    EXPECT_EQ(outside->getParent(), layer.get());

    // Setting the rectangle does not switch clipping on; that takes the separate call further
    // down.
    layer->setScissorRect({10, 5}, {30, 40});
    const auto* off = recordOf(inside.get());
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->clipped);

    layer->setScissorEnabled(true);
    const auto* on = recordOf(inside.get());
    ASSERT_NE(on, nullptr);
    ASSERT_TRUE(on->clipped);
    EXPECT_NEAR(on->scissor.origin.x, 10, 1e-3);
    EXPECT_NEAR(on->scissor.origin.y, 5, 1e-3);
    EXPECT_NEAR(on->scissor.size.width, 30, 1e-3);
    EXPECT_NEAR(on->scissor.size.height, 40, 1e-3);
    const auto* free = recordOf(outside.get());
    ASSERT_NE(free, nullptr);
    EXPECT_FALSE(free->clipped);

    // The child's parent is the inner container, so removal through the layer has to reach into
    // it.
    layer->removeChild(inside.get());
    EXPECT_EQ(inside->getParent(), nullptr);
}

TEST_F(ScissorTest, NegativeSizeIsLoggedAndKeepsTheRectangle) {
    layer->setScissorRect({1, 2}, {3, 4});
    // One negative side rejects the whole rectangle: the width stays 3, and the height stays 4
    // although 10 would be valid.
    layer->setScissorRect({0, 0}, {-1, 10});
    EXPECT_TRUE(logged("negative size"));
    EXPECT_EQ(layer->getScissorRect().size.width, 3);
    EXPECT_EQ(layer->getScissorContainer()->getContentSize().height, 4);
}

TEST_F(ScissorTest, TouchAreaIsTheRectangle) {
    // The rectangle reaches from (10, 10) to (30, 40), and both corners count as inside. The
    // outside points miss it by a single unit, so an edge comparison that is off in either
    // direction shows up.
    layer->setScissorRect({10, 10}, {20, 30});
    struct Case {
        eng::Vec2 point;
        bool inside;
    } cases[] = {{{10, 10}, true}, {{30, 40}, true},  {{20, 25}, true},
                 {{9, 20}, false}, {{31, 20}, false}, {{20, 41}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(layer->checkTouchInScissorArea(c.point), c.inside) << c.point.x << "," << c.point.y;
}

}  // namespace
