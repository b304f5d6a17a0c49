#pragma once

#include <span>

#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"

namespace eng {

// Shows part of a sprite's image according to a percentage: a clock-hand sweep (cooldowns) or a
// bar that fills (health, loading).
//
// Geometry is worked out in the sprite's content rectangle (its untrimmed size) and cut to the
// part of it the image covers, so a trimmed atlas frame fills like the file it came from; texture
// coordinates follow the sprite's frame, rotation and flips.
// - Radial: a fan around the midpoint, starting at 12 o'clock and sweeping clockwise
//   (counter-clockwise when reversed); 100% is the whole image.
// - Bar: the shown rectangle grows from the midpoint in the directions whose change rate is
//   non-zero: along an axis with rate r the shown fraction is 1 - r * (1 - percent / 100), placed
//   so that the midpoint stays put (midpoint 0: grows from the left or bottom edge). Reversed, it
//   grows from the mirrored midpoint (1 - midpoint).
// Percentage, midpoint and change rate are clamped to 0..100 and 0..1.
// The timer draws the sprite's image itself (the sprite is not a child): colour and opacity come
// from the timer, blending from the sprite, the shader from the timer or else the sprite. Changes to
// the sprite's image are picked up at the next draw.
class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // Without a sprite it draws nothing until setSprite.
    static RefPtr<ProgressTimer> create(Sprite* sprite = nullptr);
    bool initWithSprite(Sprite* sprite);

    // The timer takes the sprite's content size (and follows it when it changes).
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite.get(); }
    void setType(Type type);
    Type getType() const { return _type; }
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setReverseDirection(bool reverse);
    bool isReverseDirection() const { return _reverse; }

    // The shown part as node-space triangles (three vertices each); colours are set when drawn.
    std::span<const Vertex> getTriangles();

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    // Five fan triangles at most, each cut by a rectangle into five at most.
    static constexpr size_t kMaxVertices = 75;

    void refresh();
    void rebuild();
    void buildBar();
    void buildRadial();
    // Cuts a node-space triangle to the image's rectangle and keeps what remains.
    void addClipped(const Vec2& a, const Vec2& b, const Vec2& c);
    Vec2 uvAt(const Vec2& p) const;

    RefPtr<Sprite> _sprite;
    Type _type = Type::Radial;
    float _percentage = 0;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1, 1};
    bool _reverse = false;

    // Geometry, remade when a setting or the sprite's image changes.
    bool _dirty = true;
    Texture2D* _seenTexture = nullptr;
    Vec2 _seenCorners[4];
    Vec2 _seenUV[4];
    Vertex _local[kMaxVertices];
    size_t _count = 0;
    Vertex _world[kMaxVertices];
};

}  // namespace eng
