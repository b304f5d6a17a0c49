/*
 * Decodes image files or memory blocks through SDL_image into tightly packed RGBA bytes, and
 * writes such bytes back out as PNG or JPEG. Both decoding paths end in one helper that converts
 * the surface and releases it. The factories return null instead of an Image that failed to load.
 * A flag records whether the colours are already multiplied by alpha.
 */
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

#include "engine/base/Log.h"

namespace eng {

namespace {

// The decoders set themselves up lazily on first use, which is not safe when the main thread and
// the texture worker decode their first images at the same moment; this does it once, up front.
void initDecoders() {
    static std::once_flag once;
    // A second thread arriving here waits until the first has finished the setup.
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

// Converts any surface to RGBA bytes, top row first.
bool fromSurface(SDL_Surface* surface, int& w, int& h, std::vector<std::uint8_t>& out) {
    if (!surface) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return false;
    w = rgba->w;
    h = rgba->h;
    // The cast makes the product size_t; 30000 x 30000 x 4 would overflow an int.
    out.resize(static_cast<size_t>(w) * h * 4);
    SDL_LockSurface(rgba);
    // Copies row by row because a surface row may be padded, so pitch can exceed w * 4, while the
    // output has no gaps.
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * w * 4,
                    static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<size_t>(w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return w > 0 && h > 0;
}

// Hands the pixels to a writer as a surface, without copying them.
template <class Write>
bool writeSurface(const std::vector<std::uint8_t>& pixels, int width, int height, const std::string& path,
                  Write write) {
    if (width <= 0 || height <= 0) return false;
    // The surface borrows the vector's memory, and SDL_FreeSurface leaves borrowed pixels alone.
    // The vector must hold width * height * 4 bytes and stay unchanged until the writer returns.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.data()), width,
                                                        height, 32, width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return false;
    int rc = write(s);
    SDL_FreeSurface(s);
    if (rc != 0) log("Image: cannot write [%s]: %s", path.c_str(), IMG_GetError());
    return rc == 0;
}

}  // namespace

RefPtr<Image> Image::createWithFile(const std::string& fullPath) {
    auto img = makeRef<Image>();
    if (!img->initWithFile(fullPath)) return nullptr;
    return img;
}

RefPtr<Image> Image::createWithData(const std::uint8_t* data, size_t size) {
    auto img = makeRef<Image>();
    if (!img->initWithData(data, size)) return nullptr;
    return img;
}

// Takes exactly width * height * 4 bytes, so 2x2 needs 16, and treats them as straight alpha.
RefPtr<Image> Image::createWithRGBA(int width, int height, std::vector<std::uint8_t> pixels) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height * 4) return nullptr;
    auto img = makeRef<Image>();
    img->_width = width;
    img->_height = height;
    img->_pixels = std::move(pixels);
    return img;
}

bool Image::initWithFile(const std::string& fullPath) {
    initDecoders();
    SDL_Surface* s = IMG_Load(fullPath.c_str());
    if (!s) {
        log("Image: cannot decode [%s]: %s", fullPath.c_str(), IMG_GetError());
        return false;
    }
    // Decoded pixels have straight alpha. When an Image is loaded again, a flag left set would
    // make premultiplyAlpha() skip the new pixels.
    _premultiplied = false;
    if (!fromSurface(s, _width, _height, _pixels)) {
        log("Image: cannot convert [%s] to RGBA: %s", fullPath.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

bool Image::initWithData(const std::uint8_t* data, size_t size) {
    // SDL takes the length as an int, so larger sizes are refused before the cast below.
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        log("Image: cannot decode %zu bytes: no image data", size);
        return false;
    }
    initDecoders();
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    // The 1 makes SDL_image close the stream, on failure too. The stream reads the caller's bytes
    // in place, so they are needed only until this call returns.
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) {
        log("Image: cannot decode %zu bytes: %s", size, IMG_GetError());
        return false;
    }
    _premultiplied = false;
    return fromSurface(s, _width, _height, _pixels);
}

void Image::premultiplyAlpha() {
    // Multiplying twice would darken the colours again, so a second call does nothing.
    if (_premultiplied) return;
    // Adding 127 rounds to nearest: 100 at alpha 130 gives 13127 / 255 = 51, where plain division
    // would give 50. Alpha 255 leaves a colour unchanged and alpha 0 makes it 0.
    for (size_t i = 0; i + 3 < _pixels.size(); i += 4) {
        unsigned a = _pixels[i + 3];
        for (int c = 0; c < 3; ++c)
            _pixels[i + c] = static_cast<std::uint8_t>((_pixels[i + c] * a + 127) / 255);
    }
    _premultiplied = true;
}

bool Image::saveToPNG(const std::string& fullPath) const {
    return writeSurface(_pixels, _width, _height, fullPath,
                        [&](SDL_Surface* s) { return IMG_SavePNG(s, fullPath.c_str()); });
}

bool Image::saveToJPEG(const std::string& fullPath, int quality) const {
    return writeSurface(_pixels, _width, _height, fullPath,
                        [&](SDL_Surface* s) { return IMG_SaveJPG(s, fullPath.c_str(), quality); });
}

}  // namespace eng
