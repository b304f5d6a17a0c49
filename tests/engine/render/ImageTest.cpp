/*
 * Checks that images survive saving and loading, that alpha is multiplied in correctly, and that
 * unusable input gives null. Images are made from raw pixels, files or memory, and compared byte
 * by byte in RGBA order, top row first.
 */
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include "support/EngineTest.h"
#include "support/TestImages.h"

using namespace eng;

class ImageTest : public test::EngineTest {
protected:
    std::string writable(const std::string& name) const {
        return FileUtils::getInstance()->getWritablePath() + name;
    }
};

TEST_F(ImageTest, PngRoundTripKeepsSizeAndStraightAlphaPixels) {
    // Top row red and half-transparent green; bottom row blue and fully transparent white.
    std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0};
    // The transparent white pixel must keep its colour. Had alpha been multiplied in on the way,
    // it would come back as black.
    auto image = Image::createWithRGBA(2, 2, pixels);
    ASSERT_NE(image, nullptr);
    const std::string path = writable("round.png");
    ASSERT_TRUE(image->saveToPNG(path));

    auto read = Image::createWithFile(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getWidth(), 2);
    EXPECT_EQ(read->getHeight(), 2);
    EXPECT_FALSE(read->hasPremultipliedAlpha());
    EXPECT_EQ(read->getPixels(), pixels);
}

TEST_F(ImageTest, PremultiplyingRoundsAndHappensOnce) {
    auto image = Image::createWithRGBA(1, 1, {200, 100, 3, 128});
    // With alpha 128, 3 * 128 / 255 is about 1.51 and rounds to 2, where cutting off would give 1.
    // The second call must do nothing, or 100 would drop to 50.
    image->premultiplyAlpha();
    image->premultiplyAlpha();
    EXPECT_TRUE(image->hasPremultipliedAlpha());
    EXPECT_EQ(image->getPixels(), (std::vector<std::uint8_t>{100, 50, 2, 128}));
}

TEST_F(ImageTest, BadInputGivesNoImage) {
    // Four pixels need 16 bytes, so 15 is one short. A zero width is refused although its empty
    // pixel list has the matching length.
    EXPECT_EQ(Image::createWithRGBA(2, 2, std::vector<std::uint8_t>(15)), nullptr);
    EXPECT_EQ(Image::createWithRGBA(0, 1, {}), nullptr);

    const std::uint8_t garbage[] = {'n', 'o', 't', ' ', 'p', 'n', 'g'};
    EXPECT_EQ(Image::createWithData(garbage, sizeof garbage), nullptr);
    EXPECT_TRUE(logged("cannot decode 7 bytes"));

    const std::string truncated = writable("cut.png");
    test::writePng(truncated, 16, 16);
    std::string bytes = FileUtils::getInstance()->getStringFromFile(truncated);
    // Half of a valid file still begins like a PNG, so the failure comes later than for the
    // garbage bytes above.
    test::writeText(truncated, bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(Image::createWithFile(truncated), nullptr);
    EXPECT_TRUE(logged("[" + truncated + "]"));
}

TEST_F(ImageTest, DecodesFromMemoryLikeFromAFile) {
    const std::string path = test::writePng(writable("mem.png"), 5, 2, {10, 20, 30, 255});
    std::vector<std::uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(path);
    auto image = Image::createWithData(bytes.data(), bytes.size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 5);
    EXPECT_EQ(image->getHeight(), 2);
    EXPECT_EQ((std::vector<std::uint8_t>(image->getPixels().begin(), image->getPixels().begin() + 4)),
              (std::vector<std::uint8_t>{10, 20, 30, 255}));
}
