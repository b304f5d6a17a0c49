#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace eng {

class Image;
class RenderDevice;

// A texture on the device. Headless devices keep no pixels, but the texture still knows its real
// pixel size, so layout and hit boxes are the same with and without a window.
class Texture2D : public Ref {
public:
    static RefPtr<Texture2D> createWithImage(const Image& image, RenderDevice* device);
    static RefPtr<Texture2D> createBlank(int width, int height, RenderDevice* device);
    ~Texture2D() override;

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // One point per pixel.
    Size getContentSize() const { return {static_cast<float>(_width), static_cast<float>(_height)}; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    std::uint32_t getHandle() const { return _handle; }
    // The full path it was loaded from (empty for generated textures).
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& path) { _path = path; }
    // Replaces the pixels (same device handle); the size follows the image.
    void update(const Image& image);

private:
    RenderDevice* _device = nullptr;
    std::uint32_t _handle = 0;
    int _width = 0;
    int _height = 0;
    bool _premultiplied = false;
    std::string _path;
};

}  // namespace eng
