/*
 * Checks how a rule text such as "100x25:min" becomes the scale of a node. The text is parsed by
 * strToStrech() and applied by strechNode(), which divides the target size by the content size on
 * each axis and lets the mode and the bounds decide what is set.
 */
#include "sx/common/Strech.h"

#include <gtest/gtest.h>

#include "engine/platform/View.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"
#include "sx/common/Conversions.h"

namespace {

class StrechTest : public test::EngineTest {
protected:
    // A node of 200 x 100 at scale (scaleX, 1), stretched by the rule; its resulting scale.
    eng::Vec2 stretched(const char* rule, float scaleX = 1, eng::Size content = {200, 100}) {
        auto node = eng::Node::create();
        node->setContentSize(content);
        node->setScale(scaleX, 1);
        sx::strechNode(node.get(), sx::strToStrech(rule));
        return {node->getScaleX(), node->getScaleY()};
    }
};

TEST_F(StrechTest, ModesAndBounds) {
    struct Case {
        const char* rule;
        float scaleX;
        eng::Vec2 scale;
    };
    // For 100x25 the ratios are 100/200 = 0.5 and 25/100 = 0.25; min and max put one of them on
    // both axes. For 800x800 they are 4 and 8, which maxx:2 and maxu:3 cut to 2 and 3.
    const Case cases[] = {
        {"100x25:min", 1, {0.25f, 0.25f}},
        {"100x25:max", 1, {0.5f, 0.5f}},
        {"100x25:x", 1, {0.5f, 1}},
        {"100x25:y", 1, {1, 0.25f}},
        {"100x25:xy", 1, {0.5f, 0.25f}},
        {"100x25:none", 3, {3, 1}},
        {"800x800:min", 1, {4, 4}},
        {"800x800:min[max:1]", 1, {1, 1}},
        {"800x800:xy[maxx:2,maxu:3]", 1, {2, 3}},
        {"10x10:xy[minx:0.5,miny:0.2]", 1, {0.5f, 0.2f}},
        {"10x10:xy[max:0.01,min:0.5]", 1, {0.5f, 0.5f}},  // a min bound wins over a max bound
        // A mirrored node stays mirrored; bounds limit the size of its scale.
        {"100x25:min", -1, {-0.25f, 0.25f}},
        {"100x25:y", -2, {-2, 0.25f}},
        {"100x25:none", -2, {-2, 1}},
        {"800x800:min[max:1]", -1, {-1, 1}},
        {"-100x25:xy", -1, {-0.5f, 0.25f}},
        // No target: nothing happens.
        {"0x25:min", 2, {2, 1}},
        {"100x0:xy", 2, {2, 1}},
    };
    for (const Case& c : cases) {
        const eng::Vec2 s = stretched(c.rule, c.scaleX);
        EXPECT_FLOAT_EQ(s.x, c.scale.x) << c.rule << " from " << c.scaleX;
        EXPECT_FLOAT_EQ(s.y, c.scale.y) << c.rule << " from " << c.scaleX;
    }
    // A content width of zero gives no ratio, so the scale stays as it was.
    EXPECT_EQ(stretched("100x25:min", 2, {0, 100}), eng::Vec2(2, 1));
    sx::strechNode(nullptr, sx::strToStrech("1x1:xy"));
}

TEST_F(StrechTest, ScreenFractionsFollowTheDesignResolution) {
    director()->getView()->setDesignResolutionSize(1000, 500, eng::ResolutionPolicy::ShowAll);
    // The fractions are of 1000 x 500: 1000/200 and 500/100 are both 5. With half the width, x
    // gives 2.5 and min picks it.
    EXPECT_EQ(stretched("frame:1x1:xy"), eng::Vec2(5, 5));
    EXPECT_EQ(stretched("frame:0.5x1:min"), eng::Vec2(2.5f, 2.5f));
}

// Records the rule it is handed and how often.
struct KeepingNode : eng::Node, sx::StrechKeeper {
    void keepStrech(const sx::Strech& strech) override {
        kept = strech;
        ++calls;
    }
    sx::Strech kept;
    int calls = 0;
};

TEST_F(StrechTest, AKeeperGetsTheRuleEvenBeforeItHasContent) {
    auto node = eng::makeRef<KeepingNode>();
    sx::strechNode(node.get(), sx::strToStrech("40x20:x"));
    EXPECT_EQ(node->calls, 1);
    EXPECT_EQ(node->kept.size, eng::Size(40, 20));
    EXPECT_EQ(node->kept.mode, sx::Strech::Mode::x);
    // Without a content size there is nothing to divide by, so the scale is still 1 although the
    // rule was delivered.
    EXPECT_EQ(node->getScaleX(), 1);
}

}  // namespace
