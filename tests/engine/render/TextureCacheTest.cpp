/*
 * Loads image files into shared textures, either within the call or on a worker thread whose
 * results are handed over in a later director step. The fixture writes a real PNG and a text file
 * with a .png name into a directory on the search path. Async tests pass a callback that fills a
 * Reply, check that it has not run yet, then drain the queue and step once so that it runs on the
 * main thread. The headless device's count of live textures tells a shared load from a duplicated
 * one.
 */
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/backend/HeadlessBackend.h"
#include "engine/render/Texture2D.h"
#include "engine/sprite/Sprite.h"
#include "support/EngineTest.h"
#include "support/TestImages.h"

using namespace eng;

namespace {

// What an async callback received. The called flag is kept apart from the pointer because a failed
// load answers too, with null.
struct Reply {
    bool called = false;
    Texture2D* texture = nullptr;
    std::thread::id thread;
};

}  // namespace

class TextureCacheTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        images = writableDir + "/images";
        // With the directory searched, the bare name and the full path lead to the same file,
        // which the sharing tests depend on.
        FileUtils::getInstance()->addSearchPath(images, true);
        // Width and height differ, so swapped sides would be noticed, and neither is a power of
        // two, so a padded size would be too.
        test::writePng(images + "/wide.png", 7, 3);
        test::writeText(images + "/text.png", "not an image at all");
    }

    TextureCache* cache() const { return director()->getTextureCache(); }
    // The callback keeps a reference to the reply, so the reply must stay alive until the callback
    // has run or been dropped.
    TextureCache::Callback recordInto(Reply& reply) {
        return [&reply](Texture2D* t) {
            reply.called = true;
            reply.texture = t;
            reply.thread = std::this_thread::get_id();
        };
    }
    // Lets the worker finish and the main thread take its results.
    void finishAsync() {
        cache()->waitForQueue();
        step();
    }
    std::uint32_t texturesOnDevice() const {
        // The cast is unchecked and holds only while the director runs on the headless backend.
        return static_cast<HeadlessRenderDevice*>(director()->getRenderDevice())->counters().texturesAlive;
    }

    std::string images;
};

TEST_F(TextureCacheTest, LoadsOnceAndReportsTheRealPixelSizeHeadless) {
    Texture2D* byName = cache()->addImage("wide.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getPixelsWide(), 7);
    EXPECT_EQ(byName->getPixelsHigh(), 3);
    EXPECT_EQ(byName->getContentSize(), Size(7, 3));
    // The texture stores the resolved path, not the short name it was requested by.
    EXPECT_EQ(byName->getPath(), images + "/wide.png");
    EXPECT_TRUE(byName->hasPremultipliedAlpha());
    // Another name of the same file shares the texture.
    EXPECT_EQ(cache()->addImage(images + "/wide.png"), byName);
    EXPECT_EQ(cache()->getTextureCount(), 1u);
    EXPECT_TRUE(cache()->isCached("wide.png"));
    EXPECT_TRUE(cache()->isCached(images + "/wide.png"));
    EXPECT_FALSE(cache()->isCached("other.png"));
}

TEST_F(TextureCacheTest, UnloadableFilesGiveNullAndOneLineNamingTheFile) {
    // The log quotes the name as requested when no file is found or the path is refused, but the
    // full path when the file exists and cannot be decoded.
    struct Case {
        const char* name;
        std::string logged;
    } cases[] = {
        {"missing.png", "[missing.png]"},
        {"text.png", "[" + images + "/text.png]"},
        {"../../etc/passwd", "refused [../../etc/passwd]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the size check below counts the lines of this load alone.
        logLines.clear();
        EXPECT_EQ(cache()->addImage(c.name), nullptr);
        EXPECT_TRUE(logged(c.logged));
        EXPECT_EQ(logLines.size(), 1u);
        EXPECT_FALSE(cache()->isCached(c.name));
    }
    EXPECT_EQ(cache()->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, AsyncLoadCompletesOnTheMainThreadAfterTheCall) {
    Reply reply;
    cache()->addImageAsync("wide.png", recordInto(reply));
    // The callback must not run inside addImageAsync, so callers can finish their own setup first.
    EXPECT_FALSE(reply.called);
    finishAsync();
    ASSERT_TRUE(reply.called);
    ASSERT_NE(reply.texture, nullptr);
    EXPECT_EQ(reply.thread, std::this_thread::get_id());
    EXPECT_EQ(reply.texture->getContentSize(), Size(7, 3));
    EXPECT_EQ(cache()->getTextureForKey("wide.png"), reply.texture);
}

TEST_F(TextureCacheTest, AsyncLoadOfACachedTextureStillAnswersLater) {
    Texture2D* loaded = cache()->addImage("wide.png");
    Reply reply;
    cache()->addImageAsync("wide.png", recordInto(reply));
    EXPECT_FALSE(reply.called);
    // No wait for the queue here: a texture already in the cache needs no worker, and one step is
    // enough to deliver it.
    step();
    EXPECT_TRUE(reply.called);
    EXPECT_EQ(reply.texture, loaded);
}

TEST_F(TextureCacheTest, RequestsForOneFileShareOneLoadAndAnswerInOrder) {
    std::vector<std::pair<int, Texture2D*>> answers;
    cache()->addImageAsync("wide.png", [&](Texture2D* t) { answers.emplace_back(1, t); });
    // The same file under its full path, requested while the first load is still unanswered.
    cache()->addImageAsync(images + "/wide.png", [&](Texture2D* t) { answers.emplace_back(2, t); });
    finishAsync();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].first, 1);
    EXPECT_EQ(answers[1].first, 2);
    EXPECT_NE(answers[0].second, nullptr);
    EXPECT_EQ(answers[0].second, answers[1].second);
    // One live texture shows that the second request joined the first load instead of uploading
    // its own copy.
    EXPECT_EQ(texturesOnDevice(), 1u);
}

TEST_F(TextureCacheTest, AsyncLoadOfAnUnloadableFileAnswersNullLaterWithOneLogLine) {
    struct Case {
        const char* name;
        std::string logged;
    } cases[] = {
        {"missing.png", "[missing.png]"},
        {"text.png", "[" + images + "/text.png]"},
        {"../../etc/passwd", "[../../etc/passwd]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logLines.clear();
        Reply reply;
        cache()->addImageAsync(c.name, recordInto(reply));
        EXPECT_FALSE(reply.called);
        finishAsync();
        EXPECT_TRUE(reply.called);
        EXPECT_EQ(reply.texture, nullptr);
        EXPECT_TRUE(logged(c.logged));
        EXPECT_EQ(logLines.size(), 1u);
    }
}

TEST_F(TextureCacheTest, UnboundCallbacksAreDroppedButTheTextureIsStillCached) {
    Reply reply;
    cache()->addImageAsync("wide.png", recordInto(reply));
    // Only the callback is withdrawn. The load goes on, and its texture still enters the cache in
    // finishAsync.
    cache()->unbindImageAsync("wide.png");
    finishAsync();
    EXPECT_FALSE(reply.called);
    EXPECT_TRUE(cache()->isCached("wide.png"));
}

TEST_F(TextureCacheTest, ResetDuringALoadDoesNotHoldUpLaterLoadsOfTheFile) {
    Reply dropped;
    cache()->addImageAsync("wide.png", recordInto(dropped));
    // The reset drops the waiting callback while its load may still be under way. The next request
    // for the file must start afresh, because attaching to the abandoned load would leave it
    // without an answer.
    director()->reset();
    Reply reply;
    cache()->addImageAsync("wide.png", recordInto(reply));
    finishAsync();
    EXPECT_FALSE(dropped.called);
    ASSERT_TRUE(reply.called);
    EXPECT_NE(reply.texture, nullptr);
}

TEST_F(TextureCacheTest, RemovingUnusedTexturesKeepsThoseInUse) {
    test::writePng(images + "/square.png", 4, 4);
    // The sprite holds a reference to its texture, while wide.png below is held by the cache alone
    // and so counts as unused.
    auto sprite = Sprite::create("square.png");
    ASSERT_NE(sprite, nullptr);
    cache()->addImage("wide.png");
    cache()->removeUnusedTextures();
    EXPECT_TRUE(cache()->isCached("square.png"));
    EXPECT_FALSE(cache()->isCached("wide.png"));
    EXPECT_EQ(texturesOnDevice(), 1u);

    // Removed by key, the sprite keeps its texture; a new load makes a fresh one.
    cache()->removeTextureForKey("square.png");
    EXPECT_FALSE(cache()->isCached("square.png"));
    Texture2D* again = cache()->addImage("square.png");
    // The old texture is still alive in the sprite, so the new one cannot reuse its address and
    // the pointers must differ.
    EXPECT_NE(again, sprite->getTexture());
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 4);
}
