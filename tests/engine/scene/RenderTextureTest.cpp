/*
 * Checks drawing nodes into an off-screen target, first by the commands a recording device
 * receives and then by real pixels. A pass is opened, nodes are drawn into it and end() closes it;
 * outside a frame it is carried out at that point, inside a frame it becomes part of that frame.
 * The recording tests compare the textures drawn, in order, and the number of target binds, where
 * each pass costs two: to the target and back to the screen. The tests with a real device read
 * pixels to see that the picture is upright and that shader programs take effect.
 */
#include <gtest/gtest.h>

#include "engine/backend/HeadlessBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "support/EngineTest.h"
#include "support/GlSceneTest.h"
#include "support/TestImages.h"

using namespace eng;

namespace {

class RenderTextureTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        device = recordDraws();
        ASSERT_NE(device, nullptr);
    }

    RefPtr<Sprite> sprite(const std::string& key, int w = 16, int h = 16) {
        return Sprite::createWithTexture(test::solidTexture(key, w, h));
    }

    // One entry per recorded draw call, in the order issued, so the list shows both what was drawn
    // and when.
    std::vector<Texture2D*> drawnTextures() const {
        std::vector<Texture2D*> out;
        for (const auto& r : device->records()) out.push_back(r.state.texture);
        return out;
    }

    HeadlessRenderDevice* device = nullptr;
};

// Draws a node into a target from inside the frame, as an effect node would.
class DrawsIntoTarget : public Node {
public:
    // Not owned and used without a check: the test sets both target and content before the first
    // step.
    RenderTexture* target = nullptr;
    RefPtr<Node> content;
    void draw(Renderer&, const AffineTransform&) override { target->draw(content.get()); }
};

}  // namespace

TEST_F(RenderTextureTest, PassOutsideAFrameIsDrawnAtEnd) {
    auto rt = RenderTexture::create(64, 32);
    ASSERT_TRUE(rt);
    auto s = sprite("content");
    // A copy, not a reference: the counters are running totals, so the tests look at the
    // difference from this moment.
    const auto before = device->counters();
    rt->beginWithClear({0, 0, 0, 0});
    EXPECT_TRUE(rt->isDrawing());
    // Visited by hand with the renderer while the pass is open, so the sprite's draw lands in the
    // target's pass.
    s->visit(*director()->getRenderer(), AffineTransform::identity(), true);
    EXPECT_TRUE(device->records().empty()) << "nothing runs before end()";
    rt->end();
    EXPECT_FALSE(rt->isDrawing());
    EXPECT_EQ(device->counters().targetBinds, before.targetBinds + 2) << "bound, then back to the screen";
    EXPECT_EQ(drawnTextures(), (std::vector<Texture2D*>{s->getTexture()}));
    EXPECT_FALSE(director()->getRenderer()->isInFrame());
}

TEST_F(RenderTextureTest, PassInsideAFrameJoinsIt) {
    Scene* scene = runScene();
    auto rt = RenderTexture::create(64, 64);
    auto effect = createWithInit<DrawsIntoTarget>();
    effect->target = rt.get();
    auto content = sprite("content");
    effect->content = content;
    // The effect goes in before the target, so on equal z it draws first and the target's sprite
    // shows what this same frame put there.
    scene->addChild(effect.get());
    scene->addChild(rt.get());
    const auto before = device->counters();
    device->records().clear();
    step();
    // Just one more frame: a pass made while the scene is being drawn must not open a frame of its
    // own.
    EXPECT_EQ(device->counters().frames, before.frames + 1);
    EXPECT_EQ(device->counters().targetBinds, before.targetBinds + 2);
    // First the content into the target, then the target's sprite on screen.
    EXPECT_EQ(drawnTextures(), (std::vector<Texture2D*>{content->getTexture(), rt->getTexture()}));
}

TEST_F(RenderTextureTest, SpriteShowsTheTargetFlippedAtItsSize) {
    auto rt = RenderTexture::create(128, 48);
    Sprite* s = rt->getSprite();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), rt->getTexture());
    EXPECT_EQ(s->getContentSize(), (Size{128, 48}));
    // A GL target keeps its rows from the bottom up, while image textures here start at the top,
    // so the sprite has to be flipped to stand upright.
    EXPECT_TRUE(s->isFlippedY());
    EXPECT_EQ(rt->getContentSize(), (Size{128, 48}));
    EXPECT_EQ(rt->getPixelsWide(), 128);
    EXPECT_EQ(rt->getPixelsHigh(), 48);
    EXPECT_EQ(s->getParent(), rt.get());
}

TEST_F(RenderTextureTest, PingPongPassesRunInTheOrderMade) {
    auto a = RenderTexture::create(32, 32);
    auto b = RenderTexture::create(32, 32);
    auto source = sprite("source");
    const auto before = device->counters();
    a->beginWithClear({0, 0, 0, 0});
    a->draw(source.get());
    a->end();
    // Each target is read only while the other is bound, since a texture must not be sampled while
    // it is being drawn into.
    for (int pass = 0; pass < 2; ++pass) {
        b->beginWithClear({0, 0, 0, 0});
        b->draw(a->getSprite());
        b->end();
        a->beginWithClear({0, 0, 0, 0});
        a->draw(b->getSprite());
        a->end();
    }
    EXPECT_EQ(drawnTextures(), (std::vector<Texture2D*>{source->getTexture(), a->getTexture(),
                                                        b->getTexture(), a->getTexture(), b->getTexture()}));
    // Five passes, one for the source and two in each of the two rounds, with two binds each.
    EXPECT_EQ(device->counters().targetBinds, before.targetBinds + 10);
}

TEST_F(RenderTextureTest, NodeDrawnIntoATargetKeepsItsPlaceInTheScene) {
    Scene* scene = runScene();
    auto s = sprite("content");
    s->setPosition(300, 200);
    scene->addChild(s.get());
    step();
    // Copied by value, because the next draw overwrites the transform kept in the node.
    const AffineTransform onScreen = s->getLastWorldTransform();
    auto rt = RenderTexture::create(32, 32);
    // Shifts the sprite from (300, 200) to (16, 16), the middle of the 32x32 target. The node's
    // last world transform then belongs to the target until the next step visits the scene again.
    rt->draw(s.get(), AffineTransform::translation(16 - 300, 16 - 200));
    EXPECT_FALSE(s->getLastWorldTransform() == onScreen);
    step();
    EXPECT_TRUE(s->getLastWorldTransform() == onScreen);
}

TEST_F(RenderTextureTest, SnapshotOfTheSceneLeavesTheTargetOut) {
    Scene* scene = runScene();
    auto rt = RenderTexture::create(32, 32);
    auto s = sprite("content");
    scene->addChild(s.get());
    scene->addChild(rt.get());
    // The target is itself part of the scene being drawn. Drawing its sprite here would read the
    // texture being written, so it has to be left out, and its visible flag must be as before
    // afterwards.
    rt->draw(scene);
    EXPECT_EQ(drawnTextures(), (std::vector<Texture2D*>{s->getTexture()}));
    EXPECT_TRUE(rt->isVisible());
}

TEST_F(RenderTextureTest, ClearIsAPassOfItsOwn) {
    auto rt = RenderTexture::create(8, 8);
    const auto before = device->counters();
    rt->clear({1, 0, 0, 1});
    // A clear binds the target and goes back to the screen without any draw call.
    EXPECT_EQ(device->counters().targetBinds, before.targetBinds + 2);
    EXPECT_TRUE(device->records().empty());
}

TEST_F(RenderTextureTest, MisuseIsRefusedOrAsserted) {
    // A size of zero gives null and a log line with the size instead of an assertion, so callers
    // have to check the result.
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_TRUE(logged("[0x10]"));
    auto rt = RenderTexture::create(8, 8);
    EXPECT_THROW(rt->end(), test::AssertionFailure);
    rt->begin();
    EXPECT_THROW(rt->begin(), test::AssertionFailure);
    // Refused for the same reason as above: a target cannot be its own source. The pass opened by
    // the first begin() survives both failures, and end() still closes it.
    EXPECT_THROW(rt->draw(rt.get()), test::AssertionFailure);
    rt->end();
    EXPECT_FALSE(director()->getRenderer()->isInFrame());
}

// -- with a real device

class RenderTextureGlTest : public test::GlSceneTest {};

TEST_F(RenderTextureGlTest, TargetShowsWhatWasDrawnTheRightWayUp) {
    Scene* scene = runScene();
    scene->addChild(LayerColor::create(Color4B{0, 0, 80, 255}).get(), -1);
    auto red = Sprite::createWithTexture(test::solidTexture("red", 64, 32, {255, 0, 0, 255}));
    red->setPosition(32, 16);  // the lower half of the target
    auto rt = RenderTexture::create(64, 64);
    // Cleared to fully transparent, so that the half left empty lets the blue layer behind it show
    // through.
    rt->beginWithClear({0, 0, 0, 0});
    rt->draw(red.get());
    rt->end();
    rt->setPosition(100, 100);  // on screen: 68..132 both ways
    scene->addChild(rt.get());
    step();
    // One sample in the lower half, 68..100, and one in the upper, 100..132. An upside-down target
    // would swap red and blue.
    Color4B low = pixelAt(100, 80), high = pixelAt(100, 120);
    EXPECT_GT(low.r, 240);
    EXPECT_LT(low.b, 10);
    EXPECT_LT(high.r, 10);
    EXPECT_GT(high.b, 70);
}

TEST_F(RenderTextureGlTest, PingPongThroughTwoTargetsWithAProgram) {
    Scene* scene = runScene();
    auto red = Sprite::createWithTexture(test::solidTexture("red", 64, 32, {255, 0, 0, 255}));
    red->setPosition(32, 16);
    auto a = RenderTexture::create(64, 64);
    auto b = RenderTexture::create(64, 64);
    a->beginWithClear({0, 0, 0, 0});
    a->draw(red.get());
    a->end();
    // Set after the first pass has ended, so the program works when this sprite is drawn into the
    // second target, not on the red sprite.
    a->getSprite()->setShaderProgram(ShaderCache::getInstance()->get("grayscale"));
    b->beginWithClear({0, 0, 0, 0});
    b->draw(a->getSprite());
    b->end();
    b->setPosition(100, 100);
    scene->addChild(b.get());
    step();
    Color4B low = pixelAt(100, 80), high = pixelAt(100, 120);
    // Pure red with the usual luma weight of 0.299 gives 255 * 0.299 = 76, the same in all three
    // channels. The grey is still in the lower half, so the picture stays upright through two
    // targets.
    EXPECT_NEAR(low.r, 76, 3);
    EXPECT_NEAR(low.g, 76, 3);
    EXPECT_NEAR(low.b, 76, 3);
    EXPECT_LT(high.r, 10);
}
