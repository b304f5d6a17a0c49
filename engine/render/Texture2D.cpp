/*
 * Creates device textures from images or as blank surfaces, and releases the device handle with
 * the last reference.
 */
#include "engine/render/Texture2D.h"

#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"

namespace eng {

RefPtr<Texture2D> Texture2D::createWithImage(const Image& image, RenderDevice* device) {
    // An empty image gives null, so callers must check before using the result.
    if (image.getWidth() <= 0 || image.getHeight() <= 0) return nullptr;
    auto t = makeRef<Texture2D>();
    t->_device = device;
    t->_width = image.getWidth();
    t->_height = image.getHeight();
    t->_premultiplied = image.hasPremultipliedAlpha();
    // Without a device the handle stays 0, but the size set above is still valid.
    t->_handle = device ? device->createTexture(image) : 0;
    return t;
}

RefPtr<Texture2D> Texture2D::createBlank(int width, int height, RenderDevice* device) {
    if (width <= 0 || height <= 0) return nullptr;
    auto t = makeRef<Texture2D>();
    t->_device = device;
    t->_width = width;
    t->_height = height;
    // A blank texture has no image to take the flag from, so it is declared premultiplied.
    t->_premultiplied = true;
    t->_handle = device ? device->createTexture(width, height) : 0;
    return t;
}

Texture2D::~Texture2D() {
    if (_device && _handle) _device->destroyTexture(_handle);
}

void Texture2D::update(const Image& image) {
    _width = image.getWidth();
    _height = image.getHeight();
    _premultiplied = image.hasPremultipliedAlpha();
    // Size and alpha flag change even when there is no handle to upload to.
    if (_device && _handle) _device->updateTexture(_handle, image);
}

}  // namespace eng
