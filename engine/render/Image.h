#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

// Decoded pixels in memory: RGBA, 8 bits a channel, top row first, straight (not premultiplied)
// alpha unless premultiplyAlpha() was called. PNG and JPEG files decode; anything else fails with
// a log line naming the file. Decoding is thread-safe: workers may decode images that nobody else
// can see yet.
class Image : public Ref {
public:
    static RefPtr<Image> createWithFile(const std::string& fullPath);
    static RefPtr<Image> createWithData(const std::uint8_t* data, size_t size);
    static RefPtr<Image> createWithRGBA(int width, int height, std::vector<std::uint8_t> pixels);

    bool initWithFile(const std::string& fullPath);
    bool initWithData(const std::uint8_t* data, size_t size);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    const std::vector<std::uint8_t>& getPixels() const { return _pixels; }
    std::vector<std::uint8_t>& getPixels() { return _pixels; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    void premultiplyAlpha();

    // Writes the pixels as they are (premultiplied ones stay premultiplied).
    bool saveToPNG(const std::string& fullPath) const;
    // JPEG at the quality (1..100); alpha is dropped.
    bool saveToJPEG(const std::string& fullPath, int quality = 90) const;

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
    bool _premultiplied = false;
};

}  // namespace eng
