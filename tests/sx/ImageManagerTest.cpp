// Atlases under names, frames by key, files otherwise, and unloading.
#include "sx/ImageManager.h"

#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "support/TestImages.h"
#include "tests/sx/SxTest.h"

namespace {

// Two atlases written at test time into the writable directory.
class ImageManagerTest : public sxtest::SxTest {
protected:
    // Both atlases use the same frame names, so only the atlas name in front of "::" tells their
    // frames apart. The files are made anew for each test.
    void SetUp() override {
        SxTest::SetUp();
        for (const char* name : {"icons", "other"}) {
            test::writePng(writableDir + "/" + name + ".png", 64, 32);
            test::writeText(writableDir + "/" + name + ".atlas",
                            std::string("<atlas image=\"") + name +
                                ".png\"><frame name=\"star.png\" x=\"0\" y=\"0\" w=\"32\" h=\"32\"/>"
                                "<frame name=\"coin.png\" x=\"32\" y=\"0\" w=\"20\" h=\"16\"/></atlas>");
        }
    }
    // The manager is shared and outlives the test, so every name used here is unloaded, including
    // the path that serves as a name. No test loads them all, so unloading a name that is not
    // loaded has to be harmless.
    void TearDown() override {
        for (const char* name : {"ic", "ot", "again"}) images().unload_plist(name);
        images().unload_plist(atlas("icons"));
        SxTest::TearDown();
    }
    static sx::ImageManager& images() { return sx::ImageManager::shared(); }
    // The full path is also the atlas's name when load_plist is called without a second argument.
    std::string atlas(const char* name) const { return writableDir + "/" + name + ".atlas"; }
};

TEST_F(ImageManagerTest, FramesAreFoundByAtlasNameAndFrameName) {
    images().load_plist(atlas("icons"), "ic");
    ASSERT_NE(images().spriteFrame("ic::star.png"), nullptr);
    // The image is 64 by 32, so a size of 20 by 16 shows that the frame was found and not the
    // whole picture.
    EXPECT_EQ(images().spriteFrame("ic::coin.png")->getOriginalSize(), eng::Size(20, 16));
    // Frames of an atlas are not reachable by their bare name, only as "ic::star.png".
    EXPECT_EQ(images().spriteFrame("star.png"), nullptr);
    EXPECT_EQ(images().spriteFrame("ic::none.png"), nullptr);
    EXPECT_NE(images().textureForPLIST("ic"), nullptr);
    EXPECT_EQ(images().textureForPLIST("nothing"), nullptr);
    EXPECT_TRUE(logged("texture for plist[nothing] not found"));

    // sprite takes either a frame key or the path of an image file. If neither fits, or the name
    // is empty, the result is null.
    auto fromFrame = sx::ImageManager::sprite("ic::coin.png");
    ASSERT_NE(fromFrame, nullptr);
    EXPECT_EQ(fromFrame->getContentSize(), eng::Size(20, 16));
    auto fromFile = sx::ImageManager::sprite("images/maings/progbar1.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(sx::ImageManager::sprite("no/such.png"), nullptr);
    EXPECT_TRUE(logged("Sprite with resource [no/such.png] not created."));
    EXPECT_EQ(sx::ImageManager::sprite(""), nullptr);

    // Without a name the atlas file names its frames; a file loaded already is not read again.
    images().load_plist(atlas("icons"), "again");
    // The file is still loaded as "ic", so the second name gets no frames. Once "ic" is unloaded
    // the same file can be loaded again.
    EXPECT_EQ(images().spriteFrame("again::star.png"), nullptr);
    images().unload_plist("ic");
    images().load_plist(atlas("icons"));
    EXPECT_NE(images().spriteFrame(atlas("icons") + "::star.png"), nullptr);
}

TEST_F(ImageManagerTest, FramesOfTheEnginesCacheAreFoundByName) {
    auto* texture = test::solidTexture("plain", 8, 8);
    // The frame goes straight into the engine's cache without an atlas. Its temporary handle dies
    // with this statement, so the lookup below relies on the cache keeping the frame.
    eng::SpriteFrameCache::getInstance()->addSpriteFrame(
        eng::SpriteFrame::create(texture, {0, 0, 8, 8}).get(), "plain.png");
    EXPECT_NE(images().spriteFrame("plain.png"), nullptr);
    // A frame name where an image file is wanted is data, not a programming error.
    EXPECT_EQ(sx::ImageManager::texture("plain.png"), texture);
    EXPECT_TRUE(logged("[plain.png] names a sprite frame"));
    EXPECT_NE(sx::ImageManager::texture("images/maings/progbar2.png"), nullptr);
}

TEST_F(ImageManagerTest, UnloadingDropsTheFramesAndReservationsGoTogether) {
    images().load_plist(atlas("icons"), "ic");
    images().load_plist(atlas("other"), "ot");
    images().unload_plist("ic");
    EXPECT_EQ(images().spriteFrame("ic::star.png"), nullptr);
    EXPECT_TRUE(logged("unload: [ic::coin.png]"));
    EXPECT_TRUE(logged("unload: [ic::star.png]"));
    EXPECT_FALSE(images().isLoaded("ic"));
    // Unloading "ic" must not touch the frame of the same name in the other atlas.
    EXPECT_NE(images().spriteFrame("ot::star.png"), nullptr);

    images().load_plist(atlas("icons"), "ic");
    // A reservation only marks the atlas. Its frames can still be used, as the sprite below does,
    // until unloadReservedPlists runs.
    images().addUnloadPlist("ic");
    images().addUnloadPlist("ot");
    auto shown = sx::ImageManager::sprite("ot::star.png");
    auto* cache = director()->getTextureCache();
    // Counted while both atlas textures are loaded. The sprite holds on to one of them, so the
    // count may fall by one and not by two.
    const size_t before = cache->getTextureCount();
    images().unloadReservedPlists();
    EXPECT_EQ(images().spriteFrame("ic::star.png"), nullptr);
    EXPECT_EQ(images().spriteFrame("ot::star.png"), nullptr);
    // The texture a sprite still shows stays; the other one goes.
    EXPECT_EQ(cache->getTextureCount(), before - 1);
    EXPECT_NE(shown->getTexture(), nullptr);
    // Nothing reserved is left to unload by now, and a repeated call must do no harm.
    images().unloadReservedPlists();
}

// Atlas names come from data: a second file under a taken name is a data error.
TEST_F(ImageManagerTest, ANameTakenByAnotherAtlasKeepsTheFirst) {
    images().load_plist(atlas("icons"), "ic");
    // Kept as a plain pointer to check identity: after the refused load the same frame object must
    // come back, not an equal one.
    auto* first = images().spriteFrame("ic::star.png");
    ASSERT_NE(first, nullptr);
    images().load_plist(atlas("other"), "ic");
    EXPECT_TRUE(logged("not loaded: the name [ic] is taken by [" + atlas("icons") + "]"));
    EXPECT_EQ(images().spriteFrame("ic::star.png"), first);
    EXPECT_EQ(images().textureForPLIST("ic"), first->getTexture());
}

}  // namespace
