#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"

namespace eng {

// A rectangle of a texture shown as one image: a whole file, or one image of an atlas.
//
// rect: where the image sits in the texture, in pixels from the texture's top-left corner, with
// the size of the image as shown. A rotated frame is stored turned 90 degrees clockwise in the
// texture, so it covers rect.height x rect.width pixels there.
// Trimmed images: originalSize is the size before transparent borders were cut away, and offset
// moves the kept rectangle from the centre of the original (y up).
class SpriteFrame : public Ref {
public:
    static RefPtr<SpriteFrame> create(Texture2D* texture, const Rect& rect, bool rotated = false,
                                      const Vec2& offset = {}, const Size& originalSize = {});
    // The whole texture.
    static RefPtr<SpriteFrame> create(Texture2D* texture);

    Texture2D* getTexture() const { return _texture.get(); }
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }

private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace eng
