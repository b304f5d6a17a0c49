// The drag record's fit: content kept over the window, a narrower content centred.
#include "support/support.h"

#include "support/EngineTest.h"

namespace {

using ScrollTouchInfoTest = test::EngineTest;

TEST_F(ScrollTouchInfoTest, FitsTheNodeToTheWindowAndCentresANarrowerContent) {
    auto parent = eng::Node::create();
    auto node = eng::Node::create();
    parent->addChild(node.get());
    auto info = ScrollTouchInfo::create();
    info->node = node.get();
    struct Case {
        eng::Size content;
        float scale;
        eng::Vec2 in, out;
    };
    // The lower limit is the window minus the scaled content: 1366 - 2000 = -634, or 1366 - 4000 =
    // -2634 at scale 2. Content smaller than the window is centred on that axis alone: at scale
    // 0.5 it is 1000 x 384, giving (1366 - 1000) / 2 = 183 and (768 - 384) / 2 = 192.
    const Case cases[] = {
        {{2000, 768}, 1, {50, 0}, {0, 0}},
        {{2000, 768}, 1, {-400, 0}, {-400, 0}},
        {{2000, 768}, 1, {-900, 0}, {-634, 0}},
        {{2000, 768}, 0.5f, {-900, 0}, {183, 192}},
        {{1000, 1000}, 1, {-100, -100}, {183, -100}},
        {{2000, 1000}, 2, {-5000, -5000}, {-2634, -1232}},
    };
    for (const Case& c : cases) {
        node->setContentSize(c.content);
        node->setScale(c.scale);
        const eng::Vec2 got = info->fitPosition(c.in, {1366, 768});
        EXPECT_NEAR(got.x, c.out.x, 0.01f)
            << c.content.width << "x" << c.content.height << " scale " << c.scale;
        EXPECT_NEAR(got.y, c.out.y, 0.01f)
            << c.content.width << "x" << c.content.height << " scale " << c.scale;
    }
    info->node = nullptr;
    // Fitting without a node is a broken precondition and must assert.
    EXPECT_THROW(info->fitPosition({0, 0}, {1366, 768}), test::AssertionFailure);
}

TEST_F(ScrollTouchInfoTest, TheHoverScrollMovesItsNodeOnlyWhileEnabled) {
    auto& hover = MouseHoverScroll::shared();
    auto node = eng::Node::create();
    node->setContentSize({4000, 768});
    auto info = ScrollTouchInfo::create();
    hover.setNode(node.get());
    hover.setScroller(info.get());
    const eng::Size win = director()->getWinSize();
    hover.onMouseMove({win.width - 50, win.height / 2});  // half the border from the right edge
    hover.update(0.1f);
    // Half strength for 0.1 s at 300 units per second moves the node by -15.
    EXPECT_NEAR(node->getPosition().x, -0.5f * 0.1f * 300, 0.01f);
    hover.disable();
    hover.update(0.1f);
    EXPECT_NEAR(node->getPosition().x, -15, 0.01f);
    hover.enable();
    // The hover scroll is shared and outlives this test, so it must let go of the local node and
    // scroller.
    hover.setNode(nullptr);
    hover.setScroller(nullptr);
}

}  // namespace
