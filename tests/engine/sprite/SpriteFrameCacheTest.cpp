/*
 * Checks how atlas files become sprite frames by writing small atlases and one 64 x 32 PNG to
 * disk, loading them through the cache, and looking at the frames, the log lines and the sprites
 * made from them. SetUp has to put the folder on the search paths before a test loads anything;
 * atlas() then writes a file and returns the relative name by which the cache is asked for it.
 * Apart from the private-cache test, the tests load into the shared instance, so the sizes they
 * expect hold only if it is empty when a test starts.
 */
#include "engine/sprite/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include "engine/render/TextureCache.h"
#include "engine/sprite/Sprite.h"
#include "support/EngineTest.h"
#include "support/TestImages.h"

using namespace eng;

// Atlases and their images are written at test time into a folder put first on the search paths.
class SpriteFrameCacheTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        data = FileUtils::getInstance()->getWritablePath() + "data/";
        FileUtils::getInstance()->addSearchPath(data, true);
        // The atlases name this image without a folder, so it has to lie beside them. Its 64 x 32
        // pixels are the bounds that the frame rectangles below are checked against.
        test::writePng(data + "atlases/showcase.png", 64, 32);
    }

    SpriteFrameCache* shared() const { return SpriteFrameCache::getInstance(); }
    // An atlas on showcase.png with the given frame lines.
    std::string atlas(const std::string& name, const std::string& frames,
                      const std::string& image = R"(image="showcase.png")") {
        // The frame lines go in verbatim, so a test can pass malformed ones, and an empty image
        // argument gives an atlas element without an image attribute. A name used twice replaces
        // the earlier file, which the loop over mixed.atlas depends on.
        test::writeText(data + "atlases/" + name, "<atlas " + image + ">\n" + frames + "\n</atlas>\n");
        // Relative on purpose: the cache must find the file through the search paths, and the log
        // messages quote the name in this form.
        return "atlases/" + name;
    }

    std::string data;
};

TEST_F(SpriteFrameCacheTest, ReadsFramesWithTheImageBesideTheAtlas) {
    // Width and height are written as the frame looks upright. flag.png is 30 x 10 but rotated, so
    // it covers 10 x 30 texture pixels from (20, 0) to (30, 30) and fits within the 32 rows.
    const std::string name = atlas("showcase.atlas", R"(
        <frame name="tower.png" x="0" y="0" w="20" h="30"/>
        <frame name="flag.png" x="20" y="0" w="30" h="10" rotated="yes" offsetx="1" offsety="-2"
               sourcew="34" sourceh="16"/>)");
    ASSERT_TRUE(shared()->addSpriteFramesWithFile(name));
    EXPECT_TRUE(logLines.empty());
    EXPECT_EQ(shared()->size(), 2u);

    SpriteFrame* tower = shared()->getSpriteFrameByName("tower.png");
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->getRect(), Rect(0, 0, 20, 30));
    EXPECT_FALSE(tower->isRotated());
    // The tower line gives no sourcew or sourceh, so the original size falls back to the
    // rectangle's own 20 x 30.
    EXPECT_EQ(tower->getOriginalSize(), Size(20, 30));
    // The image name is resolved against the atlas's folder: showcase.png alone would not be found
    // directly under data/.
    EXPECT_EQ(tower->getTexture()->getPath(), data + "atlases/showcase.png");
    EXPECT_EQ(tower->getTexture()->getContentSize(), Size(64, 32));

    SpriteFrame* flag = shared()->getSpriteFrameByName("flag.png");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->getRect(), Rect(20, 0, 30, 10));
    EXPECT_TRUE(flag->isRotated());
    EXPECT_EQ(flag->getOffset(), Vec2(1, -2));
    EXPECT_EQ(flag->getOriginalSize(), Size(34, 16));
    // Compares pointers: frames of one atlas share a single texture object.
    EXPECT_EQ(flag->getTexture(), tower->getTexture());

    auto sprite = Sprite::createWithSpriteFrameName("flag.png");
    ASSERT_NE(sprite, nullptr);
    // The sprite takes the untrimmed 34 x 16, not the 30 x 10 that is stored.
    EXPECT_EQ(sprite->getContentSize(), Size(34, 16));
    EXPECT_TRUE(sprite->isFrameDisplayed(flag));
}

TEST_F(SpriteFrameCacheTest, UnusableFilesAddNothingAndNameTheFile) {
    test::writeText(data + "atlases/prose.atlas", "Once upon a time");
    test::writeText(data + "atlases/other.atlas", "<sheet image=\"showcase.png\"/>");
    // The atlas() calls inside the table write their files while it is built, before the loop
    // starts. Those atlases hold a well-formed frame, so what stops them is the image: none named,
    // one that does not exist, or one whose path climbs out of the folder.
    struct Case {
        std::string name;
        std::string logged;
    } cases[] = {
        {"atlases/missing.atlas", "atlas [atlases/missing.atlas] not found"},
        {"atlases/prose.atlas", "[atlases/prose.atlas] is not XML"},
        {"atlases/other.atlas", "[atlases/other.atlas] has no <atlas> element"},
        {atlas("noimage.atlas", R"(<frame name="a" x="0" y="0" w="1" h="1"/>)", ""),
         "atlas [atlases/noimage.atlas] names no image"},
        {atlas("lost.atlas", R"(<frame name="a" x="0" y="0" w="1" h="1"/>)", R"(image="lost.png")"),
         "atlas [atlases/lost.atlas] image [lost.png] cannot be loaded"},
        {atlas("escape.atlas", R"(<frame name="a" x="0" y="0" w="1" h="1"/>)",
               R"(image="../../../../../etc/x.png")"),
         "image [../../../../../etc/x.png] cannot be loaded"},
        {"../../etc/passwd", "refused [../../etc/passwd]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that a match can come only from this load and not from an
        // earlier one.
        logLines.clear();
        EXPECT_FALSE(shared()->addSpriteFramesWithFile(c.name));
        EXPECT_TRUE(logged(c.logged));
    }
    // Nothing is removed inside the loop, so a zero here covers every case at once, including
    // those whose frame line was fine.
    EXPECT_EQ(shared()->size(), 0u);
}

TEST_F(SpriteFrameCacheTest, BadFramesAreSkippedAndTheRestIsAdded) {
    // The good frame goes first in the file. That makes the nameless frame number 2, counted from
    // one, and makes the second good.png the duplicate that is dropped.
    const std::string good = R"(<frame name="good.png" x="0" y="0" w="8" h="8"/>)";
    // Some of the sums: x 60 + w 8 = 68 passes the 64 columns, and y 30 + h 8 = 38 passes the 32
    // rows. With sourcew 4 and no sourceh, the missing height comes from h, so the source size is
    // 4 x 8, narrower than the 8 pixels kept.
    struct Case {
        const char* frame;
        const char* logged;
    } cases[] = {
        {R"(<frame name="bad.png" x="-1" y="0" w="8" h="8"/>)",
         "frame [bad.png] has a negative or empty rectangle"},
        {R"(<frame name="bad.png" x="0" y="0" w="0" h="8"/>)",
         "frame [bad.png] has a negative or empty rectangle"},
        {R"(<frame name="bad.png" x="60" y="0" w="8" h="8"/>)",
         "frame [bad.png] reaches outside the 64x32 image"},
        {R"(<frame name="bad.png" x="0" y="30" w="8" h="8"/>)",
         "frame [bad.png] reaches outside the 64x32 image"},
        // Fits as written, but rotated it covers 10 x 40 texture pixels.
        {R"(<frame name="bad.png" x="0" y="0" w="40" h="10" rotated="yes"/>)",
         "frame [bad.png] reaches outside"},
        {R"(<frame name="bad.png" x="0" y="0" w="8"/>)", "frame [bad.png] has no h"},
        {R"(<frame name="bad.png" x="0" y="0" w="8px" h="8"/>)", "frame [bad.png] has a bad w [8px]"},
        {R"(<frame name="bad.png" x="0" y="0" w="8" h="8" rotated="maybe"/>)",
         "frame [bad.png] has a bad rotated [maybe]"},
        {R"(<frame name="bad.png" x="0" y="0" w="8" h="8" offsetx="left"/>)",
         "frame [bad.png] has a bad offsetx [left]"},
        {R"(<frame name="bad.png" x="0" y="0" w="8" h="8" sourcew="4"/>)",
         "frame [bad.png] has a source size 4 x 8"},
        {R"(<frame x="0" y="0" w="8" h="8"/>)", "frame number 2 has no name"},
        {R"(<frame name="good.png" x="8" y="0" w="8" h="8"/>)", "frame [good.png] appears twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        logLines.clear();
        // Emptied before each load, so that the count of one and the good frame found below stem
        // from this file and not from the previous round.
        shared()->removeSpriteFrames();
        EXPECT_TRUE(shared()->addSpriteFramesWithFile(atlas("mixed.atlas", good + c.frame)));
        EXPECT_TRUE(logged("[atlases/mixed.atlas]"));
        EXPECT_TRUE(logged(c.logged));
        EXPECT_EQ(shared()->size(), 1u);
        ASSERT_NE(shared()->getSpriteFrameByName("good.png"), nullptr);
        // For the duplicate case this tells which one won: the first starts at x 0, the rejected
        // one at x 8.
        EXPECT_EQ(shared()->getSpriteFrameByName("good.png")->getRect(), Rect(0, 0, 8, 8));
    }
}

TEST_F(SpriteFrameCacheTest, AnExplicitTextureReplacesTheNamedImage) {
    Texture2D* texture = test::solidTexture("generated", 16, 16);
    // Without an image attribute this atlas would fail to load by name alone, as noimage.atlas
    // does above, so success here must come from the texture passed in.
    const std::string name = atlas("bare.atlas", R"(<frame name="a" x="0" y="0" w="16" h="16"/>)", "");
    ASSERT_TRUE(shared()->addSpriteFramesWithFile(name, texture));
    EXPECT_EQ(shared()->getSpriteFrameByName("a")->getTexture(), texture);
    logLines.clear();
    // An explicit null does not fall back to the image named in the file; the call fails with a
    // message of its own.
    EXPECT_FALSE(shared()->addSpriteFramesWithFile(name, nullptr));
    EXPECT_TRUE(logged("[atlases/bare.atlas] given no texture"));
}

TEST_F(SpriteFrameCacheTest, RemovingAFilesFramesSparesNamesOthersTookOver) {
    const std::string first = atlas("first.atlas", R"(
        <frame name="only-first" x="0" y="0" w="8" h="8"/>
        <frame name="shared" x="0" y="0" w="8" h="8"/>
        <frame name="by-hand" x="0" y="0" w="8" h="8"/>)");
    const std::string second = atlas("second.atlas", R"(
        <frame name="only-second" x="8" y="0" w="8" h="8"/>
        <frame name="shared" x="8" y="0" w="8" h="8"/>)");
    ASSERT_TRUE(shared()->addSpriteFramesWithFile(first));
    // Made before the removal, so that the end of the test can show the sprite still holding a
    // frame the cache has dropped.
    auto kept = Sprite::createWithSpriteFrameName("only-first");
    ASSERT_TRUE(shared()->addSpriteFramesWithFile(second));
    // Between files the later one takes the name over, whereas within one file the first frame
    // keeps it.
    EXPECT_EQ(shared()->getSpriteFrameByName("shared")->getRect().origin, Vec2(8, 0));
    auto hand = SpriteFrame::create(shared()->getSpriteFrameByName("shared")->getTexture());
    shared()->addSpriteFrame(hand.get(), "by-hand");

    // By now "shared" belongs to the second file and "by-hand" to no file, so of the three names
    // the first file brought in, "only-first" is the one left to remove.
    shared()->removeSpriteFramesFromFile(first);
    EXPECT_FALSE(shared()->hasSpriteFrame("only-first"));
    EXPECT_TRUE(shared()->hasSpriteFrame("shared"));
    EXPECT_TRUE(shared()->hasSpriteFrame("only-second"));
    EXPECT_EQ(shared()->getSpriteFrameByName("by-hand"), hand.get());
    // A sprite keeps the frame it shows.
    EXPECT_EQ(kept->getSpriteFrame()->getRect(), Rect(0, 0, 8, 8));

    // The file was loaded by its relative name and is removed by its full path, so both must lead
    // to the same record. The one frame left afterwards is "by-hand".
    shared()->removeSpriteFramesFromFile(FileUtils::getInstance()->fullPathForFilename(second));
    EXPECT_EQ(shared()->size(), 1u);
}

TEST_F(SpriteFrameCacheTest, UnusedFramesGoAndFramesInUseStay) {
    ASSERT_TRUE(shared()->addSpriteFramesWithFile(atlas("two.atlas", R"(
        <frame name="used" x="0" y="0" w="8" h="8"/>
        <frame name="idle" x="8" y="0" w="8" h="8"/>)")));
    // The sprite's hold on the frame is what counts as use, so it has to stay in a variable until
    // the clean-up has run.
    auto sprite = Sprite::createWithSpriteFrameName("used");
    shared()->removeUnusedSpriteFrames();
    EXPECT_TRUE(shared()->hasSpriteFrame("used"));
    EXPECT_FALSE(shared()->hasSpriteFrame("idle"));
}

TEST_F(SpriteFrameCacheTest, APrivateCacheWorksLikeTheSharedOne) {
    const std::string name = atlas("private.atlas", R"(<frame name="mine" x="0" y="0" w="8" h="4"/>)");
    SpriteFrameCache mine;
    ASSERT_TRUE(mine.addSpriteFramesWithFile(name));
    EXPECT_EQ(shared()->size(), 0u);
    // The frame is handed over as an object because the shared cache, still empty, does not know
    // its name.
    auto sprite = Sprite::createWithSpriteFrame(mine.getSpriteFrameByName("mine"));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(8, 4));
    // The texture is shared through the texture cache all the same.
    EXPECT_TRUE(director()->getTextureCache()->isCached("atlases/showcase.png"));
    mine.removeSpriteFramesFromFile(name);
    EXPECT_EQ(mine.size(), 0u);
}
