#pragma once

#include "engine/scene/Node.h"

namespace eng {

// Shows its children only inside a rectangle (scroll views, bars that fill up).
//
// The rectangle is in the node's own space. Scissors are axis-aligned, so a rotated or skewed clip
// node clips to the screen-aligned bounds of its rotated rectangle. Nested clip nodes intersect.
// The node draws nothing itself; it clips only its children, and only while clipping is enabled.
class ClippingRectangleNode : public Node {
public:
    static RefPtr<ClippingRectangleNode> create();
    static RefPtr<ClippingRectangleNode> create(const Rect& clippingRegion);

    void setClippingRegion(const Rect& region) { _region = region; }
    const Rect& getClippingRegion() const { return _region; }
    void setClippingEnabled(bool enabled) { _enabled = enabled; }
    bool isClippingEnabled() const { return _enabled; }

    void visit(Renderer& renderer, const AffineTransform& parentWorld, bool parentDirty) override;

private:
    Rect _region;
    bool _enabled = true;
};

}  // namespace eng
