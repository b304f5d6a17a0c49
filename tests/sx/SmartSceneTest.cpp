// Pop-up levels, their shadows and the order in which windows close.
#include "sx/SmartScene.h"

#include "sx/LayerExt.h"
#include "tests/sx/SxTest.h"

namespace {

// Follows the scene's stack of levels, each a list of layers in which only the top level runs.
// run() starts a scene whose main layer is the whole first level; the cases then push layers, and
// close them by removing them from their parent, which the scene notices by itself. Every level
// above the first brings a shadow that fades in beneath it, so the cases step time to see fades,
// delayed pushes and the block layer finish. levels() sums up the stack as one size per level.
class SmartSceneTest : public sxtest::SxTest {
protected:
    void SetUp() override {
        SxTest::SetUp();
        // This setting is static and outlives the scene, so TearDown() sets another value to keep
        // 150 from reaching later tests.
        sx::SmartScene::setOpacityBackLayer(150);
    }
    void TearDown() override {
        sx::SmartScene::setOpacityBackLayer(204);
        SxTest::TearDown();
    }
    sx::SmartScene* run() {
        main = eng::createWithInit<eng::Layer>();
        scene = sx::SmartScene::create(main.get());
        director()->runWithScene(scene.ptr());
        // A frame of no length lets the director enter the scene, so that isRunning() means
        // something to the cases.
        step(0);
        return scene.ptr();
    }
    static eng::RefPtr<eng::Layer> layer() { return eng::createWithInit<eng::Layer>(); }
    // Sizes of the levels, bottom first.
    std::vector<size_t> levels() const {
        std::vector<size_t> sizes;
        for (size_t i = 0; i < scene->getLevelCount(); ++i) sizes.push_back(scene->getLevel(i).size());
        return sizes;
    }
    eng::RefPtr<eng::Layer> main;
    sx::IntrusivePtr<sx::SmartScene> scene;
};

TEST_F(SmartSceneTest, ExclusivePushesOpenLevelsThatFreezeWhatIsBelowBehindAShadow) {
    run();
    auto a = layer(), b = layer(), c = layer();
    // The two flags are exclusive, which opens a new level, and delayed, which waits for the
    // shadow. With neither, the layer joins the top level beside the main layer and both run.
    scene->pushLayer(a.get(), false, false);
    EXPECT_EQ(levels(), (std::vector<size_t>{2}));
    EXPECT_EQ(scene->getShadowCount(), 0u);
    EXPECT_TRUE(main->isRunning());
    EXPECT_EQ(a->getLocalZOrder(), 2);

    scene->pushLayer(b.get(), true, false);
    EXPECT_EQ(levels(), (std::vector<size_t>{2, 1}));
    ASSERT_EQ(scene->getShadowCount(), 1u);
    EXPECT_FALSE(main->isRunning());
    EXPECT_FALSE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    // Freezing stops a layer but leaves it a child of the scene.
    EXPECT_EQ(b->getParent(), scene.ptr());  // still drawn below it
    // Held: the shadow is freed once it has faded out, and the case looks at it afterwards.
    const eng::RefPtr<eng::Sprite> shadow(scene->getShadow(0));
    EXPECT_EQ(shadow->getName(), "shadow");
    EXPECT_EQ(shadow->getLocalZOrder(), b->getLocalZOrder() - 1);
    EXPECT_EQ(shadow->getOpacity(), 0);
    // The fade runs from 0 to the configured 150 and is over after 0.1 + 0.15 = 0.25 seconds.
    step(0.1f);
    EXPECT_GT(shadow->getOpacity(), 0);
    step(0.15f);
    EXPECT_EQ(shadow->getOpacity(), 150);
    // It covers the window.
    EXPECT_NEAR(shadow->getBoundingBox().size.width, director()->getWinSize().width, 0.5f);

    scene->pushLayer(c.get(), false, false);
    EXPECT_EQ(levels(), (std::vector<size_t>{2, 2}));
    EXPECT_EQ(scene->getShadowCount(), 1u);

    // Closing a window that is not the last of its level keeps the level and its shadow.
    b->removeFromParent();
    EXPECT_EQ(levels(), (std::vector<size_t>{2, 1}));
    EXPECT_EQ(scene->getShadowCount(), 1u);
    // The level still holds c, so what lies below stays frozen.
    EXPECT_FALSE(main->isRunning());

    // The last one brings the level below back, and the shadow fades out and goes.
    c->removeFromParent();
    EXPECT_EQ(levels(), (std::vector<size_t>{2}));
    EXPECT_EQ(scene->getShadowCount(), 0u);
    EXPECT_TRUE(main->isRunning());
    EXPECT_TRUE(a->isRunning());
    // The shadow leaves the count at once but remains a child until its fade-out ends.
    EXPECT_EQ(shadow->getParent(), scene.ptr());
    step(0.3f);
    step(0);
    EXPECT_EQ(shadow->getParent(), nullptr);
}

TEST_F(SmartSceneTest, PushModesOverrideTheCallersChoice) {
    const struct {
        int mode;
        bool exclusive;
        // Mode 0 follows the caller's flag, 1 opens a new level whatever the flag says, 2 never
        // does. A new level makes two with the main one, and the shadows number one less than the
        // levels.
        size_t levels;
    } cases[] = {{0, true, 2}, {0, false, 1}, {1, false, 2}, {1, true, 2}, {2, true, 1}, {2, false, 1}};
    for (const auto& c : cases) {
        run();
        scene->setPushMode(c.mode);
        // The temporary owns the layer only until this statement ends; after that the scene has to
        // keep it.
        scene->pushLayer(layer().get(), c.exclusive, false);
        EXPECT_EQ(scene->getLevelCount(), c.levels) << "mode " << c.mode << " exclusive " << c.exclusive;
        EXPECT_EQ(scene->getShadowCount(), c.levels - 1) << "mode " << c.mode;
        // Clears the director so that the next run() starts from a new scene.
        director()->reset();
    }
    run();
    EXPECT_THROW(scene->setPushMode(3), test::AssertionFailure);
}

TEST_F(SmartSceneTest, ADelayedPushWaitsForTheShadowAndKeepsItForTheWindow) {
    run();
    auto a = layer();
    scene->pushLayer(a.get(), true, true);
    EXPECT_EQ(a->getParent(), nullptr);
    // The placeholder holds the level while the shadow fades in, so the main layer is already
    // covered before the window appears.
    EXPECT_EQ(levels(), (std::vector<size_t>{1, 1}));  // the placeholder's level
    ASSERT_EQ(scene->getShadowCount(), 1u);
    // Only one delayed push may wait at a time. The refused one leaves the first untouched, as the
    // steps below show.
    EXPECT_THROW(scene->pushLayer(layer().get(), true, true), test::AssertionFailure);
    step(0.25f);
    EXPECT_EQ(a->getParent(), scene.ptr());
    EXPECT_EQ(levels(), (std::vector<size_t>{1, 1}));
    // The window has taken the placeholder's place in the same level, and the shadow stays at full
    // strength instead of fading in anew.
    EXPECT_EQ(scene->getLevel(1).front().get(), a.get());
    ASSERT_EQ(scene->getShadowCount(), 1u);
    EXPECT_EQ(scene->getShadow(0)->getOpacity(), 150);
    a->removeFromParent();
    EXPECT_EQ(levels(), (std::vector<size_t>{1}));
    EXPECT_EQ(scene->getShadowCount(), 0u);
    EXPECT_TRUE(main->isRunning());
}

TEST_F(SmartSceneTest, ResettingTheMainLayerClosesThePopUpsAndLeavingTheSceneStopsTheTopLevel) {
    run();
    auto a = layer(), b = layer();
    scene->pushLayer(a.get(), true, false);
    scene->pushLayer(b.get(), true, false);
    EXPECT_EQ(levels(), (std::vector<size_t>{1, 1, 1}));

    // Another scene over it: the top level stops; back again, only the top level runs.
    auto over = eng::Scene::create();
    director()->pushScene(over.get());
    step(0);
    EXPECT_FALSE(b->isRunning());
    director()->popScene();
    step(0);
    EXPECT_TRUE(b->isRunning());
    // Coming back must not wake the lower levels: they stay frozen until the levels above them
    // close.
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(main->isRunning());

    auto other = layer();
    scene->resetMainLayer(other.get());
    EXPECT_EQ(levels(), (std::vector<size_t>{1}));
    EXPECT_EQ(scene->getMainLayer(), other.get());
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(main->getParent(), nullptr);
    EXPECT_TRUE(other->isRunning());

    scene->clearStack();
    EXPECT_EQ(scene->getLevelCount(), 0u);
    EXPECT_EQ(scene->getMainLayer(), nullptr);
    // No frame has passed since the reset, so not even a shadow that was fading out may be left
    // among the children.
    EXPECT_TRUE(scene->getChildren().empty());
    // With no level to build on, a push asserts.
    EXPECT_THROW(scene->pushLayer(layer().get(), true, false), test::AssertionFailure);
}

TEST_F(SmartSceneTest, TheBlockLayerCoversTheSceneForItsTimeAndNeedsASmartScene) {
    run();
    auto window = sx::LayerExt::create();
    scene->pushLayer(window.get(), true, false);
    EXPECT_EQ(window->getSmartScene(), scene.ptr());
    // The block layer must be initialised before it is pushed, even when the window is in a
    // SmartScene.
    EXPECT_THROW(window->pushBlockLayer(true, 1), test::AssertionFailure);
    window->initBlockLayer("images/square.png");
    window->pushBlockLayer(true, 0.5f);
    sx::LayerExt* block = window->getBlockLayer();
    // The block is pushed as an exclusive level of its own: main layer, window, block.
    EXPECT_EQ(scene->getLevelCount(), 3u);
    EXPECT_FALSE(window->isRunning());
    step(0.25f);
    // The image turns steadily, 90 degrees in the first 0.25 seconds.
    EXPECT_NEAR(block->getChildren().front()->getRotation(), 90, 1);
    step(0.3f);
    step(0);
    // The block is read through a raw pointer after it has left the scene, so the window must
    // still own it; the next push uses the same one again.
    EXPECT_EQ(block->getParent(), nullptr);
    EXPECT_EQ(scene->getLevelCount(), 2u);
    EXPECT_TRUE(window->isRunning());

    // With false the image is hidden, and popBlockLayer() ends the block long before its 5 seconds
    // are up.
    window->pushBlockLayer(false, 5);
    EXPECT_FALSE(block->getChildren().front()->isVisible());
    window->popBlockLayer();
    EXPECT_EQ(block->getParent(), nullptr);
    EXPECT_EQ(scene->getLevelCount(), 2u);

    auto plain = eng::Scene::create();
    auto loose = sx::LayerExt::create();
    plain->addChild(loose.get());
    EXPECT_EQ(loose->getSmartScene(), nullptr);
    loose->initBlockLayer("images/square.png");
    // The block layer is initialised here, so the assertion comes from the missing SmartScene
    // alone.
    EXPECT_THROW(loose->pushBlockLayer(true, 1), test::AssertionFailure);
}

}  // namespace
