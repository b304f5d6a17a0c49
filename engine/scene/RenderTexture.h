#pragma once

#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"

namespace eng {

// An offscreen image that nodes are drawn into and that is shown through a sprite (snapshots,
// blurred backgrounds, effects in several passes).
//
// Coordinates: a target has a space of its own, 0..width by 0..height in pixels with y up,
// whatever the design resolution. A node drawn with the identity transform lands where its
// position says in that space; pass a transform to place or scale it otherwise.
// Passes: begin() or beginWithClear() ... end() take in whatever is visited in between. Inside a
// frame (from a visit or draw) the pass joins that frame and runs in order with the rest of it;
// outside a frame (game code, a callback) end() draws the pass at once, so the texture holds the
// result when end() returns. Passes into two targets in turn (ping-pong, each drawing the other's
// sprite) run in the order they were made, which is what blurs in several passes need.
// Showing it: the sprite is a child of this node, centred, so adding the node to a scene shows the
// image; it is flipped vertically because targets store their bottom row first. The node's
// content size is the target size and its anchor the centre.
class RenderTexture : public Node {
public:
    // Null (with a log line) for a size that is not positive.
    static RefPtr<RenderTexture> create(int width, int height);
    bool initWithSize(int width, int height);

    void begin();
    void beginWithClear(const Color4F& color);
    void end();
    bool isDrawing() const { return _drawing; }
    // Visits the node into the target: into the open pass, or else in a pass of its own. The node
    // may live in a scene; its next visit there works its world transform out again. When the node
    // holds this target (a snapshot of the whole scene), the target itself is left out.
    void draw(Node* node, const AffineTransform& parentTransform = AffineTransform::identity());
    using Node::draw;
    // A pass that only clears.
    void clear(const Color4F& color);

    Sprite* getSprite() const { return _sprite.get(); }
    Texture2D* getTexture() const { return _texture.get(); }
    int getPixelsWide() const { return _texture ? _texture->getPixelsWide() : 0; }
    int getPixelsHigh() const { return _texture ? _texture->getPixelsHigh() : 0; }

private:
    void open(bool clear, const Color4F& color);

    RefPtr<Texture2D> _texture;
    RefPtr<Sprite> _sprite;
    bool _drawing = false;
    bool _ownsFrame = false;
};

}  // namespace eng
