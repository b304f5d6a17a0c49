#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/math/Color.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

namespace test {

// An image of one colour, straight alpha.
inline eng::RefPtr<eng::Image> solidImage(int width, int height, eng::Color4B colour = {255, 255, 255, 255}) {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = colour.r;
        pixels[i + 1] = colour.g;
        pixels[i + 2] = colour.b;
        pixels[i + 3] = colour.a;
    }
    return eng::Image::createWithRGBA(width, height, std::move(pixels));
}

// Writes a PNG of one colour at a full path (folders made as needed) and returns the path, so
// that image fixtures are made at test time instead of committed as binaries.
inline std::string writePng(const std::string& fullPath, int width, int height,
                            eng::Color4B colour = {255, 255, 255, 255}) {
    std::filesystem::create_directories(std::filesystem::path(fullPath).parent_path());
    auto image = solidImage(width, height, colour);
    EXPECT_TRUE(image && image->saveToPNG(fullPath)) << fullPath;
    return fullPath;
}

// A texture of one colour added to the director's cache under a key, premultiplied like a texture
// loaded from a file.
inline eng::Texture2D* solidTexture(const std::string& key, int width, int height,
                                    eng::Color4B colour = {255, 255, 255, 255}) {
    auto image = solidImage(width, height, colour);
    image->premultiplyAlpha();
    return eng::Director::getInstance()->getTextureCache()->addImage(*image, key);
}

// A text file in the writable directory (through the engine's own atomic write).
inline std::string writeText(const std::string& fullPath, const std::string& text) {
    EXPECT_TRUE(eng::FileUtils::getInstance()->writeStringToFile(text, fullPath)) << fullPath;
    return fullPath;
}

}  // namespace test
