/*
 * Shows a rectangle of a texture as one quad. Setting an image by texture, rectangle or frame ends
 * in applyRect, which stores the rectangle, sets the content size and has updateQuad work out the
 * corners and texture coordinates. draw only transforms those stored values, so a change to the
 * texture, rectangle, offset or a flip must be followed by updateQuad. _frame is either the frame
 * these fields were taken from or null, in which case getSpriteFrame builds one from them when
 * asked.
 */
#include "engine/sprite/Sprite.h"

#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace eng {

RefPtr<Sprite> Sprite::create() {
    return createWithInit<Sprite>();
}

RefPtr<Sprite> Sprite::create(const std::string& file) {
    auto s = makeRef<Sprite>();
    // When init fails, the only reference goes out of scope here and the half-made sprite is
    // freed.
    if (!s->initWithFile(file)) return nullptr;
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect{Vec2{}, texture->getContentSize()});
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    auto s = makeRef<Sprite>();
    if (!s->initWithTexture(texture, rect, rotated)) return nullptr;
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto s = makeRef<Sprite>();
    if (!s->initWithSpriteFrame(frame)) return nullptr;
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: sprite frame [%s] not found", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    updateQuad();
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* tex = services().textureCache->addImage(file);
    if (!tex) return false;
    return initWithTexture(tex, Rect{Vec2{}, tex->getContentSize()}, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return false;
    init();
    // The texture must be in place before setTextureRect, because updateQuad divides by its pixel
    // size to get texture coordinates.
    _texture = texture;
    updateBlendForTexture();
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    init();
    setSpriteFrame(frame);
    return true;
}

// Follows the texture's alpha kind until setBlendFunc is called; from then on _blendSet keeps the
// caller's choice through later texture changes. With no texture the premultiplied blend is used.
void Sprite::updateBlendForTexture() {
    if (_blendSet) return;
    _blend = (!_texture || _texture->hasPremultipliedAlpha()) ? BlendFunc::alphaPremultiplied()
                                                              : BlendFunc::alphaNonPremultiplied();
}

void Sprite::setTexture(Texture2D* texture) {
    _texture = texture;
    updateBlendForTexture();
    // A null texture gives an empty rectangle, so the content size becomes zero and draw returns
    // early.
    Rect r = texture ? Rect{Vec2{}, texture->getContentSize()} : Rect{};
    setTextureRect(r, false, r.size);
}

bool Sprite::setTexture(const std::string& file) {
    Texture2D* tex = services().textureCache->addImage(file);
    if (!tex) return false;
    setTexture(tex);
    return true;
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    // A hand-set rectangle is no longer the frame that was on show.
    _frame = nullptr;
    // An offset left from a trimmed frame would push the new rectangle off the centre of its
    // untrimmed size.
    _frameOffset = {};
    applyRect(rect, rotated, untrimmedSize);
}

// Leaves _frame, _texture and _frameOffset alone; callers set them first, since updateQuad reads
// the texture and offset. A zero untrimmed size means nothing was trimmed, so the rectangle's own
// size is used.
void Sprite::applyRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    _untrimmedSize = untrimmedSize.isZero() ? rect.size : untrimmedSize;
    setContentSize(_untrimmedSize);
    updateQuad();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    _frame = frame;
    _texture = frame->getTexture();
    updateBlendForTexture();
    _frameOffset = frame->getOffset();
    // Calls applyRect rather than setTextureRect, which would drop the frame and offset just
    // stored.
    applyRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: sprite frame [%s] not found", frameName.c_str());
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

// The frame built here is kept in _frame, so repeated calls return the same object until the image
// changes. The sprite owns it; a caller that needs it longer must hold its own reference. Null
// when there is neither frame nor texture.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (!_frame && _texture)
        _frame = SpriteFrame::create(_texture.get(), _rect, _rectRotated, _frameOffset, _untrimmedSize);
    return _frame.get();
}

// Compares by content, not by pointer: another frame object with the same texture, rectangle and
// rotation counts as displayed. Offset and original size are not compared.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame) return false;
    return frame->getTexture() == _texture.get() && frame->getRect() == _rect &&
           frame->isRotated() == _rectRotated;
}

void Sprite::setFlippedX(bool flipped) {
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    updateQuad();
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    updateQuad();
}

void Sprite::updateQuad() {
    // Placement of the kept rectangle inside the untrimmed size; a flip mirrors it there too.
    const float w = _rect.size.width, h = _rect.size.height;
    // For a 30 x 20 frame with offset (1, -2) and untrimmed size 34 x 26, x0 = 2 + 1 = 3 and y0 =
    // 3 - 2 = 1. Flipped in x, x0 becomes 2 - 1 = 1, so the margins of 3 and 1 change sides.
    const float x0 = (_untrimmedSize.width - w) / 2 + (_flippedX ? -_frameOffset.x : _frameOffset.x);
    const float y0 = (_untrimmedSize.height - h) / 2 + (_flippedY ? -_frameOffset.y : _frameOffset.y);
    _localCorners[0] = {x0, y0};
    _localCorners[1] = {x0 + w, y0};
    _localCorners[2] = {x0, y0 + h};
    _localCorners[3] = {x0 + w, y0 + h};

    if (!_texture) {
        for (auto& uv : _uv) uv = {};
        return;
    }
    const float tw = static_cast<float>(_texture->getPixelsWide());
    const float th = static_cast<float>(_texture->getPixelsHigh());
    // Texture coordinates run from the top-left corner of the texture.
    float left, right, top, bottom;
    // A rotated frame covers height x width in the texture: a 30 x 20 frame at (68, 2) spans 68 to
    // 88 across and 2 to 32 down.
    if (_rectRotated) {
        left = _rect.origin.x / tw;
        right = (_rect.origin.x + h) / tw;
        top = _rect.origin.y / th;
        bottom = (_rect.origin.y + w) / th;
    } else {
        left = _rect.origin.x / tw;
        right = (_rect.origin.x + w) / tw;
        top = _rect.origin.y / th;
        bottom = (_rect.origin.y + h) / th;
    }
    // Unrotated: bl, br, tl, tr of the shown image.
    Vec2 bl{left, bottom}, br{right, bottom}, tl{left, top}, tr{right, top};
    if (_rectRotated) {
        // Stored turned clockwise: the shown image's bottom-left is the stored top-left, and so on.
        bl = {left, top};
        // The clockwise turn puts the shown bottom edge on the stored left edge, so both bottom
        // corners take `left` and both top corners take `right`.
        br = {left, bottom};
        tl = {right, top};
        tr = {right, bottom};
    }
    // The flips come after the rotation has been resolved, so they act along the axes of the shown
    // image, whichever way it is stored. Only texture coordinates are exchanged; the corners keep
    // their order.
    if (_flippedX) {
        std::swap(bl, br);
        std::swap(tl, tr);
    }
    if (_flippedY) {
        std::swap(bl, tl);
        std::swap(br, tr);
    }
    _uv[0] = bl;
    _uv[1] = br;
    _uv[2] = tl;
    _uv[3] = tr;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    QuadCommand q;
    q.globalZ = _globalZOrder;
    q.texture = _texture.get();
    q.program = _shaderProgram.get();
    q.blend = _blend;
    Color4B c(_displayedColor, _displayedOpacity);
    // This depends on the texture alone, not on the blend function, so a custom blend over a
    // premultiplied texture still receives premultiplied vertex colours.
    if (_texture->hasPremultipliedAlpha()) c = premultiplied(c);
    for (int i = 0; i < 4; ++i) q.vertices[i] = {world.apply(_localCorners[i]), c, _uv[i]};
    renderer.submit(q);
}

}  // namespace eng
