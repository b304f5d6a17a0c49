/*
 * Builds frames that hold a counted reference to their texture; the whole-texture form passes the
 * full content rectangle to the general one, which takes a zero original size to mean untrimmed.
 */
#include "engine/sprite/SpriteFrame.h"

namespace eng {

RefPtr<SpriteFrame> SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated,
                                        const Vec2& offset, const Size& originalSize) {
    if (!texture) return nullptr;
    auto f = makeRef<SpriteFrame>();
    f->_texture = texture;
    f->_rect = rect;
    f->_rotated = rotated;
    f->_offset = offset;
    f->_originalSize = originalSize.isZero() ? rect.size : originalSize;
    return f;
}

RefPtr<SpriteFrame> SpriteFrame::create(Texture2D* texture) {
    if (!texture) return nullptr;
    return create(texture, Rect{Vec2{}, texture->getContentSize()});
}

}  // namespace eng
