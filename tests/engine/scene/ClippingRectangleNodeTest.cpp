/*
 * Checks which scissor rectangle is in force when sprites below a clipping node are drawn. The
 * headless device records the draw calls, a frame clears the old records and steps the director,
 * and a sprite's record is then found through its texture. The tests cover siblings outside the
 * clip, nested clips, the node's own and its parent's transform, and a clip that is disabled or
 * hidden.
 */
#include <gtest/gtest.h>

#include "engine/backend/HeadlessBackend.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/sprite/Sprite.h"
#include "support/EngineTest.h"
#include "support/TestImages.h"

using namespace eng;

namespace {

// Every sprite has a texture of its own, so each one is a draw call the device records with the
// scissor in force.
class ClippingRectangleNodeTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        device = recordDraws();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // device without checking it again.
        ASSERT_NE(device, nullptr);
        scene = runScene();
    }

    // Each sprite in a test needs its own key, because recordOf tells sprites apart by texture
    // alone.
    RefPtr<Sprite> sprite(const std::string& key, Node* parent, Vec2 position = {}) {
        auto s = Sprite::createWithTexture(test::solidTexture(key, 10, 10));
        s->setPosition(position);
        parent->addChild(s.get());
        return s;
    }

    // The record of the draw call that used the sprite's texture in the last frame.
    const HeadlessRenderDevice::DrawRecord* recordOf(const Sprite* s) {
        for (const auto& r : device->records())
            if (r.state.texture == s->getTexture()) return &r;
        return nullptr;
    }

    void frame() {
        // Old records must go first, or recordOf would find the draw call of an earlier frame.
        device->records().clear();
        step();
    }

    HeadlessRenderDevice* device = nullptr;
    Scene* scene = nullptr;
};

// A failed ASSERT here leaves this helper only and the calling test carries on. The null check has
// to come before the record is read.
void expectScissor(const HeadlessRenderDevice::DrawRecord* r, const Rect& expected, const char* what) {
    ASSERT_NE(r, nullptr) << what;
    ASSERT_TRUE(r->clipped) << what;
    EXPECT_NEAR(r->scissor.origin.x, expected.origin.x, 1e-3) << what;
    EXPECT_NEAR(r->scissor.origin.y, expected.origin.y, 1e-3) << what;
    EXPECT_NEAR(r->scissor.size.width, expected.size.width, 1e-3) << what;
    EXPECT_NEAR(r->scissor.size.height, expected.size.height, 1e-3) << what;
}

}  // namespace

TEST_F(ClippingRectangleNodeTest, ChildrenAreClippedAndTheRestIsNot) {
    // Sprites on both sides of the clip in draw order show that the scissor is set no sooner than
    // the clip node and is lifted after it.
    auto before = sprite("before", scene, {5, 5});
    auto clip = ClippingRectangleNode::create(Rect{0, 0, 50, 40});
    clip->setPosition(100, 100);
    scene->addChild(clip.get());
    auto inside = sprite("inside", clip.get(), {10, 10});
    auto after = sprite("after", scene, {500, 500});
    frame();
    expectScissor(recordOf(inside.get()), {100, 100, 50, 40}, "child");
    ASSERT_NE(recordOf(before.get()), nullptr);
    EXPECT_FALSE(recordOf(before.get())->clipped);
    ASSERT_NE(recordOf(after.get()), nullptr);
    EXPECT_FALSE(recordOf(after.get())->clipped);
}

TEST_F(ClippingRectangleNodeTest, NestedClipsIntersect) {
    auto outer = ClippingRectangleNode::create(Rect{0, 0, 200, 200});
    scene->addChild(outer.get());
    auto inner = ClippingRectangleNode::create(Rect{0, 0, 100, 100});
    // The inner region covers 150 to 250 on both axes and the outer one 0 to 200, so 150 to 200
    // remains: a square of 50 at (150, 150).
    inner->setPosition(150, 150);
    outer->addChild(inner.get());
    auto deep = sprite("deep", inner.get());
    auto shallow = sprite("shallow", outer.get());
    frame();
    expectScissor(recordOf(deep.get()), {150, 150, 50, 50}, "inner child");
    expectScissor(recordOf(shallow.get()), {0, 0, 200, 200}, "outer child");
}

TEST_F(ClippingRectangleNodeTest, ClipRectangleFollowsTheNodesTransform) {
    struct Case {
        const char* name;
        float scale, rotation;
        Rect scissor;
    };
    // Region (0, 0, 40, 20) of a node at (300, 200) with anchor 0.
    const Case cases[] = {
        {"plain", 1, 0, {300, 200, 40, 20}},
        {"scaled", 2, 0, {300, 200, 80, 40}},
        {"turned a quarter clockwise: screen-aligned bounds", 1, 90, {300, 160, 20, 40}},
    };
    auto clip = ClippingRectangleNode::create(Rect{0, 0, 40, 20});
    clip->setPosition(300, 200);
    scene->addChild(clip.get());
    auto child = sprite("child", clip.get());
    for (const Case& c : cases) {
        // Scale and rotation are both set for each case, so nothing carries over from the one
        // before.
        clip->setScale(c.scale);
        clip->setRotation(c.rotation);
        frame();
        expectScissor(recordOf(child.get()), c.scissor, c.name);
    }
    // A parent's move reaches the clip too.
    auto holder = Node::create();
    scene->addChild(holder.get());
    clip->setRotation(0);
    clip->setScale(1);
    // Turned and scaled back to plain first, the clip keeps its position (300, 200) under the new
    // parent, and the parent's move of 10 gives x 310.
    clip->reparent(holder.get());
    holder->setPosition(10, 0);
    frame();
    expectScissor(recordOf(child.get()), {310, 200, 40, 20}, "moved parent");
}

TEST_F(ClippingRectangleNodeTest, DisabledOrHiddenClipDoesNothing) {
    auto clip = ClippingRectangleNode::create(Rect{0, 0, 10, 10});
    scene->addChild(clip.get());
    auto child = sprite("child", clip.get());
    clip->setClippingEnabled(false);
    frame();
    ASSERT_NE(recordOf(child.get()), nullptr);
    // Switching clipping off still draws the child, only without a scissor.
    EXPECT_FALSE(recordOf(child.get())->clipped);

    clip->setClippingEnabled(true);
    clip->setVisible(false);
    frame();
    // Hiding the clip node takes its children with it, so there is no record at all.
    EXPECT_EQ(recordOf(child.get()), nullptr);
}
