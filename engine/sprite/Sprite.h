#pragma once

#include <string>

#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"
#include "engine/sprite/SpriteFrame.h"

namespace eng {

// An image in the scene. Its content size is the frame's original (untrimmed) size, so a trimmed
// atlas image lines up like the file it came from. Anchor point defaults to the centre.
//
// Colours: textures from the cache are premultiplied; the sprite then premultiplies its vertex
// colour by its opacity and blends with (one, one - source alpha). A straight-alpha texture
// blends with (source alpha, one - source alpha). setBlendFunc overrides either.
class Sprite : public Node {
public:
    // An empty sprite: draws nothing until it gets a texture or frame.
    static RefPtr<Sprite> create();
    // An image file through the texture cache; null (with a log line) when it cannot be loaded.
    static RefPtr<Sprite> create(const std::string& file);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    // A frame of the shared sprite-frame cache; null with a log line naming the frame when absent.
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows the whole texture (null clears the image).
    void setTexture(Texture2D* texture);
    // False (sprite unchanged) when the file cannot be loaded.
    bool setTexture(const std::string& file);
    Texture2D* getTexture() const { return _texture.get(); }
    // A part of the current texture, untrimmed and centred (forgets the frame that was on show).
    void setTextureRect(const Rect& rect, bool rotated = false, const Size& untrimmedSize = {});
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }

    void setSpriteFrame(SpriteFrame* frame);
    // A frame of the shared cache; false (logged, sprite unchanged) when absent.
    bool setSpriteFrame(const std::string& frameName);
    // The frame on show (made on demand when the sprite was set up from a texture).
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    // Mirrors the image on show; a trimmed frame's offset is mirrored with it, so the image lands
    // where the untrimmed file would. Content size and anchor do not change.
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blend) {
        _blend = blend;
        _blendSet = true;
    }
    const BlendFunc& getBlendFunc() const { return _blend; }

    // The drawn quad in node space and its texture coordinates; corners bl, br, tl, tr (0..3).
    const Vec2& getQuadCorner(int i) const { return _localCorners[i]; }
    const Vec2& getQuadUV(int i) const { return _uv[i]; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    void applyRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    void updateQuad();
    void updateBlendForTexture();

    RefPtr<Texture2D> _texture;
    mutable RefPtr<SpriteFrame> _frame;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _frameOffset;
    Size _untrimmedSize;
    bool _flippedX = false, _flippedY = false;
    BlendFunc _blend = BlendFunc::alphaPremultiplied();
    bool _blendSet = false;
    // Corner positions in node space and their texture coordinates: bl, br, tl, tr.
    Vec2 _localCorners[4];
    Vec2 _uv[4];
};

}  // namespace eng
