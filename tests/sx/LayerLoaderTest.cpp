/*
 * Drives an image-loading layer against real PNG files and the engine's texture cache, checking
 * its percent, its loaded count and its completion callback. The fixture writes the images below a
 * writable search path, puts loaders into a running scene and counts completions in a shared
 * counter. Two things move a loader on: answers from the cache's queue and the time passed to its
 * update. Tests therefore either pump both together or hand the layer a long update by itself,
 * which provokes the watchdog.
 */
#include "sx/LayerLoader.h"

#include "engine/render/TextureCache.h"
#include "engine/scene/ProgressTimer.h"
#include "support/TestImages.h"
#include "sx/SxTest.h"

namespace {

class LayerLoaderTest : public sxtest::SxTest {
protected:
    void SetUp() override {
        SxTest::SetUp();
        const std::string dir = writableDir + "/loading";
        eng::FileUtils::getInstance()->addSearchPath(dir, true);
        test::writePng(dir + "/a.png", 4, 4);
        test::writePng(dir + "/b.png", 8, 2);
        scene = runScene();
    }
    sx::IntrusivePtr<sx::LayerLoader> start(const std::vector<std::string>& images) {
        auto layer = sx::LayerLoader::create(images, [this] { ++finished; });
        scene->addChild(layer.get());
        return layer;
    }
    // Draining the queue is not enough by itself, because answers reach the layer in the frame
    // that follows. Images load in turn, so a list of several needs repeated calls.
    void finishAsync() {
        cache()->waitForQueue();
        step();
    }
    eng::TextureCache* cache() const { return director()->getTextureCache(); }

    eng::Scene* scene = nullptr;
    int finished = 0;
};

TEST_F(LayerLoaderTest, LoadsRealImagesInTurnAndFinishesOnce) {
    auto layer = start({"a.png", "b.png"});
    EXPECT_EQ(layer->getLoadingPercent(), 0);
    auto* timer = dynamic_cast<eng::ProgressTimer*>(layer->getChildByPath("barnode/timer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_NE(layer->getChildByPath("barnode/bg"), nullptr);
    EXPECT_NE(layer->getChildByName("loading"), nullptr);  // from ini/loadprogress.xml
    EXPECT_TRUE(logLines.empty()) << logLines.front();

    float last = 0;
    // The limit of 20 rounds turns a loader that gets stuck into a failed expectation below
    // instead of an endless loop.
    for (int i = 0; i < 20 && !layer->isFinished(); ++i) {
        finishAsync();
        const float percent = layer->getLoadingPercent();
        EXPECT_GE(percent, last);
        EXPECT_LE(percent, 100);
        last = percent;
    }
    EXPECT_TRUE(layer->isFinished());
    EXPECT_TRUE(cache()->isCached("a.png"));
    EXPECT_TRUE(cache()->isCached("b.png"));
    EXPECT_EQ(layer->getLoadingPercent(), 100);
    EXPECT_EQ(timer->getPercentage(), 100);
    // Three long frames after the end would expose a callback that fires again.
    step(1.5f, 3);
    EXPECT_EQ(finished, 1);
}

TEST_F(LayerLoaderTest, NothingToLoadFinishesOnTheFirstFrame) {
    auto layer = start({});
    // With zero images a plain loaded/total ratio would divide by zero, so the empty list has to
    // read as complete from the start.
    EXPECT_EQ(layer->getLoadingPercent(), 100);
    step();
    EXPECT_TRUE(layer->isFinished());
    step(1, 3);
    EXPECT_EQ(finished, 1);
}

TEST_F(LayerLoaderTest, MinimalDurationCapsThePercentAndDelaysTheEnd) {
    auto layer = start({"a.png"});
    layer->setMinimalLoadingDuration(2);
    finishAsync();
    step(0.5f);
    EXPECT_EQ(layer->getLoadedCount(), 1u);
    EXPECT_FALSE(layer->isFinished());
    // The only image is loaded, yet elapsed time holds the percent down: 0.5 of 2 seconds gives
    // about 25, and the two extra kStep allow for short frames.
    EXPECT_LE(layer->getLoadingPercent(), 100 * (0.5f + 2 * kStep) / 2 + 1e-3f);
    // Adds 1.5 seconds to the earlier 0.5, which reaches the minimum of 2.
    step(0.5f, 3);
    EXPECT_TRUE(layer->isFinished());
    EXPECT_EQ(finished, 1);
}

// The image is already in the cache, so the watchdog counts it before its answer arrives; the
// late answer must not count it again. b.png's own answer is dropped, so that only a.png's late
// one can arrive in the next frame; the watchdog then counts b.png too.
TEST_F(LayerLoaderTest, LateAnswerAfterTheWatchdogIsNotCountedTwice) {
    ASSERT_NE(cache()->addImage("a.png"), nullptr);
    auto layer = start({"a.png", "b.png"});
    // Calling update directly gives the layer 1.1 seconds without running a frame, so the pending
    // answer for a.png cannot get in first.
    layer->update(1.1f);
    EXPECT_TRUE(logged("callback did not called, image loaded, name=a.png"));
    EXPECT_EQ(layer->getLoadedCount(), 1u);
    cache()->unbindImageAsync("b.png");
    finishAsync();  // a.png's own, late answer
    EXPECT_EQ(layer->getLoadedCount(), 1u);
    EXPECT_FALSE(layer->isFinished());
    step(1.1f);
    EXPECT_TRUE(logged("callback did not called, image loaded, name=b.png"));
    EXPECT_EQ(layer->getLoadedCount(), 2u);
    EXPECT_EQ(layer->getLoadingPercent(), 100);
    EXPECT_EQ(finished, 1);
}

// Nothing has answered yet: the watchdog asks again, and the two answers count once.
TEST_F(LayerLoaderTest, WatchdogRetryCountsTheImageOnce) {
    auto layer = start({"a.png", "b.png"});
    layer->update(1.1f);
    EXPECT_TRUE(logged("callback did not called, image not loaded, name=a.png"));
    finishAsync();
    // Both answers for a.png are in by now; a count of 2 here would mean that the retry was
    // counted as b.png.
    EXPECT_EQ(layer->getLoadedCount(), 1u);
    for (int i = 0; i < 10 && !layer->isFinished(); ++i) finishAsync();
    EXPECT_EQ(layer->getLoadedCount(), 2u);
    EXPECT_EQ(finished, 1);
}

// Reports go to a hook twice a second while loading, never above 100.
class ReportingLoader : public sx::LayerLoader {
public:
    std::vector<float> reports;

protected:
    void reportProgress(float percent) override { reports.push_back(percent); }
};

TEST_F(LayerLoaderTest, ReportsProgressEveryHalfSecondWhileLoading) {
    auto layer = sx::make_intrusive<ReportingLoader>();
    ASSERT_TRUE(layer->init(
        {"a.png"}, [this] { ++finished; }, true));
    layer->setMinimalLoadingDuration(2);
    scene->addChild(layer.get());
    finishAsync();
    // Twenty steps of 0.125 cover 2.5 seconds against a minimum of 2. Reports at about 0.5, 1 and
    // 1.5 seconds make three, and the half second that ends the loading adds none.
    step(0.125f, 20);
    EXPECT_TRUE(layer->isFinished());
    EXPECT_EQ(layer->reports.size(), 3u);
    for (float percent : layer->reports) EXPECT_LE(percent, 100);
    EXPECT_EQ(finished, 1);
}

TEST_F(LayerLoaderTest, AMissingImageCountsAsDone) {
    auto layer = start({"missing.png"});
    // A failed load has to advance the count as well, otherwise one absent file would keep the
    // layer from finishing.
    for (int i = 0; i < 10 && !layer->isFinished(); ++i) finishAsync();
    EXPECT_TRUE(layer->isFinished());
    EXPECT_TRUE(logged("missing.png"));
    EXPECT_EQ(finished, 1);
}

}  // namespace
